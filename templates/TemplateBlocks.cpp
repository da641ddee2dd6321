/*
 * Builds the layout trees for the blocks the templates share: the header of contact and document
 * columns, the dark top label, the table's title band and item rows, the summary lines, and the
 * closing block that sets a logo or the due date beside the summary box. Small helpers turn
 * TemplateStyle labels, fills and paddings into these blocks. Each view's body() builds a fresh
 * tree from its own fields. The finished blocks, and the table's rows, are wrapped in BlockMarkers
 * markers. Every fixed title goes through tr(), so all of them share one translation context.
 */
#include "TemplateBlocks.h"

#include "TemplateStyle.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Layout;
using TemplateStyle::Weight;

namespace {

// Looks every title up under the "Templates" context, whichever view asks for it.
QString tr(const char *text)
{
    return QCoreApplication::translate("Templates", text);
}

// A filled frame that spans the full width and is `height` points tall (1 by default); it serves
// as the line under each table row and between summary lines.
NodePtr horizontalRule(const QColor &color, double height = 1)
{
    FrameSpec sizing;
    sizing.height = height;
    sizing.fillWidth = true;
    return frame(fill(color), sizing);
}

// ---- header ---------------------------------------------------------------------------

NodePtr columnTitle(const QString &title, const QColor &color)
{
    // A semibold 12-point title with 4 points below it, above the rows of a column.
    return padding(TemplateStyle::label(title, Weight::semiBold, 12, color), QMarginsF(0, 0, 0, 4));
}

// The label sits above the value, 2 points apart, and both are kept to one line.
NodePtr infoRow(const QString &label, const QString &value, const QColor &titleColor)
{
    return vstack(HAlign::leading, 2,
                  {TemplateStyle::label(label, Weight::bold, 8, titleColor, TextMode::oneLine),
                   TemplateStyle::label(value, Weight::regular, 8, TemplateStyle::valueGrey(),
                                        TextMode::oneLine)});
}

// Unlike infoRow, this gives its labels no TextMode.
NodePtr bankRow(const QString &value, const QColor &titleColor)
{
    return vstack(HAlign::leading, 2,
                  {TemplateStyle::label(tr("Bank details"), Weight::bold, 8, titleColor),
                   TemplateStyle::label(value, Weight::regular, 8, TemplateStyle::valueGrey())});
}

NodePtr contactColumn(const QString &title, const ContactInfo &contact, const QColor &titleColor)
{
    Nodes parts{columnTitle(title, titleColor),
                TemplateStyle::label(contact.name, Weight::regular, 8, TemplateStyle::valueGrey()),
                infoRow(tr("Email"), contact.email, titleColor),
                infoRow(tr("Phone"), contact.phone, titleColor),
                infoRow(tr("Adress"), contact.address, titleColor)};
    // A column without bank details ends at the address row.
    if (TemplateStyle::hasContent(contact.bankDetails))
        parts.push_back(bankRow(contact.bankDetails, titleColor));
    return vstack(HAlign::leading, 4, std::move(parts));
}

// ---- summary --------------------------------------------------------------------------

NodePtr summaryRow(const QString &label, const QString &value, bool isBold, const QColor &color,
                   double fontSize)
{
    // The spacer pushes the value to the right edge. The value shrinks to fit rather than being
    // cut off, and it is bold only where asked (the total).
    return hstack(VAlign::center, TemplateStyle::defaultSpacing,
                  {TemplateStyle::label(label, Weight::regular, fontSize, color), spacer(),
                   TemplateStyle::label(value, isBold ? Weight::bold : Weight::regular, fontSize,
                                        color, TextMode::shrinkToFit)});
}

NodePtr summaryTextRow(const QString &label, const QString &value, double above)
{
    // The value's frame fills the width from the top-left, so free text lines up under its label
    // across the whole box.
    FrameSpec wide;
    wide.fillWidth = true;
    wide.alignment = Alignment::topLeading();
    return padding(
        vstack(
            HAlign::leading, 4,
            {TemplateStyle::label(label, Weight::regular, 8, TemplateStyle::secondaryGrey()),
             frame(TemplateStyle::label(value, Weight::regular, 8, TemplateStyle::black()), wide)}),
        QMarginsF(0, above, 0, 0));
}

NodePtr summaryBox(const InvoiceSummaryModel &model, const QColor &color,
                   const TemplateStyle::PageSpacing &spacing)
{
    // The same inset goes above and below, taken from the page's spacing, so tighter spacing makes
    // the box shorter. The 10 points at each side stay fixed.
    const double inset = spacing.summaryInset;
    return marker(BlockMarkers::summaryBox,
                  background(padding(InvoiceSummaryView{model, spacing.summaryLineSpacing}.body(),
                                     QMarginsF(10, inset, 10, inset)),
                             color));
}

NodePtr closingBlock(NodePtr leading, const InvoiceSummaryModel &summary, const QColor &color,
                     bool isWithItems, double gapAboveRows,
                     const TemplateStyle::PageSpacing &spacing)
{
    // The leading part and the summary box sit 96 points apart with their tops aligned. The gap
    // above is added only on a page without item rows; otherwise the top padding is 0.
    return marker(
        BlockMarkers::closingBlock,
        padding(hstack(VAlign::top, 96, {std::move(leading), summaryBox(summary, color, spacing)}),
                QMarginsF(0, isWithItems ? 0 : gapAboveRows, 0, 0)));
}

} // namespace

NodePtr InvoiceHeaderView::body() const
{
    // For these three templates, spacers in the gaps and after the last column spread the columns
    // across the width. Other templates put nullptr in those slots.
    const bool spread = type == TemplateType::cleanWhite || type == TemplateType::minimal ||
                        type == TemplateType::corporate;
    const QColor titles = titleColor;
    NodePtr documentColumn =
        vstack(HAlign::leading, 4,
               {columnTitle(TemplateStyle::documentInfoTitle(kind), titles),
                infoRow(TemplateStyle::documentNumberLabel(kind), model.invoiceInfo.number, titles),
                infoRow(TemplateStyle::documentDateLabel(kind), model.invoiceInfo.date, titles),
                infoRow(tr("Due date:"), model.invoiceInfo.dueDate, titles)});
    return marker(
        BlockMarkers::header,
        hstack(VAlign::top, 22,
               {contactColumn(tr("Business profile:"), model.businessProfile, titles),
                spread ? spacer() : nullptr, contactColumn(tr("Bill to:"), model.billTo, titles),
                spread ? spacer() : nullptr, std::move(documentColumn),
                spread ? spacer() : nullptr}));
}

NodePtr InvoiceTopLabel::body() const
{
    // A black rectangle of backgroundSize with, centred on it, the white 26-point title over a
    // white line of lineSize, 8 points apart.
    return marker(
        BlockMarkers::topLabel,
        zstack(Alignment::center(),
               {fixedFrame(fill(TemplateStyle::black()), backgroundSize.width(),
                           backgroundSize.height()),
                vstack(HAlign::center, 8,
                       {TemplateStyle::label(TemplateStyle::documentTitle(kind), Weight::semiBold,
                                             26, TemplateStyle::white()),
                        fixedFrame(fill(TemplateStyle::white()), lineSize.width(),
                                   lineSize.height())})}));
}

NodePtr InvoiceTableHeaderView::body() const
{
    // These follow the column order of InvoiceTableColumns::widths and of each row's values. They
    // are translated on every body() call.
    static const char *const titles[6] = {
        "Item&service", "Price per unit", "Quantity (hour)", "Discount", "Tax", "Total"};
    Nodes cells;
    for (int i = 0; i < 6; ++i) {
        const bool last = i == 5;
        // The last column (the total) is bold and right-aligned; the others are left-aligned and
        // regular.
        cells.push_back(
            fixedFrame(TemplateStyle::label(tr(titles[i]), last ? Weight::bold : Weight::regular, 8,
                                            TemplateStyle::black()),
                       InvoiceTableColumns::widths[i], 24,
                       last ? Alignment::trailing() : Alignment::leading()));
    }
    // The 24-point titles sit in the middle of `height`, on a band of up to 32 points.
    constexpr double titleHeight = 24;
    // Splits the room left by the 24-point titles evenly above and below. Height 40 gives 8 points
    // each way on a 32-point band; height 20 gives 0 (clamped) on a 20-point band.
    const double around = std::max(0.0, (height - titleHeight) / 2);
    FrameSpec band;
    band.height = std::min(32.0, height);
    band.fillWidth = true;
    return marker(BlockMarkers::tableHeader,
                  zstack(Alignment::center(), {frame(fill(customColor), band),
                                               padding(hstack(VAlign::center, 0, std::move(cells)),
                                                       QMarginsF(12, around, 12, around))}));
}

NodePtr InvoiceTableRowsView::body() const
{
    Nodes rows;
    rows.reserve(size_t(items.size()));
    // The values keep to the middle of the row: 11 points above and below in a 32-point row.
    const double inset = std::max(0.0, 11 - (32 - rowHeight) / 2);
    for (const InvoiceItemRowModel &item : items) {
        // Pointers into `item`, in the same column order as the titles, so nothing is copied until
        // the labels are made.
        const QString *values[6] = {&item.name,          &item.pricePerUnit,
                                    &item.quantity,      &item.discountPercentage,
                                    &item.taxPercentage, &item.total};
        Nodes cells;
        cells.reserve(6);
        for (int i = 0; i < 6; ++i) {
            FrameSpec cell;
            cell.width = InvoiceTableColumns::widths[i];
            cell.alignment = i == 5 ? Alignment::trailing() : Alignment::leading();
            // Amounts are never cut: a price or total too wide for its cell is drawn smaller.
            const bool amount = i == 1 || i == 5;
            NodePtr value =
                TemplateStyle::label(*values[i], Weight::regular, 8, TemplateStyle::black(),
                                     amount ? TextMode::shrinkToFit : TextMode::oneLine);
            // A cut or shrunk value keeps clear of the next column.
            if (i < 5)
                value = padding(std::move(value), QMarginsF(0, 0, InvoiceTableColumns::cellGap, 0));
            cells.push_back(frame(std::move(value), cell));
        }
        // Each row is framed at rowHeight, with cells 11 points in from both sides and a rule of
        // customColor under them.
        FrameSpec rowFrame;
        rowFrame.height = rowHeight;
        rows.push_back(marker(BlockMarkers::tableRow,
                              frame(vstack(HAlign::center, 0,
                                           {padding(hstack(VAlign::center, 0, std::move(cells)),
                                                    QMarginsF(11, inset, 11, inset)),
                                            horizontalRule(customColor)}),
                                    rowFrame)));
    }
    // The rows are stacked with no spacing; each row's own rule separates it from the next.
    return vstack(HAlign::center, 0, std::move(rows));
}

NodePtr InvoiceSummaryView::body() const
{
    const QColor grey = TemplateStyle::secondaryGrey();
    const QColor black = TemplateStyle::black();
    Nodes parts{
        horizontalRule(TemplateStyle::separator()),
        summaryRow(tr("Subtotal"), TemplateStyle::amountText(model.currency, model.subtotal), false,
                   black, 8),
        summaryRow(tr("Discount:"), TemplateStyle::percentText(model.discountPercentage), false,
                   grey, 8),
        summaryRow(tr("Tax"), TemplateStyle::percentText(model.taxPercentage), false, grey, 8),
        horizontalRule(TemplateStyle::separator()),
        summaryRow(tr("TOTAL"), TemplateStyle::amountText(model.currency, model.total), true, black,
                   12),
    };
    // The additional details are left out entirely when the free field has no content; otherwise
    // the field is shown trimmed.
    if (TemplateStyle::hasContent(model.freeField)) {
        // The additional details stand a little further apart, in step with the lines.
        const double apart = lineSpacing * 0.75;
        parts.push_back(
            padding(horizontalRule(TemplateStyle::separator()), QMarginsF(0, apart, 0, 0)));
        parts.push_back(summaryTextRow(tr("Additional details"), model.freeField.trimmed(), apart));
    }
    return vstack(HAlign::center, lineSpacing, std::move(parts));
}

NodePtr ImageSummaryView::body() const
{
    // The logo fills the leading side of the closing block.
    return closingBlock(marker(BlockMarkers::logo, TemplateStyle::logoView(headerModel.logo)),
                        summaryModel, customColor, isWithItems, gapAboveRows, spacing);
}

NodePtr TextSummaryView::body() const
{
    // The due-date title and its value sit in the leading side, both at 12 points.
    NodePtr dueDate =
        vstack(HAlign::leading, TemplateStyle::defaultSpacing,
               {TemplateStyle::label(tr("Due Date:"), Weight::semiBold, 12, TemplateStyle::black()),
                TemplateStyle::label(headerModel.invoiceInfo.dueDate, Weight::regular, 12,
                                     TemplateStyle::secondaryGrey())});
    return closingBlock(std::move(dueDate), summaryModel, customColor, isWithItems, gapAboveRows,
                        spacing);
}
