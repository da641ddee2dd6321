#pragma once

#include "EnumCases.h"

// The tabs of the tab shell; the raw value is the tab index.
enum class TabBarItem { invoices = 0, estimates = 1, reports = 2, settings = 3 };

template <> struct EnumCases<TabBarItem>
{
    static constexpr std::array<TabBarItem, 4> all = {TabBarItem::invoices, TabBarItem::estimates,
                                                      TabBarItem::reports, TabBarItem::settings};
};

constexpr int rawValue(TabBarItem item)
{
    return static_cast<int>(item);
}

constexpr std::optional<TabBarItem> tabBarItemFromIndex(int index)
{
    if (index < 0 || index > 3)
        return std::nullopt;
    return static_cast<TabBarItem>(index);
}
