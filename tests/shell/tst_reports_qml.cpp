/*
 * Runs the report screens' QML tests against the store, services, navigation, components and shell
 * plugins. Setup passes ScreenTestSetup the name shell and a hook that runs once the engine
 * exists. The hook registers the report screens and exposes a ReportsTestData as the context
 * property reportsTest, through which the QML tests fill the process-wide store before opening a
 * screen.
 */
#include "ScreenTestSetup.h"

#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ShellScreens.h"

#include <QHash>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ShellPlugin)

// Puts clients and invoices into the process-wide store, as the editor would have.
class ReportsTestData : public QObject
{
    Q_OBJECT

public:
    // An invoice of the named client (none for the empty name), due at the moment given.
    Q_INVOKABLE QObject *addInvoice(const QString &clientName, const QString &currency,
                                    const QDateTime &dueDate, double total, bool isPaid)
    {
        // The first invoice for a name creates its client and later ones reuse it; an empty name
        // leaves the invoice without a client.
        ClientEntity *client = nullptr;
        if (!clientName.isEmpty()) {
            client = m_clients.value(clientName);
            if (!client) {
                ClientInput input;
                input.id = QUuid::createUuid();
                input.clientName = clientName;
                input.email = QStringLiteral("billing@client.example");
                client = CoreDataManager::shared()->createClient(input);
                m_clients.insert(clientName, client);
            }
        }
        InvoiceInput input;
        input.id = QUuid::createUuid();
        input.client = client;
        input.number = QString::number(++m_number);
        // The nth invoice is dated n days before now, so each later one is older.
        input.invoiceDate = QDateTime::currentDateTime().addDays(-m_number);
        input.dueDate = dueDate;
        input.currency = currency;
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("0");
        input.total = total;
        input.isPaid = isPaid;
        input.pdfFilePath = QUrl::fromLocalFile(QStringLiteral("/tmp/invoice_report_test.pdf"));
        // Returned as QObject so QML can read the created entity.
        return InvoiceDataBaseService::shared()->createInvoice(input);
    }

private:
    QHash<QString, ClientEntity *> m_clients;
    int m_number = 0;
};

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("shell"), [this](QQmlEngine *engine) {
              registerReportScreens();
              engine->rootContext()->setContextProperty(QStringLiteral("reportsTest"), &m_data);
          })
    {}

private:
    ReportsTestData m_data;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_reports_qml, Setup)
#include "tst_reports_qml.moc"
