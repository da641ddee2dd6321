#pragma once

// The page views of the five templates: a first page, a continuation page and a last page
// each. A page view is a plain value built by the page builder; its body is the layout
// tree of one A4 page.

#include "InvoiceTemplateModel.h"
#include "Layout.h"
#include "TemplateStyle.h"

#include <QColor>
#include <QList>
#include <QSizeF>

#include <memory>

inline constexpr QSizeF a4PageSize(595, 842);

class PageView
{
public:
    virtual ~PageView() = default;
    // The page type's name, for example "ClassicTemplateFirstPageView".
    virtual QString typeName() const = 0;
    virtual Layout::NodePtr body() const = 0;

    // The page laid out at 595 by 842 points.
    Layout::DisplayList displayList() const;
    // The height the page's content takes; above 842 when it does not fit the page.
    double contentHeight() const;
};

// The fields of the three kinds of page.
struct FirstPageFields
{
    InvoiceTemplateModel templateModel; // whose items are this page's rows
    QColor customColor;
    bool isWithSummary = false; // the whole document fits on this page
    // Space between the rows and a closing block that follows them; the fit check narrows
    // it (down to TemplateStyle::minimumSummaryGap) before it moves anything to another page.
    double summaryGap = TemplateStyle::summaryGap;
    // How tightly the page is set, and the fraction of their size its content is drawn at
    // (all but a band or strip that runs to the paper's edges): the fit check sets the page
    // of a one-page document tighter, and then smaller, before it moves anything on.
    TemplateStyle::PageSpacing spacing = TemplateStyle::regularSpacing;
    double contentScale = 1;
};

struct ContinuationPageFields
{
    QList<InvoiceItemRowModel> items;
    int startIndex = 0;
    QColor customColor;
};

struct LastPageFields
{
    InvoiceTemplateModel templateModel; // whose items are this page's rows (possibly none)
    QColor customColor;
    int startIndex = 0;
    double summaryGap = TemplateStyle::summaryGap; // as on the first page
};

#define QUORVEL_PAGE_VIEW(Name, Fields)                                                            \
    class Name final : public PageView, public Fields                                              \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(Fields fields) : Fields(std::move(fields)) {}                                \
        QString typeName() const override { return QStringLiteral(#Name); }                        \
        Layout::NodePtr body() const override;                                                     \
    };

QUORVEL_PAGE_VIEW(ClassicTemplateFirstPageView, FirstPageFields)
QUORVEL_PAGE_VIEW(ClassicTemplateContinuationView, ContinuationPageFields)
QUORVEL_PAGE_VIEW(ClassicTemplateLastPageView, LastPageFields)

QUORVEL_PAGE_VIEW(CorporateTemplateFirstPageView, FirstPageFields)
QUORVEL_PAGE_VIEW(CorporateTemplateContinuationView, ContinuationPageFields)
QUORVEL_PAGE_VIEW(CorporateTemplateLastPageView, LastPageFields)

QUORVEL_PAGE_VIEW(MinimalTemplateFirstPageView, FirstPageFields)
QUORVEL_PAGE_VIEW(MinimalTemplateContinuationView, ContinuationPageFields)
QUORVEL_PAGE_VIEW(MinimalTemplateLastPageView, LastPageFields)

QUORVEL_PAGE_VIEW(TopDarkTemplateFirstPageView, FirstPageFields)
QUORVEL_PAGE_VIEW(TopDarkTemplateContinuationPageView, ContinuationPageFields)
QUORVEL_PAGE_VIEW(TopDarkTemplateLastPageView, LastPageFields)

QUORVEL_PAGE_VIEW(CleanWhiteTemplateFirstPageView, FirstPageFields)
QUORVEL_PAGE_VIEW(CleanWhiteTemplateContinuationPageView, ContinuationPageFields)
QUORVEL_PAGE_VIEW(CleanWhiteTemplateLastPageView, LastPageFields)

#undef QUORVEL_PAGE_VIEW
