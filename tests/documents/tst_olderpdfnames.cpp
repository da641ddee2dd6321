#include "../support/FakeMailComposer.h"
#include "BusinessProfileEntity.h"
#include "ChooseTemplateViewModel.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "DocumentSeeds.h"
#include "ItemServiceEntity.h"
#include "OlderPDFNames.h"
#include "PreviewViewModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using DocumentSeeds::Document;

namespace {

QString uuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A name as saves gave PDFs before their names carried the document's id.
QString olderName(const QString &kind)
{
    return kind + QLatin1Char('_') + uuidText() + QStringLiteral(".pdf");
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// A file of `size` bytes that takes almost no room on disk: holes but for a PDF's first
// line, a mark across the end of the first megabyte and a last line.
bool writeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    const auto at = [&](qint64 offset, const QByteArray &bytes) {
        return file.seek(offset) && file.write(bytes) == bytes.size();
    };
    return file.open(QIODevice::WriteOnly) && file.resize(size) &&
           at(0, "%PDF-1.4 mostly holes\n") && at((1 << 20) - 3, "|a piece's end|") &&
           at(size - 6, "%%EOF\n");
}

// A figure of this process's memory from /proc/self/status ("VmHWM", the most it held since
// the last resetPeakMemory(), or "VmRSS", what it holds now), in bytes; -1 where the system
// does not tell.
qint64 memoryFigure(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A data folder with documents stored before the change of names: a store, the lists, the
// PDF folders, and the preview's mail presenter over a fake composer.
struct Shelf
{
    QTemporaryDir dir;
    // The data folder: `dir` itself, or a link to it.
    QString data = dir.path();
    std::unique_ptr<CoreDataManager> store;
    std::unique_ptr<InvoiceDataBaseService> service;
    FakeMailComposer composer;
    ContactSheet sheet{&composer};
    Coordinator coordinator;

    Shelf() { reopen(); }
    ~Shelf()
    {
        service.reset();
        store.reset();
    }

    QString storePath() const { return dir.filePath(QStringLiteral("CoreDataModel.sqlite")); }
    FileManagerPDFService files() const { return FileManagerPDFService(data); }
    QString folder(bool isEstimate) const
    {
        return data + (isEstimate ? QStringLiteral("/Documents/estimate")
                                  : QStringLiteral("/Documents/invoice"));
    }

    void reopen()
    {
        service.reset();
        store.reset();
        store = std::make_unique<CoreDataManager>(storePath());
        service = std::make_unique<InvoiceDataBaseService>(store.get());
        service->fetchInvoices();
    }

    // An older-named PDF in the kind's folder; returns its path.
    QString writeOlder(bool isEstimate, const QByteArray &content)
    {
        QDir().mkpath(folder(isEstimate));
        const QString path =
            folder(isEstimate) + QLatin1Char('/') +
            olderName(isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice"));
        writeFile(path, content);
        return path;
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    InvoiceEntity *add(Document d, const QUrl &stored)
    {
        d.storedPdf = stored;
        return DocumentSeeds::add(*service, files(), d);
    }

    int adopt(std::function<bool(const QString &, const QString &)> link = {})
    {
        OlderPDFNames names(service.get(), files());
        if (link)
            names.setLinkOperation(std::move(link));
        names.run();
        return names.adoptedCount();
    }

    PreviewViewModel *preview(InvoiceEntity *document)
    {
        coordinator.push(QStringLiteral("TabBarView"));
        coordinator.push(QStringLiteral("PreviewView"), QVariantMap());
        auto *model = new PreviewViewModel(document, service.get(), files(), &sheet, &coordinator);
        model->setParent(&coordinator);
        return model;
    }

    // What the preview mails, or nothing when it mails nothing.
    QByteArray mailed(InvoiceEntity *document)
    {
        composer.composed.clear();
        PreviewViewModel *model = preview(document);
        model->sendInvoice();
        if (composer.composed.size() != 1 || !composer.composed.first().attachment)
            return {};
        const QByteArray data = composer.composed.first().attachment->data;
        // The mail is put away, so that the next preview can mail again.
        composer.answer(MailComposer::Result::cancelled);
        return data;
    }

    InvoiceEntity *find(const QUuid &id)
    {
        for (InvoiceEntity *document : store->fetchInvoices()) {
            if (document->id() == id)
                return document;
        }
        return nullptr;
    }

    // Every entry under the documents folders: its name, its kind, its file and content.
    QStringList entries() const
    {
        QStringList seen;
        QDirIterator it(data + QStringLiteral("/Documents"),
                        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat status;
            ::lstat(QFile::encodeName(path).constData(), &status);
            const QFileInfo info(path);
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(path)
                        .arg(info.isSymLink() ? QStringLiteral("link ") + info.symLinkTarget()
                             : info.isDir()   ? QStringLiteral("folder")
                                              : QStringLiteral("file"))
                        .arg(quint64(status.st_ino))
                        .arg(quint64(status.st_nlink))
                        .arg(QString::fromLatin1(contents(path).toBase64()));
        }
        seen.sort();
        return seen;
    }
};

// Everything a document holds besides its PDF location, and its places in the lists.
QString described(InvoiceDataBaseService &service, InvoiceEntity *d)
{
    QStringList lines;
    for (ItemServiceEntity *line : d->itemService())
        lines << line->name().value_or(QStringLiteral("-"));
    QStringList places;
    for (InvoiceListModel *list : {service.allInvoices(), service.paidInvoices(),
                                   service.unPaidInvoices(), service.allEstimates()})
        places << QString::number(list->items().indexOf(d));
    return QStringList{d->id().toString(),
                       d->invoiceNumberText(),
                       d->invoiceDateValue().toString(Qt::ISODateWithMs),
                       d->dueDateValue().toString(Qt::ISODateWithMs),
                       d->freeField() ? *d->freeField() : QStringLiteral("<none>"),
                       d->currencyText(),
                       d->discountText(),
                       d->taxText(),
                       QString::number(d->total(), 'g', 17),
                       QString::number(d->isPaid()),
                       QString::number(d->isInvoice()),
                       d->typeText(),
                       d->client() ? d->client()->clientName().value_or(QString()) : QString(),
                       lines.join(QLatin1Char(',')),
                       places.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

} // namespace

// Documents saved before PDF names carried the document's id get their file under the new
// name once, and only a document that alone names a regular file of its own kind's folder.
class TestOlderPDFNames : public QObject
{
    Q_OBJECT

private slots:
    void olderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isEstimate");
        QTest::addColumn<bool>("older");
        const QString id = QStringLiteral("0F8A1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
        QTest::newRow("an invoice's") << "invoice_" + id + ".pdf" << false << true;
        QTest::newRow("an estimate's") << "estimate_" + id + ".pdf" << true << true;
        QTest::newRow("the other kind's") << "estimate_" + id + ".pdf" << false << false;
        QTest::newRow("lower case") << "invoice_" + id.toLower() + ".pdf" << false << false;
        QTest::newRow("a new name") << "invoice_" + id + "_" + id + ".pdf" << false << false;
        QTest::newRow("no extension") << "invoice_" + id << false << false;
        QTest::newRow("a short UUID") << "invoice_" + id.chopped(1) + ".pdf" << false << false;
        QTest::newRow("braces") << "invoice_{" + id + "}.pdf" << false << false;
        QTest::newRow("a trailing blank") << "invoice_" + id + ".pdf " << false << false;
        QTest::newRow("a line break before the extension")
            << "invoice_" + id + "\n.pdf" << false << false;
        QTest::newRow("a line break inside the UUID")
            << "invoice_" + id.left(8) + "\n" + id.mid(8) + ".pdf" << false << false;
    }
    void olderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isEstimate);
        QFETCH(bool, older);
        QCOMPARE(OlderPDFNames::isOlderPDFFileName(name, isEstimate), older);
    }

    void adoptsTheOlderFile_data()
    {
        QTest::addColumn<bool>("isEstimate");
        QTest::addColumn<QString>("stored"); // "here", "moved" (a gone data folder), "linked"
        QTest::addColumn<bool>("linkFails");
        QTest::newRow("an invoice") << false << "here" << false;
        QTest::newRow("an estimate") << true << "here" << false;
        QTest::newRow("a gone data folder, the file by name") << false << "moved" << false;
        QTest::newRow("the data folder under a link") << true << "linked" << false;
        QTest::newRow("no second names: a copy") << false << "here" << true;
    }
    // The document's older file becomes its own under the new name, with the same bytes;
    // the preview shows it and mails it; nothing else of the document changes, and the
    // store keeps the new location.
    void adoptsTheOlderFile()
    {
        QFETCH(bool, isEstimate);
        QFETCH(QString, stored);
        QFETCH(bool, linkFails);
        Shelf s;
        QTemporaryDir links;
        if (stored == QLatin1String("linked")) {
            s.data = links.filePath(QStringLiteral("data"));
            QVERIFY(QFile::link(s.dir.path(), s.data));
        }
        const QByteArray pdf("%PDF-1.4 saved before the change of names\n");
        const QString older = s.writeOlder(isEstimate, pdf);
        QUrl location = QUrl::fromLocalFile(older);
        if (stored == QLatin1String("moved"))
            location = QUrl::fromLocalFile(QStringLiteral("/var/old-container/Documents/") +
                                           (isEstimate ? "estimate/" : "invoice/") +
                                           QFileInfo(older).fileName());
        // With lines, a client, no free text, paid: all of it is kept.
        ItemServiceEntity *line = s.store->createItemService(lineInput());
        Document d;
        d.isInvoice = !isEstimate;
        d.isPaid = !isEstimate;
        d.type = TemplateType::corporate;
        InvoiceEntity *document = s.add(d, location);
        InvoiceInput withLine = inputOf(document);
        withLine.itemOrServices = {line};
        s.service->updateInvoice(withLine);
        Document later;
        later.withPdf = false;
        later.invoiceDate = later.invoiceDate.addDays(3);
        later.isInvoice = !isEstimate;
        s.add(later, QUrl());
        s.service->fetchInvoices();
        const QString before = described(*s.service, document);
        QVERIFY(s.mailed(document).isEmpty());

        QCOMPARE(s.adopt(linkFails ? [](const QString &, const QString &) { return false; }
                                   : std::function<bool(const QString &, const QString &)>()),
                 1);

        const QString now = document->pdfFilePathValue().toLocalFile();
        QVERIFY(FileManagerPDFService::isPDFFileName(QFileInfo(now).fileName(), document->id(),
                                                     isEstimate));
        QCOMPARE(QFileInfo(QFileInfo(now).absolutePath()).canonicalFilePath(),
                 QFileInfo(s.folder(isEstimate)).canonicalFilePath());
        QCOMPARE(contents(now), pdf);
        QVERIFY(!QFileInfo::exists(older));
        QCOMPARE(QDir(s.folder(isEstimate)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(now).fileName()});
        QCOMPARE(described(*s.service, document), before);
        QVERIFY(s.preview(document)->isPdfFound());
        QCOMPARE(s.mailed(document), pdf);

        // The store holds it.
        const QUuid id = document->id();
        s.reopen();
        InvoiceEntity *reread = s.find(id);
        QVERIFY(reread);
        QCOMPARE(reread->pdfFilePathValue().toLocalFile(), now);
        QCOMPARE(described(*s.service, reread), before);
        QCOMPARE(s.mailed(reread), pdf);
    }

    void sharedOlderFileGoesToTheFirstStored_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("aRefused");
        QTest::newRow("B stores A's file") << false << false;
        QTest::newRow("B stores a gone location with A's file name") << true << false;
        QTest::newRow("A's template is none the store writes back") << false << true;
    }
    // Two documents name one older file (a row copied or edited): it goes to the first
    // stored, A, although B comes first in the lists, or to nobody when A cannot take it;
    // B finds no PDF and mails nothing, and saving an edit of B leaves A's PDF.
    void sharedOlderFileGoesToTheFirstStored()
    {
        QFETCH(bool, moved);
        QFETCH(bool, aRefused);
        Shelf s;
        const QByteArray pdf("%PDF-1.4 A's document\n");
        const QString older = s.writeOlder(false, pdf);
        Document a;
        a.id = QUuid::createUuid();
        a.number = QStringLiteral("A-1");
        s.add(a, QUrl::fromLocalFile(older));
        Document b;
        b.id = QUuid::createUuid();
        b.number = QStringLiteral("B-2");
        b.invoiceDate = a.invoiceDate.addDays(10);
        const QUrl bStored =
            moved ? QUrl::fromLocalFile(QStringLiteral("/var/old-container/Documents/invoice/") +
                                        QFileInfo(older).fileName())
                  : QUrl::fromLocalFile(older);
        s.add(b, bStored);
        if (aRefused) {
            // A template name written by something else.
            QVERIFY(DocumentSeeds::sideExec(
                s.storePath(),
                QStringLiteral("UPDATE invoice SET type = 'retro' WHERE invoice_number = 'A-1'")));
        }
        s.reopen();
        InvoiceEntity *first = s.find(a.id);
        InvoiceEntity *second = s.find(b.id);
        QCOMPARE(s.service->allInvoices()->at(0), second);

        QCOMPARE(s.adopt(), aRefused ? 0 : 1);

        const QString aFile = first->pdfFilePathValue().toLocalFile();
        if (aRefused) {
            QCOMPARE(aFile, older);
            QCOMPARE(contents(older), pdf);
            QCOMPARE(first->typeText(), QStringLiteral("retro"));
        } else {
            QVERIFY(FileManagerPDFService::isPDFFileName(QFileInfo(aFile).fileName(), first->id(),
                                                         false));
            QCOMPARE(s.mailed(first), pdf);
        }
        QCOMPARE(second->pdfFilePath(), bStored);
        QVERIFY(!s.preview(second)->isPdfFound());
        QVERIFY(s.mailed(second).isEmpty());

        // An edit of B writes B's own PDF and removes nothing of A's.
        BusinessProfileInput profile;
        profile.ownerName = QStringLiteral("Mira Quell Studio");
        s.store->createOrUpdateBusinessProfile(profile);
        ChooseTemplateInvoiceModel given;
        given.id = second->id();
        given.client = second->client();
        given.number = QStringLiteral("B-2");
        given.invoiceDate = b.invoiceDate;
        given.dueDate = b.dueDate;
        given.currency = QStringLiteral("EUR");
        given.discount = QStringLiteral("0");
        given.tax = QStringLiteral("0");
        given.total = 250;
        given.pdfPath = second->pdfFilePath();
        ChooseTemplateViewModel edit(given, InvoiceViewType::editInvoice(second), s.service.get(),
                                     s.files(), nullptr);
        QCOMPARE(edit.saveInvoice(), second);
        QVERIFY(second->pdfFilePathValue() != first->pdfFilePathValue());
        QCOMPARE(contents(aFile), pdf);
        if (!aRefused)
            QCOMPARE(s.mailed(first), pdf);
    }

    void leavesWhatIsNotADocumentsOwnFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("a link named as an older file, to one in the folder") << "inner link";
        QTest::newRow("a link named as an older file, to a file outside") << "outer link";
        QTest::newRow("the older file in the other kind's folder") << "other kind";
        QTest::newRow("an older name of the other kind") << "other kind's name";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("a file outside the documents folders") << "outside";
        QTest::newRow("a folder named as an older file") << "folder";
    }
    // Beside a document whose older file is adopted, one whose stored location names
    // something else keeps it, and every entry of the folders stays as it was.
    void leavesWhatIsNotADocumentsOwnFile()
    {
        QFETCH(QString, place);
        Shelf s;
        QTemporaryDir elsewhere;
        const QByteArray pdf("%PDF-1.4 kept as it is\n");
        const QString invoices = s.folder(false);
        const QString estimates = s.folder(true);
        QDir().mkpath(invoices);
        QDir().mkpath(estimates);
        QString stored = invoices + QLatin1Char('/') + olderName(QStringLiteral("invoice"));
        if (place == QLatin1String("inner link")) {
            const QString target = invoices + QStringLiteral("/thesis.pdf");
            Shelf::writeFile(target, pdf);
            QVERIFY(QFile::link(target, stored));
        } else if (place == QLatin1String("outer link")) {
            const QString target = elsewhere.filePath(olderName(QStringLiteral("invoice")));
            Shelf::writeFile(target, pdf);
            QVERIFY(QFile::link(target, stored));
        } else if (place == QLatin1String("other kind")) {
            stored = estimates + QLatin1Char('/') + QFileInfo(stored).fileName();
            Shelf::writeFile(stored, pdf);
        } else if (place == QLatin1String("other kind's name")) {
            stored = invoices + QLatin1Char('/') + olderName(QStringLiteral("estimate"));
            Shelf::writeFile(stored, pdf);
        } else if (place == QLatin1String("outside")) {
            stored = elsewhere.filePath(QFileInfo(stored).fileName());
            Shelf::writeFile(stored, pdf);
        } else if (place == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(stored));
        }
        Document odd;
        odd.number = QStringLiteral("odd");
        InvoiceEntity *oddDocument = s.add(odd, QUrl::fromLocalFile(stored));
        const QString own = s.writeOlder(false, "%PDF-1.4 the neighbour's\n");
        InvoiceEntity *neighbour = s.add(Document(), QUrl::fromLocalFile(own));
        QStringList before = s.entries();
        before.removeIf([&](const QString &entry) { return entry.startsWith(own + ' '); });
        const QByteArray elsewhereBefore =
            contents(elsewhere.filePath(QFileInfo(stored).fileName()));

        QCOMPARE(s.adopt(), 1);

        QVERIFY(FileManagerPDFService::isPDFFileName(neighbour->pdfFilePathValue().fileName(),
                                                     neighbour->id(), false));
        QCOMPARE(oddDocument->pdfFilePathValue(), QUrl::fromLocalFile(stored));
        QStringList after = s.entries();
        after.removeIf([&](const QString &entry) {
            return entry.startsWith(neighbour->pdfFilePathValue().toLocalFile() + ' ');
        });
        QCOMPARE(after, before);
        QCOMPARE(contents(elsewhere.filePath(QFileInfo(stored).fileName())), elsewhereBefore);
        QVERIFY(!s.preview(oddDocument)->isPdfFound());
    }

    void refusedStoreUpdateKeepsTheOlderName()
    {
        Shelf s;
        const QByteArray pdf("%PDF-1.4 saved before\n");
        const QString older = s.writeOlder(false, pdf);
        InvoiceEntity *document = s.add(Document(), QUrl::fromLocalFile(older));
        const QUuid id = document->id();
        QVERIFY(DocumentSeeds::refuseDocumentWrites(s.storePath(), true));
        const QStringList before = s.entries();

        QCOMPARE(s.adopt(), 0);
        QCOMPARE(document->pdfFilePathValue(), QUrl::fromLocalFile(older));
        QCOMPARE(s.entries(), before);
        // The store refuses a file holding a trigger of someone else's, so the refusing
        // trigger goes before the store is read back.
        QVERIFY(DocumentSeeds::refuseDocumentWrites(s.storePath(), false));
        s.reopen();
        QCOMPARE(s.find(id)->pdfFilePathValue(), QUrl::fromLocalFile(older));

        // Once the store takes changes again, the file is adopted.
        QCOMPARE(s.adopt(), 1);
        QVERIFY(!QFileInfo::exists(older));
        QCOMPARE(s.mailed(s.find(id)), pdf);
    }

    void copiesInBoundedPieces_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("linkFails");
        // What the disk takes of a file written, none: all of it.
        QTest::addColumn<qint64>("diskTakes");
        QTest::addColumn<bool>("adopted");
        const qint64 megabyte = 1 << 20;
        QTest::newRow("64 MB, copied") << 64 * megabyte << true << qint64(0) << true;
        QTest::newRow("one byte over the largest copy")
            << OlderPDFNames::maxCopyBytes + 1 << true << qint64(0) << false;
        QTest::newRow("64 GB, more than the memory")
            << (qint64(64) << 30) << true << qint64(0) << false;
        QTest::newRow("a disk that takes 3 MB of 16")
            << 16 * megabyte << true << 3 * megabyte << false;
        QTest::newRow("over the largest copy, given a second name")
            << OlderPDFNames::maxCopyBytes + 1 << false << qint64(0) << true;
    }
    // Where the file system has no second names, the older file is copied a piece at a time,
    // never held whole; a file larger than any PDF the program writes is not copied at all,
    // and a copy the disk does not take whole leaves nothing behind. Either way the document
    // keeps a file that is all there.
    void copiesInBoundedPieces()
    {
        QFETCH(qint64, size);
        QFETCH(bool, linkFails);
        QFETCH(qint64, diskTakes);
        QFETCH(bool, adopted);
        Shelf s;
        const QString older = s.writeOlder(false, {});
        QVERIFY(writeSparse(older, size));
        InvoiceEntity *document = s.add(Document(), QUrl::fromLocalFile(older));
        struct stat made;
        QCOMPARE(::lstat(QFile::encodeName(older).constData(), &made), 0);
        const bool copied = adopted && linkFails;
        const QByteArray bytes = copied ? digest(older) : QByteArray();

        rlimit disk;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &disk), 0);
        const rlimit unlimited = disk;
        if (diskTakes > 0) {
            // A write past the limit then fails with "file too large" instead of ending us.
            std::signal(SIGXFSZ, SIG_IGN);
            disk.rlim_cur = rlim_t(diskTakes);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &disk), 0);
        }
        const bool peakKnown = resetPeakMemory();
        const qint64 heldBefore = memoryFigure("VmRSS");
        const int count =
            s.adopt(linkFails ? [](const QString &, const QString &) { return false; }
                              : std::function<bool(const QString &, const QString &)>());
        const qint64 peak = memoryFigure("VmHWM");
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);

        QCOMPARE(count, adopted ? 1 : 0);
        const QString now = document->pdfFilePathValue().toLocalFile();
        QCOMPARE(
            QDir(s.folder(false))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(now).fileName()});
        struct stat kept;
        QCOMPARE(::lstat(QFile::encodeName(now).constData(), &kept), 0);
        QCOMPARE(qint64(kept.st_size), size);
        if (!adopted) {
            QCOMPARE(now, older);
            QCOMPARE(kept.st_ino, made.st_ino);
            const QUuid id = document->id();
            s.reopen();
            QVERIFY(s.find(id));
            QCOMPARE(s.find(id)->pdfFilePathValue(), QUrl::fromLocalFile(older));
        } else if (!copied) {
            QCOMPARE(kept.st_ino, made.st_ino);
        } else {
            QCOMPARE(digest(now), bytes);
            if (!peakKnown || heldBefore < 0 || peak < 0)
                QSKIP("This system does not tell the most memory a process held.");
            QVERIFY2(peak - heldBefore < size / 4,
                     qPrintable(QStringLiteral("%1 MB held at most while copying %2 MB")
                                    .arg((peak - heldBefore) >> 20)
                                    .arg(size >> 20)));
        }
    }

    // A copy runs in slices between the window's events, as the program runs it: no slice
    // copies more than a few pieces, so that a file of the largest size copied does not hold
    // the window still while it is copied.
    void copyRunsInBoundedSlices()
    {
        Shelf s;
        const qint64 size = OlderPDFNames::maxCopyBytes;
        const qint64 mostPerSlice = 16 << 20;
        const QString older = s.writeOlder(false, {});
        QVERIFY(writeSparse(older, size));
        InvoiceEntity *document = s.add(Document(), QUrl::fromLocalFile(older));
        const QByteArray bytes = digest(older);
        OlderPDFNames names(s.service.get(), s.files());
        names.setLinkOperation([](const QString &, const QString &) { return false; });
        // The slices as the program's window takes them.
        int slices = 1;
        while (!names.step(512))
            ++slices;
        QCOMPARE(names.adoptedCount(), 1);
        const QString now = document->pdfFilePathValue().toLocalFile();
        QVERIFY(now != older);
        QCOMPARE(digest(now), bytes);
        QVERIFY2(
            slices >= size / mostPerSlice,
            qPrintable(QStringLiteral("%1 MB copied in %2 slices").arg(size >> 20).arg(slices)));
    }

    void halfDoneRenameIsFinished_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("count");
        QTest::newRow("a second name") << "second name" << 1;
        QTest::newRow("three second names, from three stops") << "second name" << 3;
        QTest::newRow("a whole copy, where there are no second names") << "copy" << 1;
        QTest::newRow("another file under a name of the document") << "other file" << 1;
    }
    // A stop between the new name's making and the store's update leaves the new name beside
    // the older one that the store still names. The next run finishes that rename with the
    // name left, instead of adding one more, and removes further names of the same file; a
    // file with other bytes is none of the rename's and stays. The document's file is all
    // there throughout.
    void halfDoneRenameIsFinished()
    {
        QFETCH(QString, left);
        QFETCH(int, count);
        Shelf s;
        const QByteArray pdf("%PDF-1.4 saved before the change of names\n");
        const QString older = s.writeOlder(false, pdf);
        InvoiceEntity *document = s.add(Document(), QUrl::fromLocalFile(older));
        const QString start = s.folder(false) + QStringLiteral("/invoice_") +
                              document->id().toString(QUuid::WithoutBraces).toUpper() +
                              QLatin1Char('_');
        QStringList planted;
        for (int i = 0; i < count; ++i) {
            const QString name = start + uuidText() + QStringLiteral(".pdf");
            if (left == QLatin1String("second name"))
                QCOMPARE(::link(QFile::encodeName(older).constData(),
                                QFile::encodeName(name).constData()),
                         0);
            else if (left == QLatin1String("copy"))
                QVERIFY(QFile::copy(older, name));
            else
                Shelf::writeFile(name, "%PDF-1.4 other bytes\n");
            planted << name;
        }
        QCOMPARE(document->pdfFilePathValue(), QUrl::fromLocalFile(older));

        QCOMPARE(s.adopt(), 1);

        const QString now = document->pdfFilePathValue().toLocalFile();
        QVERIFY(!QFileInfo::exists(older));
        QCOMPARE(contents(now), pdf);
        QStringList expected{QFileInfo(now).fileName()};
        if (left == QLatin1String("other file")) {
            QVERIFY(!planted.contains(now));
            QCOMPARE(contents(planted.first()), QByteArray("%PDF-1.4 other bytes\n"));
            expected << QFileInfo(planted.first()).fileName();
            expected.sort();
        } else {
            QVERIFY2(planted.contains(now), qPrintable(now));
            struct stat status;
            QCOMPARE(::lstat(QFile::encodeName(now).constData(), &status), 0);
            QCOMPARE(status.st_nlink, nlink_t(1));
        }
        QCOMPARE(QDir(s.folder(false)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 expected);
        QCOMPARE(s.mailed(document), pdf);
        const QUuid id = document->id();
        s.reopen();
        QCOMPARE(s.find(id)->pdfFilePathValue().toLocalFile(), now);
    }

    // A second run finds nothing to do: what the first left (the adopted files, the
    // refused sharer, the odd places) stays as it is.
    void secondRunChangesNothing()
    {
        Shelf s;
        const QString shared = s.writeOlder(false, "%PDF-1.4 shared\n");
        InvoiceEntity *a = s.add(Document(), QUrl::fromLocalFile(shared));
        InvoiceEntity *b = s.add(Document(), QUrl::fromLocalFile(shared));
        Document e;
        e.isInvoice = false;
        InvoiceEntity *estimate = s.add(e, QUrl::fromLocalFile(s.writeOlder(true, "%PDF-1.4 e\n")));
        const QString linked = s.folder(false) + QLatin1Char('/') + olderName("invoice");
        QVERIFY(QFile::link(s.folder(true), linked));
        InvoiceEntity *link = s.add(Document(), QUrl::fromLocalFile(linked));

        QCOMPARE(s.adopt(), 2);
        QVERIFY(s.preview(a)->isPdfFound());
        QVERIFY(s.preview(estimate)->isPdfFound());
        const QStringList files = s.entries();
        const QList<QUrl> stored = {a->pdfFilePathValue(), b->pdfFilePathValue(),
                                    estimate->pdfFilePathValue(), link->pdfFilePathValue()};

        QCOMPARE(s.adopt(), 0);
        QCOMPARE(s.entries(), files);
        QCOMPARE((QList<QUrl>{a->pdfFilePathValue(), b->pdfFilePathValue(),
                              estimate->pdfFilePathValue(), link->pdfFilePathValue()}),
                 stored);
    }

private:
    static ItemServiceInput lineInput()
    {
        ItemServiceInput input;
        input.id = QUuid::createUuid();
        input.isItem = true;
        input.name = QStringLiteral("Design work");
        input.price = QStringLiteral("250");
        input.quantity = QStringLiteral("1");
        input.discountType = DiscountType::none;
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("0");
        input.currency = Currency::EUR;
        input.total = QStringLiteral("250");
        return input;
    }

    static InvoiceInput inputOf(InvoiceEntity *d)
    {
        InvoiceInput input;
        input.id = d->id();
        input.client = d->client();
        input.number = d->invoiceNumberText();
        input.invoiceDate = d->invoiceDateValue();
        input.dueDate = d->dueDateValue();
        input.currency = d->currencyText();
        input.discount = d->discountText();
        input.tax = d->taxText();
        input.total = d->total();
        input.pdfFilePath = d->pdfFilePathValue();
        input.type = fromRawValue<TemplateType>(d->typeText()).value_or(TemplateType::classic);
        input.isInvoice = d->isInvoice();
        return input;
    }
};

QTEST_MAIN(TestOlderPDFNames)
#include "tst_olderpdfnames.moc"
