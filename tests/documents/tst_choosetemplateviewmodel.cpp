/*
 * Tests ChooseTemplateViewModel against a fresh StoreFixture, InvoiceDataBaseService and
 * Coordinator built in init, with a temporary folder as the root for FileManagerPDFService.
 * handOver builds the editor's hand-over with a client and two lines, make wraps it with a view
 * type, and each test calls saveInvoice and then checks the stored record, the PDF files in the
 * invoice and estimate folders, the list models and the coordinator's path. Written PDFs are read
 * back with the external pdftotext and pdfinfo tools, and some are copied to an artifacts folder.
 * Store refusals are planted as SQL triggers through the fixture's side connection.
 */
#include "../store/StoreFixture.h"
#include "../templates/StoredPdfPlaces.h"
#include "ChooseTemplateViewModel.h"
#include "Coordinator.h"
#include "ImageContent.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceListModel.h"
#include "StoreError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The template chooser's model over a temporary store and PDF folder: the template model it
// builds, the files it writes and removes, the store call by view type, and the failures.
class tst_ChooseTemplateViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void templateFollowsIndex_data();
    void templateFollowsIndex();
    void previewPicturesAreBuilt();
    void templateModel();
    void templateModelFallbacks();
    void createsDocument_data();
    void createsDocument();
    void noProfileWritesNothing();
    void editReplacesTheFile_data();
    void editReplacesTheFile();
    void editRemovesOnlyItsOwnFile_data();
    void editRemovesOnlyItsOwnFile();
    void convertsEstimate();
    void refusedStoreKeepsEverything_data();
    void refusedStoreKeepsEverything();
    void unwritableFolderStoresNothing();
    void saveWhileSavingDoesNothing();
    void saveAgainUpdatesTheSameDocument_data();
    void saveAgainUpdatesTheSameDocument();
    void longTextsSave();
    void percentagesPrintOneSign_data();
    void percentagesPrintOneSign();
    void aLogoFromElsewhereIsReadWithTheWindowFree_data();
    void aLogoFromElsewhereIsReadWithTheWindowFree();

private:
    // Defaults to carrying the two lines made in init; false leaves the list empty for the caller
    // to fill.
    ChooseTemplateInvoiceModel handOver(bool withLines = true);
    std::unique_ptr<ChooseTemplateViewModel> make(const ChooseTemplateInvoiceModel &model,
                                                  InvoiceViewType type);
    void addProfile();
    QStringList pdfFiles(bool isEstimate) const;
    InvoiceEntity *storeWithFile(bool isInvoice, bool isPaid = false);
    static QString pdfText(const QString &path);
    static int pdfPages(const QString &path);
    void keepArtifact(const QString &path, const QString &name);

    // m_lists and the entities below point into the fixture's store, so they are only valid
    // between init and cleanup.
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<InvoiceDataBaseService> m_lists;
    std::unique_ptr<Coordinator> m_coordinator;
    std::unique_ptr<QTemporaryDir> m_data;
    ClientEntity *m_client = nullptr;
    QList<ItemServiceEntity *> m_lines;
};

// Each test starts from a new store, lists, coordinator and empty temporary folder, so files and
// rows never carry over between rows.
void tst_ChooseTemplateViewModel::init()
{
    m_fixture = std::make_unique<StoreFixture>();
    m_lists = std::make_unique<InvoiceDataBaseService>(m_fixture->store.get());
    m_coordinator = std::make_unique<Coordinator>();
    m_data = std::make_unique<QTemporaryDir>();
    ClientInput client = StoreFixture::client(QStringLiteral("Harbour Lights"));
    // Country and city are both set so templateModel can show that only the country becomes the
    // bill-to address.
    client.country = QStringLiteral("Canada");
    client.city = QStringLiteral("Halifax");
    m_client = m_fixture->store->createClient(client);
    m_lines.clear();
    // Line totals are 600 and 2 × 120 = 240, which add up to the 840 subtotal used by handOver.
    ItemServiceInput a =
        StoreFixture::item(QStringLiteral("Brand identity"), QStringLiteral("600"));
    a.total = QStringLiteral("600.00");
    ItemServiceInput b =
        StoreFixture::item(QStringLiteral("\u6444\u5f71 Photography"), QStringLiteral("120"));
    b.quantity = QStringLiteral("2");
    b.total = QStringLiteral("240.00");
    m_lines << m_fixture->store->createItemService(a) << m_fixture->store->createItemService(b);
}

void tst_ChooseTemplateViewModel::cleanup()
{
    // Coordinator and lists go before the fixture whose store they use; the temporary folder goes
    // last, after everything that writes into it.
    m_coordinator.reset();
    m_lists.reset();
    m_fixture.reset();
    m_data.reset();
}

// The figures agree: subtotal 840 less 10% is 756, and 5% tax on that gives the total 793.8.
ChooseTemplateInvoiceModel tst_ChooseTemplateViewModel::handOver(bool withLines)
{
    ChooseTemplateInvoiceModel model;
    model.id = QUuid::createUuid();
    model.client = m_client;
    model.number = QStringLiteral("INV-0042");
    model.invoiceDate = StoreFixture::day(5);
    model.dueDate = StoreFixture::day(19);
    model.freeField = QStringLiteral("Thank you for your business.");
    model.currency = QStringLiteral("EUR");
    model.discount = QStringLiteral("10");
    model.tax = QStringLiteral("5");
    model.subtotal = 840;
    model.total = 793.8;
    if (withLines)
        model.itemOrServices = m_lines;
    return model;
}

// Each model gets its own FileManagerPDFService over the same temporary folder, so pdfFiles sees
// what the model wrote.
std::unique_ptr<ChooseTemplateViewModel>
tst_ChooseTemplateViewModel::make(const ChooseTemplateInvoiceModel &model, InvoiceViewType type)
{
    return std::make_unique<ChooseTemplateViewModel>(
        model, type, m_lists.get(), FileManagerPDFService(m_data->path()), m_coordinator.get());
}

void tst_ChooseTemplateViewModel::addProfile()
{
    BusinessProfileInput input;
    input.ownerName = QStringLiteral("Mira Quell Studio");
    input.email = QStringLiteral("hello@mira.example");
    input.country = QStringLiteral("United Kingdom");
    input.city = QStringLiteral("London");
    m_fixture->store->createOrUpdateBusinessProfile(input);
}

// Lists the files in documentsPath/estimate or documentsPath/invoice; a folder that was never made
// gives an empty list.
QStringList tst_ChooseTemplateViewModel::pdfFiles(bool isEstimate) const
{
    const QDir dir(FileManagerPDFService(m_data->path()).documentsPath() + QLatin1Char('/') +
                   (isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice")));
    return dir.entryList({QStringLiteral("*")}, QDir::Files);
}

// Writes a small placeholder PDF at the path makePDFURL gives for the record's id, then stores a
// record numbered "7" that points to it. Edit tests get an old file to replace, and a number that
// differs from handOver's "INV-0042".
InvoiceEntity *tst_ChooseTemplateViewModel::storeWithFile(bool isInvoice, bool isPaid)
{
    const FileManagerPDFService files(m_data->path());
    InvoiceInput input =
        StoreFixture::invoice(QStringLiteral("7"), StoreFixture::day(2), isInvoice);
    const QUrl url = files.makePDFURL(input.id, !isInvoice);
    FileManagerPDFService::writeAtomically(url, "%PDF-1.4 the old file");
    input.client = m_client;
    input.itemOrServices = m_lines;
    input.pdfFilePath = url;
    input.isPaid = isPaid;
    InvoiceEntity *stored = m_lists->createInvoice(input);
    return stored;
}

// Runs pdftotext in layout mode with "-" as the output, so the text arrives on standard output; if
// the tool fails or is missing, the result is empty and text checks fail.
QString tst_ChooseTemplateViewModel::pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line that pdfinfo prints; -1 when the line is absent, for example when the
// tool could not read the file.
int tst_ChooseTemplateViewModel::pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(20000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
            .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// An older copy is removed first because QFile::copy does not overwrite; a failed copy fails the
// calling test.
void tst_ChooseTemplateViewModel::keepArtifact(const QString &path, const QString &name)
{
    const QString dir = QStringLiteral(QUORVEL_ARTIFACTS_DIR "/documents");
    QDir().mkpath(dir);
    QFile::remove(dir + QLatin1Char('/') + name);
    QVERIFY(QFile::copy(path, dir + QLatin1Char('/') + name));
}

// Indexes 0 to 4 name the five templates in this order; any index outside that range leaves the
// default, topDark.
void tst_ChooseTemplateViewModel::templateFollowsIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("type");
    QTest::newRow("0") << 0 << "topDark";
    QTest::newRow("1") << 1 << "cleanWhite";
    QTest::newRow("2") << 2 << "minimal";
    QTest::newRow("3") << 3 << "classic";
    QTest::newRow("4") << 4 << "corporate";
    QTest::newRow("beyond the pages") << 5 << "topDark";
    QTest::newRow("negative") << -1 << "topDark";
}

// Before any change the model shows topDark in blue; an out-of-range index such as 5 or -1 leaves
// templateIndex at 0.
void tst_ChooseTemplateViewModel::templateFollowsIndex()
{
    QFETCH(int, index);
    QFETCH(QString, type);
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    QCOMPARE(model->templateTypeText(), QStringLiteral("topDark"));
    QCOMPARE(model->customColorText(), QStringLiteral("blue"));
    model->setTemplateIndex(index);
    QCOMPARE(model->templateTypeText(), type);
    QCOMPARE(model->templateIndex(), index >= 0 && index <= 4 ? index : 0);
}

// Picture names are built as colour, "_TEMPLATE_", template; each URL's path, prefixed with ':',
// opens the PNG from Qt resources. Each picture must be 480 pixels wide with the A4 ratio of 842
// to 595.
void tst_ChooseTemplateViewModel::previewPicturesAreBuilt()
{
    QCOMPARE(ChooseTemplateViewModel::templatePreviewImageName(CustomColors::blue,
                                                               TemplateType::topDark),
             QStringLiteral("blue_TEMPLATE_topDark"));
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    QSet<QByteArray> contents;
    for (CustomColors colour : EnumCases<CustomColors>::all) {
        model->setCustomColor(colour);
        for (int index = 0; index < 5; ++index) {
            const QUrl url = model->previewImage(index);
            QVERIFY(
                url.toString().endsWith(ChooseTemplateViewModel::templatePreviewImageName(
                                            colour, EnumCases<TemplateType>::all[size_t(index)]) +
                                        QStringLiteral(".png")));
            QFile file(QLatin1Char(':') + url.path());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(url.toString()));
            const QByteArray data = file.readAll();
            const QImage image = QImage::fromData(data, "PNG");
            QCOMPARE(image.width(), 480);
            QVERIFY(qAbs(double(image.height()) / image.width() - 842.0 / 595.0) < 0.01);
            contents.insert(data);
        }
    }
    // Thirty different pictures: every colour shows in every template.
    QCOMPARE(contents.size(), 30);
    // Index 5 is past the five templates and gives an empty URL.
    QCOMPARE(model->previewImage(5), QUrl());

    // Estimates, always blue, show pictures of their own.
    auto estimate = make(handOver(), InvoiceViewType::createEstimate());
    for (int index = 0; index < 5; ++index) {
        const QUrl url = estimate->previewImage(index);
        QVERIFY2(url.path().endsWith(QLatin1String("_estimate.png")), qPrintable(url.toString()));
        QFile file(QLatin1Char(':') + url.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QVERIFY(!QImage::fromData(data, "PNG").isNull());
        QVERIFY(!contents.contains(data));
    }
}

// With no logo in the profile the header has none; the business and bill-to addresses come out as
// the country alone, and the dates as display text.
void tst_ChooseTemplateViewModel::templateModel()
{
    addProfile();
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    const InvoiceTemplateModel built =
        model->makeTemplateModel(*m_fixture->store->fetchBusinessProfile());
    QCOMPARE(built.id, model->chooseTemplateInvoiceModel().id);
    QCOMPARE(built.kind, DocumentKind::invoice);
    QCOMPARE(built.header.logo, std::nullopt);
    QCOMPARE(built.header.businessProfile.name, QStringLiteral("Mira Quell Studio"));
    QCOMPARE(built.header.businessProfile.address, QStringLiteral("United Kingdom"));
    QCOMPARE(built.header.billTo.name, QStringLiteral("Harbour Lights"));
    QCOMPARE(built.header.billTo.address, QStringLiteral("Canada")); // the country alone
    QCOMPARE(built.header.invoiceInfo.number, QStringLiteral("INV-0042"));
    QCOMPARE(built.header.invoiceInfo.date, QStringLiteral("5 Mar, 2025"));
    QCOMPARE(built.header.invoiceInfo.dueDate, QStringLiteral("19 Mar, 2025"));
    QCOMPARE(built.summary.currency, QStringLiteral("EUR"));
    QCOMPARE(built.summary.subtotal, 840.0);
    QCOMPARE(built.summary.discountPercentage, QStringLiteral("10"));
    QCOMPARE(built.summary.total, 793.8);
    QCOMPARE(built.items.size(), 2);
    QCOMPARE(built.items[1].name, QStringLiteral("\u6444\u5f71 Photography"));
    QCOMPARE(built.items[1].quantity, QStringLiteral("2"));
    QCOMPARE(built.items[1].total, QStringLiteral("240.00"));
    // Rows get ids of their own rather than the catalogue entity's id.
    QVERIFY(built.items[0].id != m_lines[0]->id());

    auto estimate = make(handOver(), InvoiceViewType::createEstimate());
    QCOMPARE(estimate->makeTemplateModel(*m_fixture->store->fetchBusinessProfile()).kind,
             DocumentKind::estimate);
}

// NULLs are written straight into the table and the store is reopened, so the line is loaded as
// stored and not from its cached entity. The lists are rebuilt over the reopened store, the line
// is looked up again by id, and the client is fetched again instead of using m_client. Empty
// fields show as empty text, except quantity, which falls back to "1", and discount and tax, which
// fall back to "0".
void tst_ChooseTemplateViewModel::templateModelFallbacks()
{
    addProfile();
    ItemServiceEntity *bare = m_fixture->store->createItemService(StoreFixture::item("x"));
    m_fixture->sideExec(QStringLiteral("UPDATE item_service SET name = NULL, price = NULL,"
                                       " quantity = NULL, discount = NULL, tax = NULL,"
                                       " total = NULL WHERE name = 'x'"));
    const QUuid bareId = bare->id();
    m_fixture->reopen();
    m_lists = std::make_unique<InvoiceDataBaseService>(m_fixture->store.get());
    for (ItemServiceEntity *each : m_fixture->store->fetchItemServices())
        if (each->id() == bareId)
            bare = each;
    ChooseTemplateInvoiceModel given = handOver(false);
    given.client = m_fixture->store->fetchClients().first();
    given.itemOrServices = {bare};
    auto model = make(given, InvoiceViewType::createInvoice());
    const InvoiceTemplateModel built =
        model->makeTemplateModel(*m_fixture->store->fetchBusinessProfile());
    QCOMPARE(built.items.size(), 1);
    const InvoiceItemRowModel &row = built.items.first();
    QCOMPARE(row.name, QString());
    QCOMPARE(row.pricePerUnit, QString());
    QCOMPARE(row.quantity, QStringLiteral("1"));
    QCOMPARE(row.discountPercentage, QStringLiteral("0"));
    QCOMPARE(row.taxPercentage, QStringLiteral("0"));
    QCOMPARE(row.total, QString());
}

// Sixty lines exceed the 20 that createsDocument treats as fitting on one page.
void tst_ChooseTemplateViewModel::createsDocument_data()
{
    QTest::addColumn<bool>("isEstimate");
    QTest::addColumn<int>("templateIndex");
    QTest::addColumn<int>("lines");
    QTest::newRow("invoice, classic") << false << 3 << 2;
    QTest::newRow("estimate, top dark") << true << 0 << 2;
    QTest::newRow("invoice of 60 lines runs over pages") << false << 4 << 60;
}

void tst_ChooseTemplateViewModel::createsDocument()
{
    QFETCH(bool, isEstimate);
    QFETCH(int, templateIndex);
    QFETCH(int, lines);
    addProfile();
    ChooseTemplateInvoiceModel given = handOver();
    // Adds lines from the third up to the requested count; the hand-over total stays 793.8, and
    // the stored total is checked against it even with 60 lines.
    for (int i = int(given.itemOrServices.size()); i < lines; ++i)
        given.itemOrServices << m_fixture->store->createItemService(
            StoreFixture::item(QStringLiteral("Line %1").arg(i + 1)));
    auto model = make(given, isEstimate ? InvoiceViewType::createEstimate()
                                        : InvoiceViewType::createInvoice());
    model->setTemplateIndex(templateIndex);
    // The colour is changed only for invoices, since estimates always use blue.
    if (!isEstimate)
        model->setCustomColor(CustomColors::mint);

    InvoiceEntity *stored = model->saveInvoice();
    QVERIFY(stored);
    QVERIFY(!model->shouldShowError());
    // The record keeps the hand-over's id, is unpaid, and stores the template type as its text.
    QCOMPARE(stored->id(), given.id);
    QCOMPARE(stored->isInvoice(), !isEstimate);
    QCOMPARE(stored->isPaid(), false);
    QCOMPARE(stored->total(), 793.8);
    QCOMPARE(stored->typeText(), model->templateTypeText());
    QCOMPARE(stored->itemService().size(), lines);

    const QStringList files = pdfFiles(isEstimate);
    QCOMPARE(files.size(), 1);
    // Named for the document: its kind, its id, a UUID of this save.
    QVERIFY(QRegularExpression(QStringLiteral("^%1_%2_[0-9A-F-]{36}\\.pdf$")
                                   .arg(isEstimate ? "estimate" : "invoice",
                                        given.id.toString(QUuid::WithoutBraces).toUpper()))
                .match(files.first())
                .hasMatch());
    QCOMPARE(stored->pdfFilePathValue().fileName(), files.first());
    QVERIFY(pdfFiles(!isEstimate).isEmpty());

    // The new document heads its list; an unpaid invoice also heads the unpaid list.
    InvoiceListModel *list = isEstimate ? m_lists->allEstimates() : m_lists->allInvoices();
    QCOMPARE(list->at(0), stored);
    if (!isEstimate)
        QCOMPARE(m_lists->unPaidInvoices()->at(0), stored);
    // A successful save pushes exactly one PreviewView onto the coordinator.
    QCOMPARE(m_coordinator->pathIds(), QStringList{QStringLiteral("PreviewView")});
    QCOMPARE(m_coordinator->path().last()->id(), QStringLiteral("PreviewView"));

    const QString path = stored->pdfFilePathValue().toLocalFile();
    const QString text = pdfText(path);
    QVERIFY2(text.contains(QLatin1String("INV-0042")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Harbour Lights")));
    QVERIFY(text.contains(QLatin1String("Mira Quell Studio")));
    QVERIFY(text.contains(isEstimate ? QLatin1String("ESTIMATE") : QLatin1String("INVOICE"),
                          Qt::CaseInsensitive));
    // More than 20 lines must spill onto more pages, and two lines must fit on one.
    QVERIFY(lines > 20 ? pdfPages(path) > 1 : pdfPages(path) == 1);
    // For the first row this keeps "chooser-invoice-classic-2.pdf": index 3 is classic and there
    // are 2 lines.
    keepArtifact(path, QStringLiteral("chooser-%1-%2-%3.pdf")
                           .arg(isEstimate ? "estimate" : "invoice", model->templateTypeText())
                           .arg(lines));
}

// The second row carries a "%" already, once with a space before it.
void tst_ChooseTemplateViewModel::percentagesPrintOneSign_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("tax");
    QTest::newRow("plain") << "10"
                           << "5";
    QTest::newRow("typed with a sign") << "10%"
                                       << "5 %";
}

// The summary prints each percentage with one "%", also when the text handed over carries
// the one the owner typed.
void tst_ChooseTemplateViewModel::percentagesPrintOneSign()
{
    QFETCH(QString, discount);
    QFETCH(QString, tax);
    addProfile();
    ChooseTemplateInvoiceModel given = handOver();
    given.discount = discount;
    given.tax = tax;
    auto model = make(given, InvoiceViewType::createInvoice());
    model->setTemplateIndex(3);
    InvoiceEntity *stored = model->saveInvoice();
    QVERIFY(stored);
    const QString path = stored->pdfFilePathValue().toLocalFile();
    const QString text = pdfText(path);
    // Layout mode may put spaces between a label and its value, hence the \s+; the discount label
    // carries a colon and the tax label does not.
    QVERIFY2(!text.contains(QLatin1String("%%")), qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("Discount:\\s+10%")).match(text).hasMatch(),
             qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("Tax\\s+5%")).match(text).hasMatch(),
             qPrintable(text));
    // The data tag with spaces turned into hyphens names the copy, for example
    // "chooser-percentages-typed-with-a-sign.pdf".
    keepArtifact(path, QStringLiteral("chooser-percentages-%1.pdf")
                           .arg(QTest::currentDataTag())
                           .replace(u' ', u'-'));
}

// Without a business profile the save returns null, shows this alert, and leaves no file, no
// record and no navigation.
void tst_ChooseTemplateViewModel::noProfileWritesNothing()
{
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    QCOMPARE(model->saveInvoice(), nullptr);
    QVERIFY(model->shouldShowError());
    QCOMPARE(model->alert().title, QStringLiteral("Error"));
    QCOMPARE(model->alert().subtitle, QStringLiteral("Business profile not found."));
    QVERIFY(pdfFiles(false).isEmpty());
    QCOMPARE(m_lists->allInvoices()->count(), 0);
    QVERIFY(m_coordinator->pathIds().isEmpty());

    // Without the editor's hand-over there is nothing to store either.
    addProfile();
    // A default hand-over with a profile present fails with a different title; sideCount counts
    // table rows directly rather than through the lists.
    auto empty = make(ChooseTemplateInvoiceModel(), InvoiceViewType::createInvoice());
    QCOMPARE(empty->saveInvoice(), nullptr);
    QCOMPARE(empty->alert().title, QStringLiteral("Failed to Save"));
    QVERIFY(pdfFiles(false).isEmpty());
    QCOMPARE(m_fixture->sideCount(QStringLiteral("invoice")), 0);
}

// "kept" leaves the old file in place, "gone" deletes it before the save, and "none" hands over no
// pdfPath at all.
void tst_ChooseTemplateViewModel::editReplacesTheFile_data()
{
    QTest::addColumn<bool>("isInvoice");
    QTest::addColumn<bool>("isPaid");
    QTest::addColumn<QString>("oldFile"); // "kept", "gone" or "none"
    QTest::newRow("paid invoice stays paid") << true << true << "kept";
    QTest::newRow("estimate stays in its folder") << false << false << "kept";
    QTest::newRow("old file already gone") << true << false << "gone";
    QTest::newRow("no stored file") << true << false << "none";
}

// Editing keeps the paid state and record, writes a new path and takes the hand-over's number.
// Only an old file named in the hand-over is removed, so with "none" the old file stays and the
// kind's folder holds two files; otherwise one.
void tst_ChooseTemplateViewModel::editReplacesTheFile()
{
    QFETCH(bool, isInvoice);
    QFETCH(bool, isPaid);
    QFETCH(QString, oldFile);
    addProfile();
    InvoiceEntity *stored = storeWithFile(isInvoice, isPaid);
    const QString oldPath = stored->pdfFilePathValue().toLocalFile();
    ChooseTemplateInvoiceModel given = handOver();
    given.id = stored->id();
    given.pdfPath = stored->pdfFilePath();
    if (oldFile == QLatin1String("gone"))
        QVERIFY(QFile::remove(oldPath));
    if (oldFile == QLatin1String("none"))
        given.pdfPath = std::nullopt;

    auto model = make(given, isInvoice ? InvoiceViewType::editInvoice(stored)
                                       : InvoiceViewType::editEstimate(stored));
    QCOMPARE(model->saveInvoice(), stored);
    QVERIFY(!model->shouldShowError());
    QCOMPARE(stored->isPaid(), isPaid);
    QCOMPARE(stored->invoiceNumberText(), QStringLiteral("INV-0042"));
    const QString newPath = stored->pdfFilePathValue().toLocalFile();
    QVERIFY(newPath != oldPath);
    QVERIFY(QFile::exists(newPath));
    QCOMPARE(QFile::exists(oldPath), oldFile == QLatin1String("none"));
    QCOMPARE(pdfFiles(!isInvoice).size(), oldFile == QLatin1String("none") ? 2 : 1);
    if (isPaid)
        QCOMPARE(m_lists->paidInvoices()->at(0), stored);
    QCOMPARE((isInvoice ? m_lists->allInvoices() : m_lists->allEstimates())->count(), 1);
}

void tst_ChooseTemplateViewModel::editRemovesOnlyItsOwnFile_data()
{
    StoredPdfPlaces::addRows();
}

// Saving an edit removes the previous PDF only when it is the document's own file; whatever
// else the stored location names (another document's PDF among them) stays, and the new
// file, drawn afresh, is written as usual under the document's own name.
void tst_ChooseTemplateViewModel::editRemovesOnlyItsOwnFile()
{
    // place and owned come from the StoredPdfPlaces rows; owned tells whether the stored location
    // is the document's own file.
    QFETCH(QString, place);
    QFETCH(bool, owned);
    addProfile();
    QTemporaryDir elsewhere;
    InvoiceInput input = StoreFixture::invoice(QStringLiteral("7"), StoreFixture::day(2), true);
    const StoredPdfPlaces::Place made =
        StoredPdfPlaces::make(place, m_data->path(), elsewhere.path(), false, input.id);
    const QFileInfo storedEntry(made.stored.toLocalFile());
    // exists() follows links, so a dangling link is seen only through isSymLink; this records
    // whether any entry was there before the save.
    const bool somethingStored = storedEntry.exists() || storedEntry.isSymLink();
    input.client = m_client;
    input.itemOrServices = m_lines;
    input.pdfFilePath = made.stored;
    InvoiceEntity *stored = m_lists->createInvoice(input);
    ChooseTemplateInvoiceModel given = handOver();
    given.id = stored->id();
    given.pdfPath = stored->pdfFilePath();

    auto model = make(given, InvoiceViewType::editInvoice(stored));
    QCOMPARE(model->saveInvoice(), stored);
    QVERIFY(!model->shouldShowError());
    const QString newPath = stored->pdfFilePathValue().toLocalFile();
    QVERIFY(stored->pdfFilePath() != made.stored);
    QVERIFY(pdfText(newPath).contains(QStringLiteral("INV-0042")));
    QVERIFY(
        FileManagerPDFService::isPDFFileName(QFileInfo(newPath).fileName(), stored->id(), false));
    // The document's own file is removed; anything else stays as it was, the entry at the
    // stored location too (a link is not removed in the document's name either).
    const QFileInfo after(made.stored.toLocalFile());
    if (owned) {
        QVERIFY(!after.exists() && !after.isSymLink());
    } else {
        QVERIFY(StoredPdfPlaces::isKept(made));
        QCOMPARE(after.exists() || after.isSymLink(), somethingStored);
    }
    // made.kept is a file that must survive unless the stored location was the document's own.
    QCOMPARE(QFileInfo::exists(made.kept), !owned);
}

// Converting moves the document from the estimate folder to the invoice folder: the old estimate
// PDF is removed, one invoice PDF is written, and the record moves from the estimate list to the
// invoice list.
void tst_ChooseTemplateViewModel::convertsEstimate()
{
    addProfile();
    InvoiceEntity *estimate = storeWithFile(false);
    const QString oldPath = estimate->pdfFilePathValue().toLocalFile();
    ChooseTemplateInvoiceModel given = handOver();
    given.id = estimate->id();
    given.pdfPath = estimate->pdfFilePath();
    auto model = make(given, InvoiceViewType::convertEstimateToInvoice(estimate));
    QCOMPARE(model->saveInvoice(), estimate);
    QVERIFY(estimate->isInvoice());
    QVERIFY(!QFile::exists(oldPath));
    QVERIFY(pdfFiles(true).isEmpty());
    QCOMPARE(pdfFiles(false).size(), 1);
    QCOMPARE(m_lists->allEstimates()->count(), 0);
    QCOMPARE(m_lists->allInvoices()->at(0), estimate);
}

// Triggers refuse inserts and updates; the last two rows make the save fail through a client or
// line deleted before it.
void tst_ChooseTemplateViewModel::refusedStoreKeepsEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("create, trigger") << "create"
                                     << "trigger";
    QTest::newRow("edit, trigger") << "edit"
                                   << "trigger";
    QTest::newRow("convert, trigger") << "convert"
                                      << "trigger";
    QTest::newRow("create, client deleted") << "create"
                                            << "deletedClient";
    QTest::newRow("edit, line deleted") << "edit"
                                        << "deletedLine";
}

void tst_ChooseTemplateViewModel::refusedStoreKeepsEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    addProfile();
    // Edit stores an invoice and convert stores an estimate, since storeWithFile takes isInvoice
    // from kind == "edit".
    InvoiceEntity *stored =
        kind == QLatin1String("create") ? nullptr : storeWithFile(kind == "edit");
    const QString oldPath = stored ? stored->pdfFilePathValue().toLocalFile() : QString();
    const QString oldNumber = stored ? stored->invoiceNumberText() : QString();
    ChooseTemplateInvoiceModel given = handOver();
    if (stored) {
        given.id = stored->id();
        given.pdfPath = stored->pdfFilePath();
    }
    if (refusal == QLatin1String("trigger")) {
        // Between them the two triggers abort the insert of a create and the update of an edit or
        // a conversion.
        m_fixture->sideExec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON invoice"
                                           " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        m_fixture->sideExec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON invoice"
                                           " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else if (refusal == QLatin1String("deletedClient")) {
        m_fixture->store->deleteClient(m_client);
    } else {
        // A line chosen in the edit and deleted from the catalogue before the save: the
        // stored document never held it, so it is gone. (A line the document holds stays
        // for it.)
        ItemServiceEntity *chosen =
            m_fixture->store->createItemService(StoreFixture::item(QStringLiteral("Chosen")));
        given.itemOrServices.append(chosen);
        m_fixture->store->deleteItemService(chosen);
    }
    // The counts are taken after the refusal is planted and before the save, to compare with
    // afterwards.
    const qint64 rows = m_fixture->sideCount(QStringLiteral("invoice"));
    const int invoices = m_lists->allInvoices()->count();
    const int estimates = m_lists->allEstimates()->count();

    InvoiceViewType type = InvoiceViewType::createInvoice();
    if (kind == QLatin1String("edit"))
        type = InvoiceViewType::editInvoice(stored);
    else if (kind == QLatin1String("convert"))
        type = InvoiceViewType::convertEstimateToInvoice(stored);
    auto model = make(given, type);
    QCOMPARE(model->saveInvoice(), nullptr);
    QVERIFY(model->shouldShowError());
    QCOMPARE(model->alert().title, QStringLiteral("Failed to Save"));
    QCOMPARE(model->alert().subtitle,
             QStringLiteral("An error occurred while saving the template."));

    // The new file went; the old file and the record stay as they were.
    const QStringList invoiceFiles = pdfFiles(false);
    const QStringList estimateFiles = pdfFiles(true);
    // Only the old file is left: one when a record existed, none on create, so the newly drawn
    // file was removed.
    QCOMPARE(invoiceFiles.size() + estimateFiles.size(), stored ? 1 : 0);
    if (stored) {
        QVERIFY(QFile::exists(oldPath));
        QCOMPARE(stored->pdfFilePathValue().toLocalFile(), oldPath);
        QCOMPARE(stored->invoiceNumberText(), oldNumber);
        // An edited invoice is still an invoice and a converted estimate still an estimate, so the
        // conversion was not applied.
        QCOMPARE(stored->isInvoice(), kind == QLatin1String("edit"));
    }
    QCOMPARE(m_fixture->sideCount(QStringLiteral("invoice")), rows);
    QCOMPARE(m_lists->allInvoices()->count(), invoices);
    QCOMPARE(m_lists->allEstimates()->count(), estimates);
    QVERIFY(m_coordinator->pathIds().isEmpty());

    // The chooser stays usable: once the store takes writes again, Save works.
    if (refusal == QLatin1String("trigger")) {
        m_fixture->sideExec(QStringLiteral("DROP TRIGGER refuse_insert"));
        m_fixture->sideExec(QStringLiteral("DROP TRIGGER refuse_update"));
        // The error flag is cleared by hand before retrying; in every trigger row the retry leaves
        // one file, because an edit or conversion removes the old one.
        model->setShouldShowError(false);
        QVERIFY(model->saveInvoice());
        QCOMPARE(pdfFiles(false).size() + pdfFiles(true).size(), 1);
    }
}

// Built directly rather than through make, because make always roots the files in m_data; nothing
// may reach the lists or the table.
void tst_ChooseTemplateViewModel::unwritableFolderStoresNothing()
{
    addProfile();
    // The data folder is a file: no Documents folder can be made under it.
    const QString blocker = m_data->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ChooseTemplateViewModel model(handOver(), InvoiceViewType::createInvoice(), m_lists.get(),
                                  FileManagerPDFService(blocker), m_coordinator.get());
    QCOMPARE(model.saveInvoice(), nullptr);
    QCOMPARE(model.alert().title, QStringLiteral("Failed to Save"));
    QCOMPARE(m_lists->allInvoices()->count(), 0);
    QCOMPARE(m_fixture->sideCount(QStringLiteral("invoice")), 0);
}

// The subscriber's first call with a non-empty list saves again while the first save is still
// under way. inner starts non-null so the test can tell the inner call returned null, and
// innerCalls keeps it to one call. The outer save alone leaves one row, one file and one
// PreviewView.
void tst_ChooseTemplateViewModel::saveWhileSavingDoesNothing()
{
    addProfile();
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    // Something that answers the list change by pressing Save again, while the first save
    // is still under way.
    InvoiceEntity *inner = reinterpret_cast<InvoiceEntity *>(1);
    int innerCalls = 0;
    QObject context;
    m_lists->allInvoices()->subscribe(&context, [&](const QList<InvoiceEntity *> &items) {
        if (!items.isEmpty() && innerCalls++ == 0)
            inner = model->saveInvoice();
    });
    QVERIFY(model->saveInvoice());
    QCOMPARE(innerCalls, 1);
    QCOMPARE(inner, nullptr);
    QCOMPARE(m_fixture->sideCount(QStringLiteral("invoice")), 1);
    QCOMPARE(pdfFiles(false).size(), 1);
    QVERIFY(!model->shouldShowError());
    QCOMPARE(m_coordinator->pathIds(), QStringList{QStringLiteral("PreviewView")});
}

void tst_ChooseTemplateViewModel::saveAgainUpdatesTheSameDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a new invoice") << "create invoice";
    QTest::newRow("a new estimate") << "create estimate";
    // The second save finds the previous file in the invoice folder, not the estimate's.
    QTest::newRow("a converted estimate") << "convert";
}

// After a first save the view model updates the same record: still one row, the new type "minimal"
// for index 2, the first file removed, and one file left in the folder for the document's kind.
void tst_ChooseTemplateViewModel::saveAgainUpdatesTheSameDocument()
{
    QFETCH(QString, kind);
    addProfile();
    ChooseTemplateInvoiceModel given = handOver();
    InvoiceViewType type = InvoiceViewType::createInvoice();
    if (kind == QLatin1String("create estimate")) {
        type = InvoiceViewType::createEstimate();
    } else if (kind == QLatin1String("convert")) {
        InvoiceEntity *estimate = storeWithFile(false);
        given.id = estimate->id();
        given.pdfPath = estimate->pdfFilePath();
        type = InvoiceViewType::convertEstimateToInvoice(estimate);
    }
    const bool isEstimate = kind == QLatin1String("create estimate");
    auto model = make(given, type);
    InvoiceEntity *first = model->saveInvoice();
    QVERIFY(first);
    const QString firstPath = first->pdfFilePathValue().toLocalFile();
    // Back from the preview to the chooser, another template, Save again.
    model->setTemplateIndex(2);
    QCOMPARE(model->saveInvoice(), first);
    QVERIFY(!model->shouldShowError());
    QCOMPARE(m_fixture->sideCount(QStringLiteral("invoice")), 1);
    QCOMPARE((isEstimate ? m_lists->allEstimates() : m_lists->allInvoices())->count(), 1);
    QCOMPARE(first->typeText(), QStringLiteral("minimal"));
    QVERIFY(!QFile::exists(firstPath));
    QCOMPARE(pdfFiles(isEstimate).size(), 1);
    QVERIFY(pdfFiles(!isEstimate).isEmpty());
}

void tst_ChooseTemplateViewModel::longTextsSave()
{
    addProfile();
    // The phrase is repeated until the text reaches at least 10000 characters; the number takes
    // only its first 300.
    QString text;
    while (text.size() < 10000)
        text += QString::fromUtf8("Sch\u00f6n \u05e9\u05dc\u05d5\u05dd \u4f60\u597d \U0001F600 ");
    ClientInput client = StoreFixture::client(QStringLiteral("Long"));
    client.clientName = text;
    client.country = text;
    ChooseTemplateInvoiceModel given = handOver();
    given.client = m_fixture->store->createClient(client);
    given.freeField = text;
    given.number = text.left(300);
    ItemServiceInput line = StoreFixture::item(text);
    given.itemOrServices << m_fixture->store->createItemService(line);
    auto model = make(given, InvoiceViewType::createInvoice());
    InvoiceEntity *stored = model->saveInvoice();
    QVERIFY(stored);
    // The free text is stored unchanged, and the PDF must still contain the phrase's first word.
    QCOMPARE(stored->freeFieldText(), text);
    const QString path = stored->pdfFilePathValue().toLocalFile();
    QVERIFY(pdfPages(path) >= 1);
    QVERIFY(pdfText(path).contains(QStringLiteral("Sch\u00f6n")));
    keepArtifact(path, QStringLiteral("chooser-long-texts.pdf"));
}

void tst_ChooseTemplateViewModel::aLogoFromElsewhereIsReadWithTheWindowFree_data()
{
    // "picture" makes the reader print a header and the PNG; "refused" makes it print a refusal
    // and exit with 3.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("printed");
    QTest::newRow("the reader answers its PNG") << QByteArray("picture") << true;
    QTest::newRow("the reader refuses the logo") << QByteArray("refused") << false;
}

// A stored logo the program did not make itself (an SVG of an earlier version) is read by the
// picture reader, here one that takes five seconds: the save waits for it under its spinner
// with the window free (the longest stall of its event loop far below the reader's time), and
// the document holds the logo; only one the reader refuses is left out.
void tst_ChooseTemplateViewModel::aLogoFromElsewhereIsReadWithTheWindowFree()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, printed);
    // A 20 × 10 green PNG for the fake reader to return as its answer.
    QImage green(20, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString png = m_data->filePath(QStringLiteral("green.png"));
    {
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ImageContent::ownPng(green));
    }
    const QString reader = m_data->filePath(QStringLiteral("slow-reader"));
    {
        QFile file(reader);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script reads all of its input, sleeps five seconds, then answers according to the
        // row; the owner gets run permission so it can start. It needs /bin/sh.
        file.write("#!/bin/sh\ncat >/dev/null; sleep 5\n");
        file.write(answer == "picture"
                       ? "printf 'picture 20 10\\n'; cat '" + png.toLocal8Bit() + "'\n"
                       : QByteArray("echo 'refused not-an-image'; exit 3\n"));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray was = qgetenv("QUORVEL_PICTURE_READER");
    qputenv("QUORVEL_PICTURE_READER", reader.toLocal8Bit());
    // The guard puts back the earlier value of the reader variable when the test ends, even after
    // a failed check.
    const auto restore = qScopeGuard([was] { qputenv("QUORVEL_PICTURE_READER", was); });

    BusinessProfileInput input;
    input.ownerName = QStringLiteral("Mira Quell Studio");
    input.email = QStringLiteral("hello@mira.example");
    // Each row its own content: the reader's answer is kept by content.
    input.imageData = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><!-- " +
                      QByteArray(QTest::currentDataTag()) +
                      " --><rect width='20' height='10' fill='#ff0000'/></svg>";
    m_fixture->store->createOrUpdateBusinessProfile(input);
    auto model = make(handOver(), InvoiceViewType::createInvoice());
    QSignalSpy saved(model.get(), &ChooseTemplateViewModel::saved);

    // A 10 ms ticker records the longest gap between ticks; a save that blocked the event loop for
    // the reader's five seconds would leave a gap near 5000 ms, above the 2500 limit.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start(10);
    sinceTick.start();
    // Pressed from the event loop, as the button is.
    QTimer::singleShot(0, model.get(), [&model] { model->saveInvoice(); });
    QTRY_VERIFY_WITH_TIMEOUT(model->isSaving(), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 60'000);
    // Up to the save's end too, however the wait for it ended.
    longestStall = std::max(longestStall, sinceTick.elapsed());
    QVERIFY(!model->isSaving());
    QVERIFY(!model->shouldShowError());
    QVERIFY2(longestStall < 2'500, qPrintable(QString::number(longestStall)));

    // The saved signal's first argument is the stored document.
    InvoiceEntity *stored = saved.first().first().value<InvoiceEntity *>();
    QVERIFY(stored);
    QFile pdf(stored->pdfFilePathValue().toLocalFile());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The logo is the only picture of pixels a document holds (the catalogue's is drawn).
    QCOMPARE(pdf.readAll().contains("/Subtype /Image"), printed);
    QCOMPARE(m_coordinator->pathIds(), QStringList{QStringLiteral("PreviewView")});
}

QTEST_MAIN(tst_ChooseTemplateViewModel)
#include "tst_choosetemplateviewmodel.moc"
