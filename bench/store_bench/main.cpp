// Store benchmark: builds stores of N documents (5 catalogue lines each, one client per
// 10 documents) and prints, per N, the time to open the store and load the four lists,
// the median createInvoice and setPaid times (each includes the disk sync; setPaid also for
// documents far down the lists), the time of
// nextInvoiceNumber and the resident memory. Each N runs in a fresh process so that its
// memory figure is its own.
#include "BenchFigures.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

bool populate(const QString &path, int documents)
{
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("populate"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.transaction();
    QSqlQuery client(db), item(db), invoice(db), link(db);
    client.prepare(QStringLiteral(
        "INSERT INTO client (pk, id, client_name, email, phone_number, fax, bank_details, country,"
        " city, street, apartment, postal_code) VALUES (?, ?, ?, ?, '+47 22 00 00 00', '',"
        " 'IBAN NO93 8601 1117 947', 'Norway', 'Oslo', 'Storgata 1', '', '0155')"));
    item.prepare(QStringLiteral(
        "INSERT INTO item_service (pk, id, is_item, name, price, quantity, discount_type,"
        " discount, tax, currency, total) VALUES (?, ?, ?, ?, ?, '2', 'None', '0', '25', 'NOK', "
        "?)"));
    invoice.prepare(QStringLiteral(
        "INSERT INTO invoice (pk, id, invoice_number, invoice_date, due_date, free_field, currency,"
        " discount, tax, total, is_paid, is_invoice, pdf_file_path, type, client_pk)"
        " VALUES (?, ?, ?, ?, ?, 'Thank you for your business.', 'NOK', '0', '25', ?, ?, ?, ?,"
        " 'classic', ?)"));
    link.prepare(QStringLiteral("INSERT INTO invoice_item (invoice_pk, item_pk) VALUES (?, ?)"));
    const int clients = std::max(1, documents / 10);
    for (int c = 1; c <= clients; ++c) {
        client.addBindValue(c);
        client.addBindValue(QUuid::createUuid().toRfc4122());
        client.addBindValue(QStringLiteral("Client %1 AS").arg(c));
        client.addBindValue(QStringLiteral("billing%1@client.example").arg(c));
        if (!client.exec())
            return false;
    }
    const qint64 start = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    int itemRow = 0;
    for (int d = 1; d <= documents; ++d) {
        const bool isInvoice = d % 4 != 0;
        invoice.addBindValue(d);
        invoice.addBindValue(QUuid::createUuid().toRfc4122());
        invoice.addBindValue(QString::number(d));
        invoice.addBindValue(start + qint64(d % 2000) * 86400000);
        invoice.addBindValue(start + qint64(d % 2000 + 14) * 86400000);
        invoice.addBindValue(1250.0 + d % 100);
        invoice.addBindValue(d % 3 == 0);
        invoice.addBindValue(isInvoice);
        invoice.addBindValue(
            QStringLiteral(
                "file:///home/owner/.local/share/Quorvel/Documents/invoice/invoice_%1.pdf")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
        invoice.addBindValue(1 + d % clients);
        if (!invoice.exec())
            return false;
        for (int line = 0; line < 5; ++line) {
            ++itemRow;
            item.addBindValue(itemRow);
            item.addBindValue(QUuid::createUuid().toRfc4122());
            item.addBindValue(line % 2 == 0);
            item.addBindValue(QStringLiteral("Consulting hours, batch %1").arg(itemRow));
            item.addBindValue(QString::number(100 + line * 25));
            item.addBindValue(QString::number((100 + line * 25) * 2.5));
            if (!item.exec())
                return false;
            link.addBindValue(d);
            link.addBindValue(itemRow);
            if (!link.exec())
                return false;
        }
    }
    const bool ok = db.commit();
    db.close();
    return ok;
}

int makeStore(const QString &path, int documents)
{
    {
        CoreDataManager schema(path);
        if (!schema.isOpen())
            return 1;
    }
    if (!populate(path, documents)) {
        std::fprintf(stderr, "could not populate the store\n");
        return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("populate"));
    return 0;
}

int runCase(const QString &path, int documents)
{
    QElapsedTimer timer;
    timer.start();
    auto *store = new CoreDataManager(path);
    InvoiceDataBaseService service(store);
    service.fetchInvoices();
    const double openMs = timer.nsecsElapsed() / 1e6;

    QList<double> numbering;
    for (int i = 0; i < 11; ++i) {
        timer.restart();
        store->nextInvoiceNumber(true);
        numbering << timer.nsecsElapsed() / 1e6;
    }

    const QList<ItemServiceEntity *> catalogue = store->fetchItemServices();
    ClientEntity *client = store->fetchClients().first();
    QList<double> creates;
    for (int i = 0; i < 41; ++i) {
        InvoiceInput input;
        input.id = QUuid::createUuid();
        input.client = client;
        input.number = store->nextInvoiceNumber(true);
        input.invoiceDate = QDateTime::currentDateTimeUtc();
        input.dueDate = input.invoiceDate.addDays(14);
        input.freeField = QStringLiteral("Thank you");
        input.currency = QStringLiteral("NOK");
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("25");
        input.total = 1500;
        for (int k = 0; k < 5; ++k)
            input.itemOrServices << catalogue.at((i * 5 + k) % catalogue.size());
        input.pdfFilePath = QUrl::fromLocalFile(QStringLiteral("/tmp/invoice_bench.pdf"));
        input.type = TemplateType::minimal;
        timer.restart();
        service.createInvoice(input);
        creates << timer.nsecsElapsed() / 1e6;
    }

    QList<double> paid;
    const QList<InvoiceEntity *> unpaid = service.unPaidInvoices()->items();
    for (int i = 0; i < 41 && i < unpaid.size(); ++i) {
        timer.restart();
        service.setPaid(true, unpaid.at(i)->id());
        paid << timer.nsecsElapsed() / 1e6;
    }
    // Documents from the far end of the lists, and back: where a search by scanning
    // would cost the most.
    QList<double> paidFar;
    const QList<InvoiceEntity *> unpaidNow = service.unPaidInvoices()->items();
    for (int i = 0; i < 41 && i < unpaidNow.size(); ++i) {
        InvoiceEntity *document = unpaidNow.at(unpaidNow.size() - 1 - i * (unpaidNow.size() / 82));
        timer.restart();
        service.setPaid(true, document->id());
        service.setPaid(false, document->id());
        paidFar << timer.nsecsElapsed() / 2e6;
    }

    const double memory = residentMegabytes();
    std::printf(
        "N=%-7d open+load %8.1f ms | createInvoice median %6.2f ms | setPaid median %6.2f ms"
        " (far in the lists %6.2f ms) | nextInvoiceNumber %6.2f ms (then %5.3f) | resident %6.1f"
        " MB\n",
        documents, openMs, median(creates), median(paid), median(paidFar), numbering.first(),
        median(numbering.mid(1)), memory);
    std::fflush(stdout);
    delete store;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // store_bench --make PATH N | --case PATH N: one step, in a process of its own.
    if (args.size() == 4 && args.at(1) == u"--make")
        return makeStore(args.at(2), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == u"--case")
        return runCase(args.at(2), args.at(3).toInt());

    QByteArray last;
    for (int documents : {1000, 10000, 100000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
        const QStringList step = {path, QString::number(documents)};
        if (QProcess::execute(app.applicationFilePath(),
                              QStringList{QStringLiteral("--make")} + step) != 0)
            return 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), QStringList{QStringLiteral("--case")} + step);
        child.waitForFinished(-1);
        const QByteArray line = child.readAllStandardOutput();
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
        if (child.exitCode() != 0)
            return 1;
        last = line.trimmed();
    }
    std::printf("summary (100,000 documents): %s\n",
                last.mid(last.indexOf("open+load")).constData());
    return 0;
}
