#pragma once

#include "FileManagerPDFService.h"
#include "GeneralTemplateViewModel.h"
#include "TemplatePages.h"
#include "TemplateType.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>

#include <functional>
#include <memory>

// How the fit check set the page that carries the closing block: the space above the
// block and, for the page of a one-page document, how tight its spacing is (0 regular, 1 the
// tightest) and the fraction of its size its content is drawn at.
struct PageFit
{
    double summaryGap = TemplateStyle::summaryGap;
    double tightness = 0;
    double contentScale = 1;
};

// Gives the page view of each page of one document in one template.
class PageBuilder
{
public:
    PageBuilder(std::shared_ptr<const GeneralTemplateViewModel> viewModel, QList<int> pageSizes,
                double summaryGap = TemplateStyle::summaryGap);
    PageBuilder(std::shared_ptr<const GeneralTemplateViewModel> viewModel, QList<int> pageSizes,
                PageFit fit);

    int pageCount() const { return int(m_pageSizes.size()); }
    // The rows on each page, after the pages were checked to hold their content.
    const QList<int> &pageSizes() const { return m_pageSizes; }
    QList<int> pageStartIndices() const;
    // The space between the rows and the closing block on the page that carries it.
    double summaryGap() const { return m_fit.summaryGap; }
    // All the fit check set; only a one-page document is set tighter or drawn smaller.
    const PageFit &fit() const { return m_fit; }
    const GeneralTemplateViewModel &viewModel() const { return *m_viewModel; }

    // The view of page `index`, 0 <= index < pageCount(); none for any other index.
    std::unique_ptr<PageView> operator()(int index) const;

private:
    std::shared_ptr<const GeneralTemplateViewModel> m_viewModel;
    QList<int> m_pageSizes;
    PageFit m_fit;
};

struct MadePages
{
    int pageCount = 1;
    PageBuilder pageBuilder;
};

// Splits a document into pages and draws the page views of a template into A4 PDF data.
class PDFSaveService
{
public:
    explicit PDFSaveService(QSizeF pageSize = a4PageSize,
                            FileManagerPDFService fileManagerPDFService = FileManagerPDFService());

    // Page content may reach 40 points into the 60-point bottom margin; what would come
    // closer to the page's edge moves on to the next page.
    static constexpr double bottomMarginAllowance = 40;
    // The bottom margin every page keeps below its content.
    static constexpr double bottomMargin = 60;
    // The least fraction of its size a one-page document's content is drawn at to stay on
    // one page; content that would need less moves on to a second page.
    static constexpr double minimumContentScale = 0.85;

    QSizeF pageSize() const { return m_pageSize; }
    // How far a page's content runs past what a page may hold (0 or less when it fits).
    double overflow(const PageView &page) const;
    const FileManagerPDFService &fileManagerPDFService() const { return m_fileManagerPDFService; }

    // The pages of `model` in the template: the row split, then a check that every page
    // holds what it carries. A page whose rows would run past its bottom margin passes the
    // rows that do not fit on to the next page. On the page that carries the closing block,
    // the space above the block narrows first (down to TemplateStyle::minimumSummaryGap).
    // A document the row split makes one page is then set tighter (as far as
    // TemplateStyle::tightestSpacing), and then its content below any edge-to-edge band is
    // drawn smaller (down to minimumContentScale), each only as far as it must.
    // When the block still does not fit, it moves to a page of its own together with the
    // page's last row, so it stands alone only on an empty last page the row split made
    // (or on a page after a first page without rows). Never fails; at least one page.
    MadePages makePages(TemplateType templateType, const InvoiceTemplateModel &model,
                        const QColor &color) const;

    // The page view of page `index` for a split into pages of `pageSizes` rows: the first
    // page (carrying the summary when it is the only page), the last page, or a
    // continuation page.
    static std::unique_ptr<PageView> buildPage(int index, const GeneralTemplateViewModel &viewModel,
                                               const QColor &color, const QList<int> &pageSizes);
    // The same, with `summaryGap` between the rows and the closing block.
    static std::unique_ptr<PageView> buildPage(int index, const GeneralTemplateViewModel &viewModel,
                                               const QColor &color, const QList<int> &pageSizes,
                                               double summaryGap);
    // The same, set as `fit` says: its gap on the page with the closing block, its spacing
    // and scale on the first page when it is the only one.
    static std::unique_ptr<PageView> buildPage(int index, const GeneralTemplateViewModel &viewModel,
                                               const QColor &color, const QList<int> &pageSizes,
                                               const PageFit &fit);

    // One PDF document of `pageCount` pages, page i drawn from pageBuilder(i). Touches no
    // file. Content taller than a page (only for texts too long for any page) is scaled
    // down to fit rather than cut off.
    QByteArray renderPDF(int pageCount,
                         const std::function<std::unique_ptr<PageView>(int)> &pageBuilder) const;

private:
    // Sets the only page of a document (`sizes` of one page) that overflows by `excess` at
    // `fit` tighter and then smaller, as little as makes it fit; false, leaving `fit`, when
    // even the tightest spacing at the least scale does not.
    bool fitOnePage(const GeneralTemplateViewModel &viewModel, const QColor &color,
                    const QList<int> &sizes, double excess, PageFit &fit) const;

    QSizeF m_pageSize;
    FileManagerPDFService m_fileManagerPDFService;
};
