#include "DocumentScreens.h"

#include "Coordinator.h"
#include "DestinationTable.h"
#include "EstimatesViewModel.h"
#include "InvoiceEntity.h"
#include "InvoicesViewModel.h"
#include "PDFPageImage.h"
#include "PreviewViewModel.h"

#include <QFileInfo>

namespace {

QUrl screen(const char *view)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Documents/%1.qml").arg(QLatin1String(view)));
}

} // namespace

// The destinations of the invoice and estimate lists, the preview and the PDF views.
void registerListPreviewScreens()
{
    PDFPageImage::warmUp();

    DestinationTable::registerPage(QStringLiteral("InvoicesView"), [](QObject *owner) {
        InvoicesViewModel *viewModel = makeInvoicesViewModel(owner);
        return NavigationDestination{
            screen("InvoicesView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
    });
    DestinationTable::registerPage(QStringLiteral("EstimatesView"), [](QObject *owner) {
        EstimatesViewModel *viewModel = makeEstimatesViewModel(owner);
        return NavigationDestination{
            screen("EstimatesView"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
    });

    // {invoice: InvoiceEntity}
    DestinationTable::registerDestination(
        QStringLiteral("PreviewView"), [](const QVariantMap &arguments, NavigationPathItem *item) {
            auto *invoice = qobject_cast<InvoiceEntity *>(
                arguments.value(QStringLiteral("invoice")).value<QObject *>());
            PreviewViewModel *viewModel = makePreviewViewModel(invoice, item);
            viewModel->setCoordinator(qobject_cast<Coordinator *>(item->parent()));
            return NavigationDestination{
                screen("PreviewView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });

    // {url: the PDF file}; the screen is told whether the file is there at all, so that it
    // can tell a missing file from one it cannot read.
    DestinationTable::registerDestination(
        QStringLiteral("FullscreenPreviewView"),
        [](const QVariantMap &arguments, NavigationPathItem *) {
            const QUrl url = arguments.value(QStringLiteral("url")).toUrl();
            const bool isPdfFound = url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
            return NavigationDestination{
                screen("FullscreenPreviewView"),
                {{QStringLiteral("url"), url}, {QStringLiteral("isPdfFound"), isPdfFound}}};
        });
}
