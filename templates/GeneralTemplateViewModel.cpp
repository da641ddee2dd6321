/*
 * Splits a document's rows into pages. PageSplit turns a row count and template type into a row
 * count per page, and the view model applies those counts either as row lists per page or as start
 * positions. Both paths call pageSizes with the same inputs, so they always agree.
 */
#include "GeneralTemplateViewModel.h"

#include <algorithm>

namespace PageSplit {

int firstPageCapacity(TemplateType type)
{
    // The minimal template fits 12 rows under its header, the others 13.
    return type == TemplateType::minimal ? 12 : 13;
}

QList<int> pageSizes(int rowCount, TemplateType type)
{
    // Negative counts clamp to zero, so an empty document is one page of zero rows.
    const int n = std::max(rowCount, 0);
    if (n <= singlePageLimit)
        return {n};
    QList<int> sizes;
    const int first = std::min(n, firstPageCapacity(type));
    sizes << first;
    int rest = n - first;
    // Example: 40 rows, not minimal: 13 first, 27 left (at least 16) gives a page of 21, then 6
    // left go last: [13, 21, 6].
    while (rest >= continuationThreshold) {
        const int page = std::min(rest, continuationCapacity);
        sizes << page;
        rest -= page;
    }
    // The last entry is appended even when zero: 10 rows in the minimal template give [10, 0].
    sizes << rest;
    return sizes;
}

QList<int> startIndices(const QList<int> &sizes)
{
    QList<int> starts;
    starts.reserve(sizes.size());
    int position = 0;
    for (int size : sizes) {
        starts << position;
        position += size;
    }
    return starts;
}

} // namespace PageSplit

GeneralTemplateViewModel::GeneralTemplateViewModel(InvoiceTemplateModel templateModel,
                                                   TemplateType type, QColor customColor)
    : m_templateModel(std::move(templateModel)), m_customColor(customColor), m_type(type)
{}

PaginatedItems GeneralTemplateViewModel::paginatedItems() const
{
    const QList<InvoiceItemRowModel> &items = m_templateModel.items;
    const QList<int> sizes = PageSplit::pageSizes(int(items.size()), m_type);
    PaginatedItems result;
    // Only documents of at most nine rows yield one size.
    result.isSinglePage = sizes.size() == 1;
    int position = 0;
    for (int size : sizes) {
        // A size of zero gives an empty row list for that page.
        result.pages << items.mid(position, size);
        position += size;
    }
    return result;
}

QList<int> GeneralTemplateViewModel::pageStartIndices() const
{
    return PageSplit::startIndices(PageSplit::pageSizes(int(m_templateModel.items.size()), m_type));
}
