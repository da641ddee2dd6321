#include "ShellScreens.h"

#include "ClientEntity.h"
#include "ClientInvoicesListViewModel.h"
#include "DestinationTable.h"
#include "InvoiceDataBaseService.h"
#include "ReportsViewModel.h"

namespace {
QUrl shellComponent(const QString &view)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Shell/%1.qml").arg(view));
}
} // namespace

// The destinations of the reports, their donut chart and client rows, and a client's documents.
void registerReportScreens()
{
    // The Reports tab's page: the report of USD over today until the owner picks another
    // currency or period.
    DestinationTable::registerPage(QStringLiteral("ReportsView"), [](QObject *owner) {
        auto *viewModel =
            new ReportsViewModel(Currency::USD, InvoiceDataBaseService::shared(), owner);
        return NavigationDestination{
            shellComponent(QStringLiteral("ReportsView")),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
    });

    // {client: ClientEntity*, currency: ISO code of the report it was opened from (optional)}
    DestinationTable::registerDestination(
        QStringLiteral("ClientInvoicesListView"),
        [](const QVariantMap &arguments, NavigationPathItem *item) {
            auto *client = qobject_cast<ClientEntity *>(
                arguments.value(QStringLiteral("client")).value<QObject *>());
            const Currency currency =
                currencyOrUSD(arguments.value(QStringLiteral("currency")).toString());
            auto *viewModel = new ClientInvoicesListViewModel(
                ClientInvoiceReport(client, {}, currency), InvoiceDataBaseService::shared(), item);
            return NavigationDestination{
                shellComponent(QStringLiteral("ClientInvoicesListView")),
                {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}};
        });
}
