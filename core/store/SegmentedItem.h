#pragma once

#include "EnumCases.h"

#include <concepts>

// A value the segmented control can show: it has a title, a localisation key with the
// English text, looked up through tr().
template <typename T>
concept SegmentedItemProtocol = requires(T value)
{
    {
        title(value)
        } -> std::convertible_to<QString>;
};

enum class SegmentInvoiceType { all, paid, unpaid };
enum class SegmentOfferType { items, services };

template <> struct EnumCases<SegmentInvoiceType>
{
    static constexpr std::array<SegmentInvoiceType, 3> all = {
        SegmentInvoiceType::all, SegmentInvoiceType::paid, SegmentInvoiceType::unpaid};
};

template <> struct EnumCases<SegmentOfferType>
{
    static constexpr std::array<SegmentOfferType, 2> all = {SegmentOfferType::items,
                                                            SegmentOfferType::services};
};

// The untranslated keys ("All", "Paid", ...), and the titles as shown.
const char *titleKey(SegmentInvoiceType segment);
const char *titleKey(SegmentOfferType segment);
QString title(SegmentInvoiceType segment);
QString title(SegmentOfferType segment);

static_assert(SegmentedItemProtocol<SegmentInvoiceType>);
static_assert(SegmentedItemProtocol<SegmentOfferType>);
