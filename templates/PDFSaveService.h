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

// Gives the page view of each page of one document in one template.
class PageBuilder
{
public:
    PageBuilder(std::shared_ptr<const GeneralTemplateViewModel> viewModel, QList<int> pageSizes,
                double summaryGap = TemplateStyle::summaryGap);

    int pageCount() const { return int(m_pageSizes.size()); }
    // The rows on each page, after the pages were checked to hold their content.
    const QList<int> &pageSizes() const { return m_pageSizes; }
    QList<int> pageStartIndices() const;
    // The space between the rows and the closing block on the page that carries it.
    double summaryGap() const { return m_summaryGap; }
    const GeneralTemplateViewModel &viewModel() const { return *m_viewModel; }

    // The view of page `index`, 0 <= index < pageCount(); none for any other index.
    std::unique_ptr<PageView> operator()(int index) const;

private:
    std::shared_ptr<const GeneralTemplateViewModel> m_viewModel;
    QList<int> m_pageSizes;
    double m_summaryGap = TemplateStyle::summaryGap;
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

    QSizeF pageSize() const { return m_pageSize; }
    // How far a page's content runs past what a page may hold (0 or less when it fits).
    double overflow(const PageView &page) const;
    const FileManagerPDFService &fileManagerPDFService() const { return m_fileManagerPDFService; }

    // The pages of `model` in the template: the row split, then a check that every page
    // holds what it carries. A page whose rows would run past its bottom margin passes the
    // rows that do not fit on to the next page. On the page that carries the closing block,
    // the space above the block narrows first (down to TemplateStyle::minimumSummaryGap);
    // when the block still does not fit, it moves to a page of its own together with the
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

    // One PDF document of `pageCount` pages, page i drawn from pageBuilder(i). Touches no
    // file. Content taller than a page (only for texts too long for any page) is scaled
    // down to fit rather than cut off.
    QByteArray renderPDF(int pageCount,
                         const std::function<std::unique_ptr<PageView>(int)> &pageBuilder) const;

private:
    QSizeF m_pageSize;
    FileManagerPDFService m_fileManagerPDFService;
};
