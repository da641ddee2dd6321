#include "PDFSaveService.h"

#include "QuorvelFonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

template <typename First, typename Continuation, typename Last>
std::unique_ptr<PageView> makePage(int index, int count, const InvoiceTemplateModel &model,
                                   const QColor &color, const QList<InvoiceItemRowModel> &rows,
                                   int startIndex, const PageFit &fit)
{
    if (index == 0) {
        // Only a one-page document's page is ever set tighter or drawn smaller.
        const bool only = count == 1;
        return std::make_unique<First>(FirstPageFields{
            model.withItems(rows), color, only, fit.summaryGap,
            only ? TemplateStyle::pageSpacing(fit.tightness) : TemplateStyle::regularSpacing,
            only ? fit.contentScale : 1.0});
    }
    if (index == count - 1)
        return std::make_unique<Last>(
            LastPageFields{model.withItems(rows), color, startIndex, fit.summaryGap});
    return std::make_unique<Continuation>(ContinuationPageFields{rows, startIndex, color});
}

constexpr double rowHeight = 32;

// Where between `from` and `to` a setting of a page (its tightness, its scale) first makes
// the page fit, given the page's excess height at both ends: more at `from`, none at `to`.
// The page's height follows the setting in step until the page is shorter than the paper
// (where the excess stops changing), so interpolating between the nearest settings that do
// and do not fit finds, in a few steps and to within a point, the one that just fits. An end
// that stays put twice counts for half, so that a page shorter than the paper at the fitting
// end does not slow the steps down.
template <typename Excess>
double leastFitting(double from, double excessFrom, double to, double excessTo, Excess excess)
{
    double fits = to;
    double excessFits = excessTo;
    int side = 0; // which end the last step moved: 1 the fitting one, -1 the other
    for (int step = 0; step < 8 && excessFits < -1; ++step) {
        const double at = from + (fits - from) * excessFrom / (excessFrom - excessFits);
        const double atExcess = excess(at);
        if (atExcess <= 0) {
            fits = at;
            excessFits = atExcess;
            if (side == 1)
                excessFrom /= 2;
            side = 1;
        } else {
            from = at;
            excessFrom = atExcess;
            if (side == -1)
                excessFits /= 2;
            side = -1;
        }
    }
    return fits;
}

} // namespace

PageBuilder::PageBuilder(std::shared_ptr<const GeneralTemplateViewModel> viewModel,
                         QList<int> pageSizes, double summaryGap)
    : PageBuilder(std::move(viewModel), std::move(pageSizes), PageFit{summaryGap})
{}

PageBuilder::PageBuilder(std::shared_ptr<const GeneralTemplateViewModel> viewModel,
                         QList<int> pageSizes, PageFit fit)
    : m_viewModel(std::move(viewModel)), m_pageSizes(std::move(pageSizes)), m_fit(fit)
{}

QList<int> PageBuilder::pageStartIndices() const
{
    return PageSplit::startIndices(m_pageSizes);
}

std::unique_ptr<PageView> PageBuilder::operator()(int index) const
{
    return PDFSaveService::buildPage(index, *m_viewModel, m_viewModel->customColor(), m_pageSizes,
                                     m_fit);
}

PDFSaveService::PDFSaveService(QSizeF pageSize, FileManagerPDFService fileManagerPDFService)
    : m_pageSize(pageSize), m_fileManagerPDFService(std::move(fileManagerPDFService))
{}

std::unique_ptr<PageView> PDFSaveService::buildPage(int index,
                                                    const GeneralTemplateViewModel &viewModel,
                                                    const QColor &color,
                                                    const QList<int> &pageSizes)
{
    return buildPage(index, viewModel, color, pageSizes, TemplateStyle::summaryGap);
}

std::unique_ptr<PageView> PDFSaveService::buildPage(int index,
                                                    const GeneralTemplateViewModel &viewModel,
                                                    const QColor &color,
                                                    const QList<int> &pageSizes, double summaryGap)
{
    return buildPage(index, viewModel, color, pageSizes, PageFit{summaryGap});
}

std::unique_ptr<PageView> PDFSaveService::buildPage(int index,
                                                    const GeneralTemplateViewModel &viewModel,
                                                    const QColor &color,
                                                    const QList<int> &pageSizes, const PageFit &fit)
{
    const int count = int(pageSizes.size());
    if (index < 0 || index >= count)
        return nullptr; // no such page; the renderer leaves it blank
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += pageSizes[i];
    const InvoiceTemplateModel &model = viewModel.templateModel();
    const QList<InvoiceItemRowModel> rows = model.items.mid(start, pageSizes.value(index));
    switch (viewModel.type()) {
    case TemplateType::classic:
        return makePage<ClassicTemplateFirstPageView, ClassicTemplateContinuationView,
                        ClassicTemplateLastPageView>(index, count, model, color, rows, start, fit);
    case TemplateType::corporate:
        return makePage<CorporateTemplateFirstPageView, CorporateTemplateContinuationView,
                        CorporateTemplateLastPageView>(index, count, model, color, rows, start,
                                                       fit);
    case TemplateType::minimal:
        return makePage<MinimalTemplateFirstPageView, MinimalTemplateContinuationView,
                        MinimalTemplateLastPageView>(index, count, model, color, rows, start, fit);
    case TemplateType::topDark:
        return makePage<TopDarkTemplateFirstPageView, TopDarkTemplateContinuationPageView,
                        TopDarkTemplateLastPageView>(index, count, model, color, rows, start, fit);
    case TemplateType::cleanWhite:
        return makePage<CleanWhiteTemplateFirstPageView, CleanWhiteTemplateContinuationPageView,
                        CleanWhiteTemplateLastPageView>(index, count, model, color, rows, start,
                                                        fit);
    }
    return nullptr;
}

MadePages PDFSaveService::makePages(TemplateType templateType, const InvoiceTemplateModel &model,
                                    const QColor &color) const
{
    QuorvelFonts::load();
    auto viewModel = std::make_shared<const GeneralTemplateViewModel>(model, templateType, color);
    QList<int> sizes = PageSplit::pageSizes(int(model.items.size()), templateType);

    // Pages are checked in order; whatever a page cannot hold goes on to the pages after it.
    PageFit fit;
    bool onePageTried = false;
    for (int i = 0; i < sizes.size(); ++i) {
        for (;;) {
            const double excess = overflow(*buildPage(i, *viewModel, color, sizes, fit));
            if (excess <= 0)
                break;
            const bool last = i == sizes.size() - 1;
            if (last) {
                if (sizes[i] > 0 && fit.summaryGap > TemplateStyle::minimumSummaryGap) {
                    // Narrow the space above the closing block before moving anything.
                    fit.summaryGap =
                        std::max(TemplateStyle::minimumSummaryGap, fit.summaryGap - excess);
                    continue;
                }
                if (sizes.size() == 1 && !onePageTried) {
                    // A one-page document stays one page while tighter spacing, and then
                    // slightly smaller content, lets it.
                    onePageTried = true;
                    if (fitOnePage(*viewModel, color, sizes, excess, fit))
                        break;
                    fit = PageFit{fit.summaryGap};
                }
                if (sizes[i] == 0) {
                    if (i > 0)
                        break; // a closing block taller than a page: drawn scaled down
                    // No rows to take along: the closing block goes on to a page of its own.
                    sizes.append(0);
                    fit = PageFit{};
                    continue;
                }
                if (sizes[i] == 1 && i > 0)
                    break; // a fresh page would hold no more: drawn scaled down
                // The closing block moves on with this page's last row, never alone.
                sizes[i] -= 1;
                sizes.append(1);
                fit = PageFit{};
                continue;
            }
            if (sizes[i] == 0)
                break; // a header taller than a page: drawn scaled down
            const int move = std::min<int>(sizes[i], int(std::ceil(excess / rowHeight)));
            sizes[i] -= move;
            sizes[i + 1] += move;
        }
    }
    return MadePages{int(sizes.size()), PageBuilder(viewModel, sizes, fit)};
}

bool PDFSaveService::fitOnePage(const GeneralTemplateViewModel &viewModel, const QColor &color,
                                const QList<int> &sizes, double excess, PageFit &fit) const
{
    auto excessWith = [&](const PageFit &trial) {
        return overflow(*buildPage(0, viewModel, color, sizes, trial));
    };
    // Tighter spacing first, only as tight as it must be.
    PageFit trial = fit;
    trial.tightness = 1;
    const double tightest = excessWith(trial);
    if (tightest <= 0) {
        trial.tightness = leastFitting(0.0, excess, 1.0, tightest, [&](double tightness) {
            PageFit at = fit;
            at.tightness = tightness;
            return excessWith(at);
        });
        fit = trial;
        return true;
    }
    // Then the content drawn smaller, not below the least scale.
    trial.contentScale = minimumContentScale;
    const double smallest = excessWith(trial);
    if (smallest > 0)
        return false;
    trial.contentScale =
        leastFitting(1.0, tightest, minimumContentScale, smallest, [&](double scale) {
            PageFit at = fit;
            at.tightness = 1;
            at.contentScale = scale;
            return excessWith(at);
        });
    fit = trial;
    return true;
}

double PDFSaveService::overflow(const PageView &page) const
{
    return Layout::contentHeight(page.body(), m_pageSize) -
           (m_pageSize.height() + bottomMarginAllowance) - 0.01;
}

QByteArray
PDFSaveService::renderPDF(int pageCount,
                          const std::function<std::unique_ptr<PageView>(int)> &pageBuilder) const
{
    QuorvelFonts::load();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QString());
        writer.setPageLayout(
            QPageLayout(QPageSize(m_pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int pages = std::max(pageCount, 1);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.fillRect(QRectF(QPointF(0, 0), m_pageSize), Qt::white);
            const std::unique_ptr<PageView> view = pageBuilder(i);
            if (!view)
                continue;
            const Layout::NodePtr root = view->body();
            const double height = Layout::contentHeight(root, m_pageSize);
            painter.save();
            const double room = m_pageSize.height() + bottomMarginAllowance;
            if (height > room + 0.01) {
                // Scale what lies above the bottom margin into the room above the page's
                // last 20 points; scaling the margin along would let the end of a very
                // tall page run off the paper.
                const double scale = (room - bottomMargin) / (height - bottomMargin);
                painter.translate(m_pageSize.width() * (1 - scale) / 2, 0);
                painter.scale(scale, scale);
            }
            Layout::paint(Layout::layoutPage(root, m_pageSize), painter);
            painter.restore();
        }
        painter.end();
    }
    return data;
}
