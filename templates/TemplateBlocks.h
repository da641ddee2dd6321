#pragma once

// The building blocks of the template pages: the header columns and the title label, the
// item table's title band and rows, and the summary with its two closing blocks.

#include "InvoiceTemplateModel.h"
#include "Layout.h"
#include "TemplateStyle.h"
#include "TemplateType.h"

#include <QColor>
#include <QSizeF>

// Three columns of small print: the business, the client and the document's number and
// dates. The columns spread over the width for cleanWhite, minimal and corporate and sit
// next to each other otherwise.
struct InvoiceHeaderView
{
    InvoiceHeaderModel model;
    QColor titleColor;
    TemplateType type;
    DocumentKind kind = DocumentKind::invoice;

    Layout::NodePtr body() const;
};

// The black title badge with the document's title in white and a short white rule.
struct InvoiceTopLabel
{
    QSizeF backgroundSize;
    QSizeF lineSize;
    DocumentKind kind = DocumentKind::invoice;

    Layout::NodePtr body() const;
};

// The six column widths of the item table, shared by its title band and its rows.
namespace InvoiceTableColumns {
inline constexpr double widths[6] = {80, 113, 70, 70, 50, 113};
inline constexpr double totalWidth = 496;
// The least space a value leaves before the next column.
inline constexpr double cellGap = 4;
} // namespace InvoiceTableColumns

// The column titles on a band of the accent colour.
struct InvoiceTableHeaderView
{
    QColor customColor;
    // The titles' height; the band is 32 points high (less only when the height is) and
    // centred in it.
    double height = TemplateStyle::regularSpacing.tableHeaderHeight;

    Layout::NodePtr body() const;
};

// One row per item (32 points unless set tighter), each closed by a rule in the accent colour.
struct InvoiceTableRowsView
{
    QList<InvoiceItemRowModel> items;
    int startIndex = 0; // where the page's rows start in the document; not drawn
    QColor customColor;
    double rowHeight = TemplateStyle::regularSpacing.rowHeight;

    Layout::NodePtr body() const;
};

// The amounts column: subtotal, discount, tax, total and the optional additional details.
struct InvoiceSummaryView
{
    InvoiceSummaryModel model;
    double lineSpacing = TemplateStyle::defaultSpacing; // between its lines

    Layout::NodePtr body() const;
};

// The closing block with the logo beside the summary box.
struct ImageSummaryView
{
    InvoiceHeaderModel headerModel;
    InvoiceSummaryModel summaryModel;
    QColor customColor;
    bool isWithItems = false;  // true when the page has no item rows: no space above
    double gapAboveRows = 100; // the space above the block when the page has rows
    TemplateStyle::PageSpacing spacing = TemplateStyle::regularSpacing; // the summary box's

    Layout::NodePtr body() const;
};

// The closing block with the due date beside the summary box.
struct TextSummaryView
{
    InvoiceHeaderModel headerModel;
    InvoiceSummaryModel summaryModel;
    QColor customColor;
    bool isWithItems = false;  // true when the page has no item rows: no space above
    double gapAboveRows = 100; // the space above the block when the page has rows
    TemplateStyle::PageSpacing spacing = TemplateStyle::regularSpacing; // the summary box's

    Layout::NodePtr body() const;
};

// Marker names in the display list, for finding the blocks on a page.
namespace BlockMarkers {
inline const QString header = QStringLiteral("header");
inline const QString topLabel = QStringLiteral("topLabel");
inline const QString tableHeader = QStringLiteral("tableHeader");
inline const QString tableRow = QStringLiteral("tableRow");
inline const QString closingBlock = QStringLiteral("closingBlock");
inline const QString summaryBox = QStringLiteral("summaryBox");
inline const QString logo = QStringLiteral("logo");
inline const QString title = QStringLiteral("title");
inline const QString band = QStringLiteral("band");
} // namespace BlockMarkers
