/*
 * Builds the layout tree of each template's first, continuation and last page from the page's
 * fields. The helpers in the anonymous namespace are shared: pageColumn and scaledColumn frame
 * content to the page's height and draw it at a scale; table stacks the title band over the rows;
 * closingBlock picks the logo or due-date summary; tableAndClosing gives a first page its table
 * and optional closing block. Classic and TopDark share one first page. Corporate, Minimal and
 * CleanWhite build their own tops. All continuation and last pages use the two standard builders,
 * which vary only in side margin and closing kind.
 */
#include "TemplatePages.h"

#include "TemplateBlocks.h"
#include "TemplateStyle.h"
#include "TemplateType.h"

#include <QCoreApplication>

using namespace Layout;
using TemplateStyle::Weight;

// body() is called again here, so each call lays out a newly built tree at A4 size; contentHeight
// does the same.
Layout::DisplayList PageView::displayList() const
{
    return layoutPage(body(), a4PageSize);
}

double PageView::contentHeight() const
{
    return Layout::contentHeight(body(), a4PageSize);
}

namespace {

// Selects the closing block: image puts the logo beside the summary box, text puts the due date
// there.
enum class Closing { text, image };

// A 1-point line of the colour that stretches to whatever width its parent offers.
NodePtr fullWidthRule(const QColor &color)
{
    FrameSpec sizing;
    sizing.height = 1;
    sizing.fillWidth = true;
    return frame(fill(color), sizing);
}

// The content framed to the page's height from the top (drawn at `scale` of its size), then
// set in from the edges.
NodePtr pageColumn(NodePtr content, double side, double top, double scale = 1)
{
    FrameSpec tall;
    tall.fillHeight = true;
    tall.alignment = Alignment::top();
    // The scale applies inside the padding, so the margins keep their size; the bottom margin is
    // always 60.
    return padding(scaled(frame(std::move(content), tall), scale), QMarginsF(side, top, side, 60));
}

// A first page's column below its top: framed to the page's height, drawn at `scale`.
NodePtr scaledColumn(NodePtr content, double scale)
{
    FrameSpec tall;
    tall.fillHeight = true;
    tall.alignment = Alignment::top();
    return scaled(frame(std::move(content), tall), scale);
}

// The item table takes the column's width; where its fixed columns are wider (the
// narrower column of the Minimal template) they overhang both sides evenly.
NodePtr table(const QList<InvoiceItemRowModel> &items, int startIndex, const QColor &color,
              bool headerWhenEmpty = true,
              const TemplateStyle::PageSpacing &spacing = TemplateStyle::regularSpacing)
{
    // proposedWidth makes the frame take the column's width rather than the columns' own 496. When
    // headerWhenEmpty is false and there are no items, no title band is passed, but a rows view is
    // still built from the empty list.
    FrameSpec columnWide;
    columnWide.proposedWidth = true;
    columnWide.alignment = Alignment::top();
    return frame(vstack(HAlign::center, 0,
                        {headerWhenEmpty || !items.isEmpty()
                             ? InvoiceTableHeaderView{color, spacing.tableHeaderHeight}.body()
                             : nullptr,
                         InvoiceTableRowsView{items, startIndex, color, spacing.rowHeight}.body()}),
                 columnWide);
}

NodePtr closingBlock(Closing closing, const InvoiceTemplateModel &model, const QColor &color,
                     double gap,
                     const TemplateStyle::PageSpacing &spacing = TemplateStyle::regularSpacing)
{
    // True exactly when this page has no item rows; the summary views take it as isWithItems,
    // which their field comment reads as "no space above".
    const bool isWithItems = model.items.isEmpty();
    if (closing == Closing::image)
        return ImageSummaryView{model.header, model.summary, color, isWithItems, gap, spacing}
            .body();
    return TextSummaryView{model.header, model.summary, color, isWithItems, gap, spacing}.body();
}

// The first page's table and, on a one-page document, the closing block at the page's foot.
Nodes tableAndClosing(const FirstPageFields &page, Closing closing)
{
    // The spacer takes the height left in the page-high frame, so the closing block lands at the
    // page's foot. Without isWithSummary there is no closing block, and the table stands alone.
    const InvoiceTemplateModel &model = page.templateModel;
    return {table(model.items, 0, page.customColor, true, page.spacing), spacer(),
            page.isWithSummary
                ? closingBlock(closing, model, page.customColor, page.summaryGap, page.spacing)
                : nullptr};
}

// The content nodes before `rest`, in order.
Nodes joined(Nodes first, Nodes rest)
{
    // Both lists are taken by value and their nodes are moved, so the caller's lists are not
    // touched.
    for (NodePtr &node : rest)
        first.push_back(std::move(node));
    return first;
}

// The page between the first and the last: the continued item table alone.
NodePtr standardContinuationPage(const ContinuationPageFields &page, double side = 30)
{
    // Top margin 40, sides 30 unless Minimal passes 42; regular spacing, and the title band is
    // always drawn.
    return pageColumn(table(page.items, page.startIndex, page.customColor), side, 40);
}

// The last page: the remaining rows (with their title band when there are any) and the
// closing block, 100 points below the rows or right at the top margin.
NodePtr standardLastPage(const LastPageFields &page, Closing closing, double side = 30)
{
    const InvoiceTemplateModel &model = page.templateModel;
    // The vstack adds no space of its own, so any gap between rows and closing block comes from
    // the closing block and summaryGap. With no rows left, the band is dropped and only the
    // closing block remains.
    return pageColumn(vstack(HAlign::center, 0,
                             {table(model.items, page.startIndex, page.customColor, false),
                              closingBlock(closing, model, page.customColor, page.summaryGap)}),
                      side, 40);
}

// Classic and TopDark share their first page but for the band's colour and alignment.
NodePtr bandFirstPage(const FirstPageFields &page, TemplateType type)
{
    const InvoiceTemplateModel &model = page.templateModel;
    // TopDark gets a black band, white header text, and a row aligned to the top and leading edge.
    // Classic gets the accent colour, black text, and a centred row.
    const bool dark = type == TemplateType::topDark;
    NodePtr row = hstack(
        dark ? VAlign::top : VAlign::center, TemplateStyle::defaultSpacing,
        {marker(BlockMarkers::logo,
                padding(TemplateStyle::logoView(model.header.logo), QMarginsF(0, 0, 59, 0))),
         InvoiceHeaderView{model.header, dark ? TemplateStyle::white() : TemplateStyle::black(),
                           type, model.kind}
             .body()});
    // The band is 181 points high. Only a header taller than that (long names, many lines
    // of bank details) makes it grow, to the header's height and 16 points above and below,
    // instead of spilling out of it.
    constexpr double bandHeight = 181;
    constexpr double grownBandPadding = 16;
    // Measured at the page's width less the band's 30-point sides, with unbounded height. Example:
    // a 200-point row gets 16 above and below, so the band is 232 high; a 150-point row keeps the
    // 181-point band and gets no padding. The 0.01 keeps a row of 181 plus rounding noise from
    // counting as taller.
    const double rowHeight = row->measure(QSizeF(a4PageSize.width() - 60, unbounded)).height();
    const double rowPadding = rowHeight > bandHeight + 0.01 ? grownBandPadding : 0;
    FrameSpec bandFrame;
    bandFrame.fillWidth = true;
    bandFrame.minHeight = bandHeight;
    bandFrame.alignment = dark ? Alignment::leading() : Alignment::center();
    NodePtr band =
        marker(BlockMarkers::band,
               background(frame(padding(std::move(row), QMarginsF(30, rowPadding, 30, rowPadding)),
                                bandFrame),
                          dark ? TemplateStyle::black() : page.customColor));

    // The band runs to the paper's edges and keeps its size; what follows it may be set
    // tighter and drawn smaller.
    const double blocks = page.spacing.blockScale;
    // Spacing is multiplied by blockScale (12, the 40-point top, the gap below the band), and the
    // column is drawn at contentScale. The band itself is neither scaled nor multiplied.
    NodePtr body = pageColumn(
        vstack(HAlign::leading, 12 * blocks,
               joined({marker(BlockMarkers::title,
                              TemplateStyle::label(TemplateStyle::documentTitle(model.kind),
                                                   Weight::semiBold, 26, TemplateStyle::black())),
                       fixedFrame(fill(TemplateStyle::black()), 26, 1)},
                      tableAndClosing(page, Closing::text))),
        30, 40 * blocks, page.contentScale);
    return vstack(HAlign::center, TemplateStyle::defaultSpacing * blocks,
                  {std::move(band), std::move(body)});
}

} // namespace

// ---- Classic --------------------------------------------------------------------------

NodePtr ClassicTemplateFirstPageView::body() const
{
    // Both band templates close their first page with the due-date block.
    return bandFirstPage(*this, TemplateType::classic);
}

NodePtr ClassicTemplateContinuationView::body() const
{
    return standardContinuationPage(*this);
}

NodePtr ClassicTemplateLastPageView::body() const
{
    return standardLastPage(*this, Closing::text);
}

// ---- TopDark --------------------------------------------------------------------------

NodePtr TopDarkTemplateFirstPageView::body() const
{
    return bandFirstPage(*this, TemplateType::topDark);
}

NodePtr TopDarkTemplateContinuationPageView::body() const
{
    return standardContinuationPage(*this);
}

NodePtr TopDarkTemplateLastPageView::body() const
{
    return standardLastPage(*this, Closing::text);
}

// ---- Corporate ------------------------------------------------------------------------

NodePtr CorporateTemplateFirstPageView::body() const
{
    // The badge is centred by a spacer on each side and sits 40 times blockScale above the header.
    const InvoiceTemplateModel &model = templateModel;
    const double blocks = spacing.blockScale;
    NodePtr titleLabel = padding(
        hstack(VAlign::center, TemplateStyle::defaultSpacing,
               {spacer(), InvoiceTopLabel{QSizeF(187, 101), QSizeF(25, 1), model.kind}.body(),
                spacer()}),
        QMarginsF(0, 0, 0, 40 * blocks));
    // The header is laid out as cleanWhite, so its three columns spread over the width. The vstack
    // adds no space, so the paddings below the header (16) and the rule (20) set the gaps. The
    // outer padding has no top margin.
    return padding(
        scaledColumn(
            vstack(HAlign::leading, 0,
                   joined({std::move(titleLabel),
                           padding(InvoiceHeaderView{model.header, TemplateStyle::black(),
                                                     TemplateType::cleanWhite, model.kind}
                                       .body(),
                                   QMarginsF(0, 0, 0, 16 * blocks)),
                           padding(fullWidthRule(customColor), QMarginsF(0, 0, 0, 20 * blocks))},
                          tableAndClosing(*this, Closing::image))),
            contentScale),
        QMarginsF(30, 0, 30, 60));
}

NodePtr CorporateTemplateContinuationView::body() const
{
    return standardContinuationPage(*this);
}

NodePtr CorporateTemplateLastPageView::body() const
{
    // Corporate and CleanWhite close their last pages with the logo block, as on their first
    // pages.
    return standardLastPage(*this, Closing::image);
}

// ---- Minimal --------------------------------------------------------------------------

NodePtr MinimalTemplateFirstPageView::body() const
{
    const InvoiceTemplateModel &model = templateModel;
    const QColor black = TemplateStyle::black();

    FrameSpec stripSpec;
    stripSpec.height = 37;
    stripSpec.fillWidth = true;
    // A full-width 37-point accent strip, covered by a white strip inset 30 from the left and 101
    // from the right. Only those two ends show the accent, 44 points below the top.
    NodePtr band = padding(
        zstack(Alignment::center(),
               {frame(fill(customColor), stripSpec),
                padding(frame(fill(TemplateStyle::white()), stripSpec), QMarginsF(30, 0, 101, 0))}),
        QMarginsF(0, 44, 0, 0));

    NodePtr titleColumn = vstack(
        HAlign::leading, TemplateStyle::defaultSpacing,
        {marker(BlockMarkers::title,
                padding(TemplateStyle::label(TemplateStyle::documentTitle(model.kind),
                                             Weight::semiBold, 26, black),
                        QMarginsF(0, 8, 0, 0))),
         TemplateStyle::label(model.header.businessProfile.name, Weight::semiBold, 16, black),
         TemplateStyle::label(QCoreApplication::translate("Templates", "Due Date:"),
                              Weight::regular, 12, TemplateStyle::secondaryGrey()),
         TemplateStyle::label(model.header.invoiceInfo.dueDate, Weight::regular, 12, black)});
    // The spacer pushes the logo to the right; the 125-point right inset keeps it off the strip's
    // right end.
    NodePtr titleRow =
        padding(hstack(VAlign::top, TemplateStyle::defaultSpacing,
                       {std::move(titleColumn), spacer(),
                        marker(BlockMarkers::logo, TemplateStyle::logoView(model.header.logo))}),
                QMarginsF(42, 40, 125, 0));
    // The strip runs to the paper's edges and the top keeps its size; what follows it may be
    // set tighter and drawn smaller.
    const double blocks = spacing.blockScale;
    // The zstack overlays the title row, starting 40 down, on the strip starting 44 down, so the
    // strip runs behind the title text.
    NodePtr top = padding(zstack(Alignment::top(), {std::move(band), std::move(titleRow)}),
                          QMarginsF(0, 0, 0, 48 * blocks));

    // The 42-point sides make the column narrower than the table's 496 points; the table overhangs
    // evenly, as described at table.
    NodePtr body = padding(
        scaledColumn(
            vstack(HAlign::leading, 0,
                   joined({padding(InvoiceHeaderView{model.header, black, TemplateType::cleanWhite,
                                                     model.kind}
                                       .body(),
                                   QMarginsF(0, 0, 0, 16 * blocks)),
                           padding(fullWidthRule(customColor), QMarginsF(0, 0, 0, 20 * blocks))},
                          tableAndClosing(*this, Closing::image))),
            contentScale),
        QMarginsF(42, 0, 42, 0));
    return padding(vstack(HAlign::center, 0, {std::move(top), std::move(body)}),
                   QMarginsF(0, 0, 0, 60));
}

NodePtr MinimalTemplateContinuationView::body() const
{
    // Minimal's later pages keep the first page's 42-point sides.
    return standardContinuationPage(*this, 42);
}

NodePtr MinimalTemplateLastPageView::body() const
{
    // Unlike its first page, Minimal's last page uses the due-date block.
    return standardLastPage(*this, Closing::text, 42);
}

// ---- CleanWhite -----------------------------------------------------------------------

NodePtr CleanWhiteTemplateFirstPageView::body() const
{
    const InvoiceTemplateModel &model = templateModel;
    const QColor black = TemplateStyle::black();
    const double blocks = spacing.blockScale;
    // The business name and due date sit 28 times blockScale below the column's top, which has no
    // outer margin.
    NodePtr textColumn = padding(
        vstack(
            HAlign::leading, 12,
            {TemplateStyle::label(model.header.businessProfile.name, Weight::semiBold, 26, black),
             vstack(HAlign::leading, 4,
                    {TemplateStyle::label(QCoreApplication::translate("Templates", "Due Date:"),
                                          Weight::regular, 12, TemplateStyle::secondaryGrey()),
                     TemplateStyle::label(model.header.invoiceInfo.dueDate, Weight::regular, 12,
                                          black)})}),
        QMarginsF(0, 28 * blocks, 0, 0));
    NodePtr titleRow =
        padding(hstack(VAlign::center, TemplateStyle::defaultSpacing,
                       {std::move(textColumn), spacer(),
                        InvoiceTopLabel{QSizeF(187, 101), QSizeF(25, 1), model.kind}.body()}),
                QMarginsF(0, 0, 0, 28 * blocks));
    // Here the vstack's own 12 times blockScale separates the title row, header and rule, instead
    // of paddings. The closing block uses the logo.
    return padding(
        scaledColumn(vstack(HAlign::leading, 12 * blocks,
                            joined({std::move(titleRow),
                                    InvoiceHeaderView{model.header, black, TemplateType::cleanWhite,
                                                      model.kind}
                                        .body(),
                                    fullWidthRule(customColor)},
                                   tableAndClosing(*this, Closing::image))),
                     contentScale),
        QMarginsF(30, 0, 30, 60));
}

NodePtr CleanWhiteTemplateContinuationPageView::body() const
{
    return standardContinuationPage(*this);
}

NodePtr CleanWhiteTemplateLastPageView::body() const
{
    return standardLastPage(*this, Closing::image);
}
