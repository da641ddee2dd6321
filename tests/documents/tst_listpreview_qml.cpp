#include "../support/StubScreens.h"
#include "DestinationTable.h"
#include "DocumentScreens.h"
#include "DocumentSeeds.h"
#include "ScreenTestSetup.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

// What the screen test asks of the store behind the screens' back: documents made as the
// template chooser makes them (a real PDF and a stored record), a PDF broken on disk, a
// store that refuses to write, and what the store file holds.
class Seeds : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QObject *addDocument(const QVariantMap &fields)
    {
        DocumentSeeds::Document d;
        d.clientName = fields.value("clientName", d.clientName).toString();
        d.number = fields.value("number", d.number).toString();
        d.currency = fields.value("currency", d.currency).toString();
        d.total = fields.value("total", d.total).toDouble();
        d.isInvoice = fields.value("isInvoice", d.isInvoice).toBool();
        d.isPaid = fields.value("isPaid", d.isPaid).toBool();
        d.withPdf = fields.value("withPdf", true).toBool();
        d.withClient = fields.value("withClient", true).toBool();
        if (fields.contains("dueDay"))
            d.dueDate = QDateTime(QDate::currentDate().addDays(fields.value("dueDay").toInt()),
                                  QTime(9, 0));
        try {
            return DocumentSeeds::add(*InvoiceDataBaseService::shared(), FileManagerPDFService(),
                                      d);
        } catch (const std::exception &error) {
            qWarning() << "seeding failed:" << error.what();
            return nullptr;
        }
    }

    // "delete", "empty" or "garbage".
    Q_INVOKABLE bool breakPdf(QObject *document, const QString &how)
    {
        auto *invoice = qobject_cast<InvoiceEntity *>(document);
        if (!invoice)
            return false;
        const QString path = invoice->pdfFilePathValue().toLocalFile();
        if (how == QLatin1String("delete"))
            return QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (how == QLatin1String("garbage"))
            file.write("PK\x03\x04 this was overwritten");
        return true;
    }

    Q_INVOKABLE bool refuseWrites(bool refuse)
    {
        return DocumentSeeds::refuseDocumentWrites(CoreDataManager::shared()->databasePath(),
                                                   refuse);
    }

    // Whether the store file holds the document, and its paid flag there (-1 when absent),
    // read over SQL: a store holding the triggers a test planted is refused at open.
    Q_INVOKABLE int storedPaid(const QUuid &id)
    {
        const QString name = QStringLiteral("stored-paid");
        int paid = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(CoreDataManager::shared()->databasePath());
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(QStringLiteral("SELECT is_paid FROM invoice WHERE id = ?"));
                query.addBindValue(id.toRfc4122());
                if (query.exec() && query.next())
                    paid = query.value(0).toBool() ? 1 : 0;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return paid;
    }

    // The first bytes of a file, empty when there is none.
    Q_INVOKABLE QString fileHead(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(5)) : QString();
    }

    // A file of the owner's, and what it holds.
    Q_INVOKABLE bool writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }
    Q_INVOKABLE QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Deletes the document's client as the client list does: in the store, with no
    // notification.
    Q_INVOKABLE bool deleteClientOf(QObject *document)
    {
        auto *invoice = qobject_cast<InvoiceEntity *>(document);
        if (!invoice || !invoice->client())
            return false;
        try {
            CoreDataManager::shared()->deleteClient(invoice->client());
        } catch (const std::exception &error) {
            qWarning() << "deleting the client failed:" << error.what();
            return false;
        }
        return true;
    }

    Q_INVOKABLE void removeAll()
    {
        InvoiceDataBaseService *lists = InvoiceDataBaseService::shared();
        for (InvoiceEntity *document : QList(lists->allInvoices()->items()))
            lists->deleteInvoice(document->id());
        for (InvoiceEntity *document : QList(lists->allEstimates()->items()))
            lists->deleteEstimate(document->id());
    }
};

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("documents"), [this](QQmlEngine *engine) {
              // "Save a copy" writes into the user's documents folder: a temporary one here.
              QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
              config.mkpath(QStringLiteral("."));
              QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
              if (dirs.open(QIODevice::WriteOnly))
                  dirs.write("XDG_DOCUMENTS_DIR=\"" + m_documents.path().toUtf8() + "\"\n");
              static bool registered = false;
              if (!registered) {
                  registered = true;
                  registerDocumentScreens();
                  // The editor has tests of its own: here a stand-in shows what the lists
                  // and the preview asked it to open.
                  registerStubScreens({QStringLiteral("CreateInvoiceView")});
                  // The tab shell is built elsewhere; a stand-in hosts the two pages as it will.
                  DestinationTable::registerDestination(
                      QStringLiteral("TabBarView"), [](const QVariantMap &, NavigationPathItem *) {
                          return NavigationDestination{
                              QUrl::fromLocalFile(QStringLiteral(
                                  QUORVEL_SOURCE_DIR "/tests/documents/qml/TabBarStandIn.qml")),
                              {}};
                      });
              }
              engine->rootContext()->setContextProperty(QStringLiteral("seeds"), &m_seeds);
          })
    {}

private:
    QTemporaryDir m_documents;
    Seeds m_seeds;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_listpreview_qml, Setup)
#include "tst_listpreview_qml.moc"
