#pragma once

#include "InvoiceTemplateModel.h"
#include "TemplateType.h"

#include <QColor>
#include <QList>

// The rows of a document cut into pages: a first page that also carries the document
// header, continuation pages that carry only rows, and a last page with the remaining rows
// and the summary. A document of at most nine rows is a single page.
struct PaginatedItems
{
    QList<QList<InvoiceItemRowModel>> pages;
    bool isSinglePage = true;
};

namespace PageSplit {

inline constexpr int singlePageLimit = 9;
inline constexpr int continuationCapacity = 21;
// A continuation page is started only while at least this many rows remain; fewer go to
// the last page together with the summary.
inline constexpr int continuationThreshold = 16;

// Rows on the first page of a multi-page document.
int firstPageCapacity(TemplateType type);

// The number of rows on each page for a document of `rowCount` rows.
QList<int> pageSizes(int rowCount, TemplateType type);

// The position of each page's first row: the running sum of the sizes before it.
QList<int> startIndices(const QList<int> &sizes);

} // namespace PageSplit

// Holds one document while its rows are split into pages.
class GeneralTemplateViewModel
{
public:
    GeneralTemplateViewModel(InvoiceTemplateModel templateModel, TemplateType type,
                             QColor customColor);

    const InvoiceTemplateModel &templateModel() const { return m_templateModel; }
    const QColor &customColor() const { return m_customColor; }
    TemplateType type() const { return m_type; }

    PaginatedItems paginatedItems() const;
    QList<int> pageStartIndices() const;

private:
    InvoiceTemplateModel m_templateModel;
    QColor m_customColor;
    TemplateType m_type;
};
