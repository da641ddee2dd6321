#include "DocumentScreens.h"

#include "ChooseTemplateViewModel.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "CreateInvoiceViewModel.h"
#include "DestinationTable.h"
#include "DocumentViewType.h"
#include "FileManagerPDFService.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"

#include <QVariantMap>

namespace {

const QString modulePrefix = QStringLiteral("qrc:/qt/qml/Quorvel/Documents/");

// The view type of the arguments: {viewType: name, invoice: InvoiceEntity* for the kinds
// that carry a stored document}. A kind that needs a document and has none opens as new.
InvoiceViewType viewTypeOf(const QVariantMap &arguments)
{
    using Case = InvoiceViewType::Case;
    const Case kind = viewTypeCase(arguments.value(QStringLiteral("viewType")).toString())
                          .value_or(Case::createInvoice);
    auto *invoice = qobject_cast<InvoiceEntity *>(
        arguments.value(QStringLiteral("invoice")).value<QObject *>());
    if (carriesDocument(kind)) {
        if (invoice)
            return {kind, invoice};
        return kind == Case::editEstimate ? InvoiceViewType::createEstimate()
                                          : InvoiceViewType::createInvoice();
    }
    return {kind, nullptr};
}

} // namespace

// The destinations of the document editor and the template chooser.
void registerEditorScreens()
{
    DestinationTable::registerDestination(
        QStringLiteral("CreateInvoiceView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) -> NavigationDestination {
            auto *viewModel =
                new CreateInvoiceViewModel(viewTypeOf(arguments), CoreDataManager::shared(),
                                           qobject_cast<Coordinator *>(item->parent()), item);
            return {QUrl(modulePrefix + QStringLiteral("CreateInvoiceView.qml")),
                    {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });
    DestinationTable::registerDestination(
        QStringLiteral("ChooseTemplateView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) -> NavigationDestination {
            const QVariant handOver = arguments.value(QStringLiteral("chooseTemplateInvoiceModel"));
            auto *viewModel = new ChooseTemplateViewModel(
                handOver.value<ChooseTemplateInvoiceModel>(), viewTypeOf(arguments),
                InvoiceDataBaseService::shared(), FileManagerPDFService(),
                qobject_cast<Coordinator *>(item->parent()), item);
            return {QUrl(modulePrefix + QStringLiteral("ChooseTemplateView.qml")),
                    {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });
}
