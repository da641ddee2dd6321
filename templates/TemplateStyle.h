#pragma once

#include "InvoiceTemplateModel.h"
#include "Layout.h"

#include <QColor>
#include <QFont>
#include <QString>

// Fonts, colours, printed texts and images shared by the blocks and pages of the templates.
namespace TemplateStyle {

enum class Weight { regular, semiBold, bold };

// A face of the application's typeface at a size in points. Sizes are fixed: a document
// prints the same for every reader, whatever text size a screen uses. Shaping is off so
// that ligature-prone pairs such as "fi" stay searchable and copyable.
QFont font(Weight weight, double size);

// Shortcut for a text node in a face of the typeface.
Layout::NodePtr label(const QString &content, Weight weight, double size, const QColor &color,
                      Layout::TextMode mode = Layout::TextMode::wrapped);

QColor black();
QColor white();
QColor valueGrey();     // the grey of header values
QColor secondaryGrey(); // the catalogue colour "black767676"
QColor separator();     // black at opacity 0.3

// An amount as printed: the currency code, a blank and Amounts::shortestText of the value.
QString amountText(const QString &currency, double value);
// A percentage as printed: the stored text followed by one "%" (a "%" typed with it is not
// printed twice).
QString percentText(const QString &stored);

// The words that name the document in its title and header.
QString documentTitle(DocumentKind kind);       // "INVOICE" / "ESTIMATE"
QString documentInfoTitle(DocumentKind kind);   // "Invoice info:" / "Estimate info:"
QString documentNumberLabel(DocumentKind kind); // "Number of invoice:" / "Number of estimate:"
QString documentDateLabel(DocumentKind kind);   // "Invoice date:" / "Estimate date:"

// The business logo: the stored image when its bytes decode as one, otherwise the
// catalogue image "Logo image".
std::shared_ptr<const Layout::ImageSource> logo(const std::optional<QByteArray> &data);
// The logo stretched to 72 by 72 points.
Layout::NodePtr logoView(const std::optional<QByteArray> &data);

// True when a text holds something besides white space and line breaks.
bool hasContent(const QString &text);

inline constexpr double defaultSpacing = 8;
// The space above a closing block that follows item rows, and the least it is narrowed to
// so that a document keeps to fewer pages.
inline constexpr double summaryGap = 100;
inline constexpr double minimumSummaryGap = 24;

// The vertical spacing of a page. Every page is set regular; when a document's only page
// would not hold its content, the fit check sets it tighter, as far as `tightestSpacing`,
// before it draws the page's content smaller or moves anything on to a second page.
struct PageSpacing
{
    double rowHeight = 32;                      // an item row, its rule included
    double tableHeaderHeight = 48;              // the column titles' 32-point band and around it
    double blockScale = 1;                      // scales the spaces between the page's blocks
    double summaryLineSpacing = defaultSpacing; // between the lines of the summary box
    double summaryInset = 10;                   // above and below those lines, inside the box
};

inline constexpr PageSpacing regularSpacing{};
inline constexpr PageSpacing tightestSpacing{28, 32, 0.6, 6, 8};

// The spacing `tightness` of the way from regular (0) to the tightest (1).
constexpr PageSpacing pageSpacing(double tightness)
{
    const double t = tightness < 0 ? 0 : tightness > 1 ? 1 : tightness;
    auto between = [t](double regular, double tightest) {
        return regular + (tightest - regular) * t;
    };
    return {between(regularSpacing.rowHeight, tightestSpacing.rowHeight),
            between(regularSpacing.tableHeaderHeight, tightestSpacing.tableHeaderHeight),
            between(regularSpacing.blockScale, tightestSpacing.blockScale),
            between(regularSpacing.summaryLineSpacing, tightestSpacing.summaryLineSpacing),
            between(regularSpacing.summaryInset, tightestSpacing.summaryInset)};
}

} // namespace TemplateStyle
