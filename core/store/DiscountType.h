#pragma once

#include "EnumCases.h"

// How a catalogue line's discount is meant; the raw value is what the store keeps.
enum class DiscountType { none, percentage, flatAmount };

template <> struct EnumCases<DiscountType>
{
    static constexpr std::array<DiscountType, 3> all = {
        DiscountType::none, DiscountType::percentage, DiscountType::flatAmount};
};

QString rawValue(DiscountType type);
