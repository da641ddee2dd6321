/*
 * Tests the invoice and estimate editor model against a store kept in a temporary folder, with a
 * fresh store fixture and navigation coordinator for every test function and data row. Each test
 * builds the model, feeds it clients, lines and business profiles through NotificationService
 * posts, and then reads back its texts, its line list and the coordinator's navigation path. The
 * number proposal and the profile read arrive on the event loop, so tests either drain events
 * through make or check a value before and after processEvents. Raw SQL through the fixture,
 * followed by reopen, produces stored states the store's own API cannot produce, and entities are
 * then looked up again by id.
 */
#include "../store/StoreFixture.h"
#include "ChooseTemplateViewModel.h"
#include "Coordinator.h"
#include "CreateInvoiceViewModel.h"
#include "InvoiceDataBaseService.h"
#include "NotificationService.h"
#include "StoreError.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The document editor's model over a store in a temporary folder: loading, numbering, the
// notifications it follows, the totals, the checks and the hand-over to the chooser.
class tst_CreateInvoiceViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void totals_data();
    void totals();
    void totalsFollowLineEdits();
    void storedTotalIsRoundedToTheCent_data();
    void storedTotalIsRoundedToTheCent();
    void numberProposal_data();
    void numberProposal();
    void loadsStoredDocument();
    void loadsAbsentFieldsWithDefaults();
    void loadingKeepsLinesOfAnotherCurrency();
    void notifications();
    void ignoresForeignObjects();
    void handlersEndWithTheModel();
    void currencyFilter();
    void removeLineByRow();
    void validation_data();
    void validation();
    void bannerHidesTwoSecondsAfterEachFailure();
    void handOver();
    void unreadablePercentagesAreRefused_data();
    void unreadablePercentagesAreRefused();

private:
    // Builds an editor for the given view type on the fixture's store and coordinator, and returns
    // it only after pending events have run.
    std::unique_ptr<CreateInvoiceViewModel> make(InvoiceViewType type);
    // Creates a catalogue line in the store whose total is kept as typed text, so rows can pass
    // commas, blanks, words or values beyond a double.
    ItemServiceEntity *line(const QString &total, Currency currency = Currency::USD,
                            const QString &name = QStringLiteral("Line"));
    void addProfile(const QString &owner = QStringLiteral("Mira"),
                    const QString &email = QStringLiteral("mira@example.com"));
    // Stores a document dated on fixture day 3, with the flag choosing an invoice (true) or an
    // estimate (false).
    InvoiceEntity *storeDocument(const QString &number, bool isInvoice,
                                 const QList<ItemServiceEntity *> &lines = {});

    // Replaced by init before each test function and each data row, so no stored document, line or
    // profile carries over from one row to the next.
    std::unique_ptr<StoreFixture> m_fixture;
    // Records the screens the editor navigates to; validation and hand-over tests compare its
    // pathIds before and after validateAndContinue.
    std::unique_ptr<Coordinator> m_coordinator;
};

// Qt Test calls this before every test function and before every data row.
void tst_CreateInvoiceViewModel::init()
{
    m_fixture = std::make_unique<StoreFixture>();
    m_coordinator = std::make_unique<Coordinator>();
}

void tst_CreateInvoiceViewModel::cleanup()
{
    // Frees the two objects in the reverse of the order init created them.
    m_coordinator.reset();
    m_fixture.reset();
}

std::unique_ptr<CreateInvoiceViewModel> tst_CreateInvoiceViewModel::make(InvoiceViewType type)
{
    auto model =
        std::make_unique<CreateInvoiceViewModel>(type, m_fixture->store.get(), m_coordinator.get());
    // The number proposal and the profile read arrive after the screen is up.
    QCoreApplication::processEvents();
    return model;
}

ItemServiceEntity *tst_CreateInvoiceViewModel::line(const QString &total, Currency currency,
                                                    const QString &name)
{
    // Starts from the fixture's default item input for the name, then overrides only the total
    // text and the currency.
    ItemServiceInput input = StoreFixture::item(name);
    input.total = total;
    input.currency = currency;
    return m_fixture->store->createItemService(input);
}

void tst_CreateInvoiceViewModel::addProfile(const QString &owner, const QString &email)
{
    // Sets only the owner name and the e-mail, so validation rows can pass empty or blank strings
    // to reach the profile check.
    BusinessProfileInput input;
    input.ownerName = owner;
    input.email = email;
    m_fixture->store->createOrUpdateBusinessProfile(input);
}

InvoiceEntity *tst_CreateInvoiceViewModel::storeDocument(const QString &number, bool isInvoice,
                                                         const QList<ItemServiceEntity *> &lines)
{
    InvoiceInput input = StoreFixture::invoice(number, StoreFixture::day(3), isInvoice);
    // The lines go into the stored document, so an editor opened on it loads them without any
    // selection posts.
    input.itemOrServices = lines;
    return m_fixture->store->createInvoice(input);
}

void tst_CreateInvoiceViewModel::totals_data()
{
    // Each row gives the line totals posted in order, the discount and tax percentages as typed,
    // and the subtotal and total texts the editor should show.
    QTest::addColumn<QStringList>("lineTotals");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("total");

    QTest::newRow("empty document") << QStringList() << "0"
                                    << "0"
                                    << "USD 0.00"
                                    << "USD 0.00";
    // "10,5" reads as 10.5, inner blanks are dropped so " 1 0 " reads as 10, and "abc" counts as
    // 0, which gives 20.50.
    QTest::newRow("comma, inner blanks, unreadable") << QStringList{"10,5", " 1 0 ", "abc"} << "0"
                                                     << "0"
                                                     << "USD 20.50"
                                                     << "USD 20.50";
    // The discount applies first and the tax applies to what is left: 100 - 10 = 90, then 90 + 18
    // = 108.
    QTest::newRow("discount then tax on the rest") << QStringList{"100"} << "10"
                                                   << "20"
                                                   << "USD 100.00"
                                                   << "USD 108.00";
    // A discount of 150 % is clamped to 100 %, so nothing remains for the 20 % tax to act on.
    QTest::newRow("discount over 100 % clamps before the tax") << QStringList{"100"} << "150"
                                                               << "20"
                                                               << "USD 100.00"
                                                               << "USD 0.00";
    QTest::newRow("negative discount ignored") << QStringList{"100"} << "-10"
                                               << "0"
                                               << "USD 100.00"
                                               << "USD 100.00";
    QTest::newRow("unreadable discount ignored") << QStringList{"100"} << "x"
                                                 << "0"
                                                 << "USD 100.00"
                                                 << "USD 100.00";
    // 25 less 10 % is 22.5, and 5 % tax on that gives 23.625, which is shown as 23.63.
    QTest::newRow("percent signs typed") << QStringList{"25"} << "10%"
                                         << "5 %"
                                         << "USD 25.00"
                                         << "USD 23.63";
    QTest::newRow("negative tax ignored") << QStringList{"100"} << "0"
                                          << "-5"
                                          << "USD 100.00"
                                          << "USD 100.00";
    // A comma as the decimal mark in the discount: 0.5 % of 100 is 0.50.
    QTest::newRow("half a percent with a comma") << QStringList{"100"} << "0,5"
                                                 << "0"
                                                 << "USD 100.00"
                                                 << "USD 99.50";
    // The two half cents are added first (0.01) and then rounded; rounding each line first would
    // give a different amount.
    QTest::newRow("the sum is rounded, not each line") << QStringList{"0.005", "0.005"} << "0"
                                                       << "0"
                                                       << "USD 0.01"
                                                       << "USD 0.01";
    // 0.125 lies exactly between two cents and goes up to 0.13.
    QTest::newRow("half a cent rounds away from zero") << QStringList{"0,125"} << "0"
                                                       << "0"
                                                       << "USD 0.13"
                                                       << "USD 0.13";
    // The subtotal is shown negative, while the total is held at zero and the tax adds nothing.
    QTest::newRow("negative subtotal pays nothing") << QStringList{"-5"} << "0"
                                                    << "10"
                                                    << "USD -5.00"
                                                    << "USD 0.00";
    // -0.001 rounds to zero and is printed without a minus sign.
    QTest::newRow("no negative zero") << QStringList{"-0.001"} << "0"
                                      << "0"
                                      << "USD 0.00"
                                      << "USD 0.00";
    QTest::newRow("empty and blank totals count as nothing") << QStringList{"", "   ", "7"} << ""
                                                             << " "
                                                             << "USD 7.00"
                                                             << "USD 7.00";
    // 0.1 + 0.2 is not exactly 0.3 in binary doubles; the expected 0.30 shows that the amounts are
    // added in exact decimals.
    QTest::newRow("cents exact where binary floating point is not")
        << QStringList{"0.1", "0.2"} << "0"
        << "0"
        << "USD 0.30"
        << "USD 0.30";
    // 19.99 × 1.075 = 21.48925, which rounds to 21.49.
    QTest::newRow("tax rounding on the cent") << QStringList{"19.99"} << "0"
                                              << "7.5"
                                              << "USD 19.99"
                                              << "USD 21.49";
    // A 40-digit total keeps every digit, well beyond the roughly 15 to 17 significant digits of a
    // double.
    QTest::newRow("40 digits stay exact")
        << QStringList{"1234567890123456789012345678901234567890"} << "0"
        << "0"
        << "USD 1234567890123456789012345678901234567890.00"
        << "USD 1234567890123456789012345678901234567890.00";
    // 1e309 overflows a double; as a discount it is clamped to 100 %, so the total is zero and not
    // "nan".
    QTest::newRow("a huge discount leaves nothing") << QStringList{"100"} << "1e309"
                                                    << "10"
                                                    << "USD 100.00"
                                                    << "USD 0.00";
    // 1e3 reads as 1000 %: 1 + 10 = 11.
    QTest::newRow("a huge tax stays a number") << QStringList{"1"} << "0"
                                               << "1e3"
                                               << "USD 1.00"
                                               << "USD 11.00";
}

void tst_CreateInvoiceViewModel::totals()
{
    QFETCH(QStringList, lineTotals);
    QFETCH(QString, discount);
    QFETCH(QString, tax);
    QFETCH(QString, subtotal);
    QFETCH(QString, total);

    auto model = make(InvoiceViewType::createInvoice());
    // The lines arrive through the same selection post the item picker uses, not through the list
    // model directly.
    for (const QString &text : lineTotals)
        NotificationService::post(AppNotification::selectedItemService,
                                  QVariant::fromValue(line(text)));
    // Lines whose totals cannot be read are still added; they only count as zero.
    QCOMPARE(model->itemServices()->count(), lineTotals.size());
    model->setDiscount(discount);
    model->setTax(tax);
    QCOMPARE(model->subtotalText(), subtotal);
    QCOMPARE(model->totalText(), total);
    // Guards the overflow rows, where a double result would print as "inf" or "nan".
    QVERIFY(!model->totalText().contains(QLatin1String("inf")));
    QVERIFY(!model->totalText().contains(QLatin1String("nan")));
}

void tst_CreateInvoiceViewModel::totalsFollowLineEdits()
{
    auto model = make(InvoiceViewType::createInvoice());
    // 1e309 is beyond the largest double, so this line's total only works if the editor adds in
    // decimals.
    ItemServiceEntity *first = line(QStringLiteral("1e309"));
    NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(first));
    // A line total beyond any double still prints as digits, never as "inf".
    QVERIFY(model->subtotalText().startsWith(QLatin1String("USD 1000000000")));
    QVERIFY(model->subtotalText().endsWith(QLatin1String(".00")));

    // The spy starts after the first line, so it counts only the changes caused by the edit below.
    QSignalSpy totals(model.get(), &CreateInvoiceViewModel::totalsChanged);
    ItemServiceInput edited = StoreFixture::item(QStringLiteral("Line"));
    edited.currency = Currency::USD;
    edited.total = QStringLiteral("12.5");
    // The store update alone, without any notification post, is expected to refresh the totals.
    m_fixture->store->updateItemService(first, edited);
    QVERIFY(totals.count() >= 1);
    QCOMPARE(model->totalText(), QStringLiteral("USD 12.50"));

    // Five hundred lines of 0.01 add exactly 5.00 to the edited 12.50, which gives 17.50.
    for (int i = 0; i < 500; ++i)
        NotificationService::post(AppNotification::selectedItemService,
                                  QVariant::fromValue(line(QStringLiteral("0.01"))));
    QCOMPARE(model->itemServices()->count(), 501);
    QCOMPARE(model->subtotalText(), QStringLiteral("USD 17.50"));
}

// The total the store keeps is the one the editor shows: rounded to the cent, also where the
// discount and the tax leave parts of a cent. Saved through the chooser and read back after
// a reopen.
void tst_CreateInvoiceViewModel::storedTotalIsRoundedToTheCent_data()
{
    QTest::addColumn<QString>("lineTotal");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");

    // 19.99 × 1.075 leaves a fraction of a cent, so both the shown total and the stored total are
    // 21.49.
    QTest::newRow("tax: 21.48925") << "19.99"
                                   << "0"
                                   << "7.5"
                                   << "USD 21.49" << 21.49;
    // 10.01 less 33 % is 6.7067, which rounds to 6.71.
    QTest::newRow("discount: 6.7067") << "10.01"
                                      << "33"
                                      << "0"
                                      << "USD 6.71" << 6.71;
    // 100.03 less 12.5 % is 87.52625, and with 19 % tax that is 104.1562375, which rounds to
    // 104.16.
    QTest::newRow("discount then tax: 104.1562375") << "100.03"
                                                    << "12.5"
                                                    << "19"
                                                    << "USD 104.16" << 104.16;
    // 0.1 × 1.15 lies exactly on half a cent in decimals and goes up to 0.12.
    QTest::newRow("half a cent rounds up: 0.115") << "0.1"
                                                  << "0"
                                                  << "15"
                                                  << "USD 0.12" << 0.12;
}

void tst_CreateInvoiceViewModel::storedTotalIsRoundedToTheCent()
{
    QFETCH(QString, lineTotal);
    QFETCH(QString, discount);
    QFETCH(QString, tax);
    QFETCH(QString, shown);
    QFETCH(double, stored);

    addProfile();
    auto model = make(InvoiceViewType::createInvoice());
    // A client and a line must be present, otherwise makeChooseTemplateModel returns nothing, as
    // handOver checks.
    NotificationService::post(
        AppNotification::selectedClient,
        QVariant::fromValue(m_fixture->store->createClient(StoreFixture::client("Lumen"))));
    NotificationService::post(AppNotification::selectedItemService,
                              QVariant::fromValue(line(lineTotal)));
    model->setDiscount(discount);
    model->setTax(tax);
    QCOMPARE(model->totalText(), shown);

    // The data handed to the chooser is what the store ends up saving, so its total must already
    // be the rounded one.
    const std::optional<ChooseTemplateInvoiceModel> handed = model->makeChooseTemplateModel();
    QVERIFY(handed);
    QTemporaryDir files;
    {
        // The chooser and its list service sit in their own block, so they are destroyed before
        // the model is released and the store reloads.
        InvoiceDataBaseService lists(m_fixture->store.get());
        ChooseTemplateViewModel chooser(*handed, InvoiceViewType::createInvoice(), &lists,
                                        FileManagerPDFService(files.path()), m_coordinator.get());
        QVERIFY(chooser.saveInvoice());
    }
    // The editor is released before reopen, so nothing from before the reload is still held when
    // the document is fetched again.
    model.reset();
    m_fixture->reopen();
    const QList<InvoiceEntity *> documents = m_fixture->store->fetchInvoices();
    QCOMPARE(documents.size(), 1);
    // The exact double comparison works only because the stored value came from the rounded
    // decimal and not from an unrounded product.
    QCOMPARE(documents.first()->total(), stored);
}

void tst_CreateInvoiceViewModel::numberProposal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typedBeforeAnswer");
    QTest::addColumn<QString>("shownFirst");
    QTest::addColumn<QString>("shownAfter");

    // With invoices "7", " 12 " and "A-3" stored, "1" shows until the store answers, then 13: the
    // blanks around 12 are trimmed, "A-3" is not read as a number, and the estimate "3" does not
    // count for invoices.
    QTest::newRow("new invoice") << "createInvoice"
                                 << ""
                                 << "1"
                                 << "13";
    // A number typed before the answer arrives is not replaced by the proposal.
    QTest::newRow("typed before the answer") << "createInvoice"
                                             << "5"
                                             << "5"
                                             << "5";
    // Only the estimate numbered 3 counts, so the proposal is 4.
    QTest::newRow("new estimate counts estimates only") << "createEstimate"
                                                        << ""
                                                        << "1"
                                                        << "4";
    // The converted estimate's own number 3 shows first; the proposal for invoices (13) then
    // replaces it.
    QTest::newRow("conversion shows the estimate's number first") << "convertEstimateToInvoice"
                                                                  << ""
                                                                  << "3"
                                                                  << "13";
    QTest::newRow("conversion keeps a number typed first") << "convertEstimateToInvoice"
                                                           << "9"
                                                           << "9"
                                                           << "9";
    // Editing keeps the stored number; no proposal replaces it.
    QTest::newRow("editing keeps the number") << "editEstimate"
                                              << ""
                                              << "3"
                                              << "3";
}

void tst_CreateInvoiceViewModel::numberProposal()
{
    QFETCH(QString, kind);
    QFETCH(QString, typedBeforeAnswer);
    QFETCH(QString, shownFirst);
    QFETCH(QString, shownAfter);

    storeDocument(QStringLiteral("7"), true);
    storeDocument(QStringLiteral(" 12 "), true);
    storeDocument(QStringLiteral("A-3"), true);
    InvoiceEntity *estimate = storeDocument(QStringLiteral("3"), false);

    InvoiceViewType type = InvoiceViewType::createInvoice();
    if (kind == QLatin1String("createEstimate"))
        type = InvoiceViewType::createEstimate();
    else if (kind == QLatin1String("convertEstimateToInvoice"))
        type = InvoiceViewType::convertEstimateToInvoice(estimate);
    else if (kind == QLatin1String("editEstimate"))
        type = InvoiceViewType::editEstimate(estimate);

    // Built directly rather than through make, so no queued answer has run before the first
    // comparison.
    CreateInvoiceViewModel model(type, m_fixture->store.get(), m_coordinator.get());
    if (!typedBeforeAnswer.isEmpty())
        model.setInvoiceNumber(typedBeforeAnswer);
    QCOMPARE(model.invoiceNumber(), shownFirst);
    // Runs the queued number proposal.
    QCoreApplication::processEvents();
    QCOMPARE(model.invoiceNumber(), shownAfter);
}

void tst_CreateInvoiceViewModel::loadsStoredDocument()
{
    ClientEntity *client = m_fixture->store->createClient(StoreFixture::client("Harbour"));
    ItemServiceEntity *a = line(QStringLiteral("10"), Currency::EUR, QStringLiteral("A"));
    ItemServiceEntity *b = line(QStringLiteral("5"), Currency::EUR, QStringLiteral("B"));
    InvoiceInput input = StoreFixture::invoice(QStringLiteral("INV-9"), StoreFixture::day(4));
    input.client = client;
    input.itemOrServices = {a, b};
    input.discount = QStringLiteral("10");
    input.tax = QStringLiteral("5");
    // Free text outside ASCII, including a character written with an eight-digit escape that
    // QString stores as a surrogate pair, must load back unchanged.
    input.freeField = QStringLiteral("Paid by transfer \u05e9\u05dc\u05d5\u05dd \U0001F600");
    InvoiceEntity *document = m_fixture->store->createInvoice(input);

    auto model = make(InvoiceViewType::editInvoice(document));
    // An edited document keeps its stored id, so saving will update it instead of creating a new
    // one.
    QCOMPARE(model->invoiceId(), std::optional<QUuid>(document->id()));
    QCOMPARE(model->invoiceNumber(), QStringLiteral("INV-9"));
    QCOMPARE(model->currencyCode(), QStringLiteral("EUR"));
    QCOMPARE(model->invoiceDate(), StoreFixture::day(4));
    // The test expects the due date the fixture stored, fourteen days after the invoice date.
    QCOMPARE(model->dueDate(), StoreFixture::day(4).addDays(14));
    QCOMPARE(model->client(), client);
    QCOMPARE(model->itemServices()->count(), 2);
    QCOMPARE(model->discount(), QStringLiteral("10"));
    QCOMPARE(model->tax(), QStringLiteral("5"));
    QCOMPARE(model->freeField(), input.freeField);
    QCOMPARE(model->pdfPath(), std::optional<QUrl>(input.pdfFilePath));
    // 14.175 lies exactly on half a cent and is shown as 14.18.
    QCOMPARE(model->totalText(), QStringLiteral("EUR 14.18")); // 15 - 1.5 = 13.5, + 0.675
}

void tst_CreateInvoiceViewModel::loadsAbsentFieldsWithDefaults()
{
    InvoiceEntity *document = storeDocument(QStringLiteral("1"), true);
    const QUuid id = document->id();
    // Raw SQL leaves columns NULL and puts in a currency code that is not in the list, a state the
    // store API does not produce; reopen makes the store read it back.
    m_fixture->sideExec(QStringLiteral(
        "UPDATE invoice SET invoice_number = NULL, currency = 'XYZ', discount = NULL,"
        " tax = NULL, free_field = NULL, invoice_date = NULL, due_date = NULL,"
        " pdf_file_path = NULL"));
    m_fixture->reopen();
    // The old pointer is dropped after the reload, and the document is found again by its id.
    document = nullptr;
    for (InvoiceEntity *each : m_fixture->store->fetchInvoices())
        if (each->id() == id)
            document = each;
    QVERIFY(document);

    // One second of margin; both dates are expected to default to the current time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto model = make(InvoiceViewType::editInvoice(document));
    // With no stored number the editor is expected to show "1".
    QCOMPARE(model->invoiceNumber(), QStringLiteral("1"));
    // The code "XYZ" is not a listed currency, so the editor falls back to USD.
    QCOMPARE(model->currencyCode(), QStringLiteral("USD"));
    QCOMPARE(model->discount(), QStringLiteral("0"));
    QCOMPARE(model->tax(), QStringLiteral("0"));
    // A NULL free field gets the default closing sentence and not an empty text.
    QCOMPARE(model->freeField(), QStringLiteral("Thank you for your business."));
    QVERIFY(model->invoiceDate() >= before);
    QVERIFY(model->dueDate() >= before);
    QCOMPARE(model->pdfPath(), std::nullopt);
    QCOMPARE(model->client(), nullptr);
}

void tst_CreateInvoiceViewModel::loadingKeepsLinesOfAnotherCurrency()
{
    ItemServiceEntity *usd = line(QStringLiteral("4"), Currency::USD);
    ItemServiceEntity *eur = line(QStringLiteral("6"), Currency::EUR);
    InvoiceEntity *document = storeDocument(QStringLiteral("2"), true, {usd, eur});
    auto model = make(InvoiceViewType::editInvoice(document));
    // Loading does not filter by currency: the EUR line stays next to the USD one.
    QCOMPARE(model->itemServices()->count(), 2);
    // A later change of the currency filters.
    model->setCurrencyCode(QStringLiteral("USD"));
    // Only an explicit currency change drops the lines of another currency.
    QCOMPARE(model->itemServices()->items(), QList<ItemServiceEntity *>{usd});
}

void tst_CreateInvoiceViewModel::notifications()
{
    auto model = make(InvoiceViewType::createInvoice());
    // The lines are inserted, replaced in place and removed below: each change is told to the
    // list that shows them as Qt's item views expect it.
    QAbstractItemModelTester linesTester(model->itemServices(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    // From here on, the tester checks every insert, change and remove signal of the line list
    // against the rules of the Qt model.
    ClientEntity *client = m_fixture->store->createClient(StoreFixture::client("Lumen"));
    NotificationService::post(AppNotification::selectedClient, QVariant::fromValue(client));
    QCOMPARE(model->client(), client);

    ItemServiceEntity *a = line(QStringLiteral("1"));
    ItemServiceEntity *b = line(QStringLiteral("2"));
    ItemServiceEntity *c = line(QStringLiteral("3"));
    // a and b are posted twice; repeats are ignored, and the order of the first selections is
    // kept.
    for (ItemServiceEntity *each : {a, b, a, c, b})
        NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(each));
    QCOMPARE(model->itemServices()->items(), (QList<ItemServiceEntity *>{a, b, c}));

    // An edit that keeps the currency replaces the line in place; another currency drops it.
    ItemServiceInput keep = StoreFixture::item(QStringLiteral("B2"));
    keep.currency = Currency::USD;
    keep.total = QStringLiteral("20");
    // The entity is changed in the store first; the post then tells the editor, which keeps b at
    // its row: 1 + 20 + 3 = 24.
    m_fixture->store->updateItemService(b, keep);
    NotificationService::post(AppNotification::updateItemsServices, QVariant::fromValue(b));
    QCOMPARE(model->itemServices()->items(), (QList<ItemServiceEntity *>{a, b, c}));
    QCOMPARE(model->subtotalText(), QStringLiteral("USD 24.00"));

    ItemServiceInput move = StoreFixture::item(QStringLiteral("A2"));
    move.currency = Currency::EUR;
    // a now has EUR while the document uses USD, so the update post removes a from the list.
    m_fixture->store->updateItemService(a, move);
    NotificationService::post(AppNotification::updateItemsServices, QVariant::fromValue(a));
    QCOMPARE(model->itemServices()->items(), (QList<ItemServiceEntity *>{b, c}));

    // A line that is not in the document: nothing.
    NotificationService::post(AppNotification::updateItemsServices,
                              QVariant::fromValue(line(QStringLiteral("9"))));
    QCOMPARE(model->itemServices()->count(), 2);

    // Deleting from the store and posting the delete removes c from the document's lines.
    m_fixture->store->deleteItemService(c);
    NotificationService::post(AppNotification::deleteItemService, QVariant::fromValue(c));
    QCOMPARE(model->itemServices()->items(), (QList<ItemServiceEntity *>{b}));

    // No profile existed when the editor was built, so its profile is empty until the post below.
    QVERIFY(!model->bussinesProfile());
    addProfile();
    BusinessProfileEntity *profile = m_fixture->store->fetchBusinessProfile();
    // The notification name is written exactly as the enum spells it.
    NotificationService::post(AppNotification::cretaeOrUpdateBusinessProfile,
                              QVariant::fromValue(profile));
    QCOMPARE(model->bussinesProfile(), profile);
}

void tst_CreateInvoiceViewModel::ignoresForeignObjects()
{
    auto model = make(InvoiceViewType::createInvoice());
    ClientEntity *client = m_fixture->store->createClient(StoreFixture::client("Lumen"));
    ItemServiceEntity *item = line(QStringLiteral("1"));
    // Each post carries an empty variant, an entity of the wrong kind, a plain value or an id,
    // where the handler expects an entity.
    const QList<std::pair<AppNotification, QVariant>> posts = {
        {AppNotification::selectedClient, QVariant()},
        {AppNotification::selectedClient, QVariant::fromValue(item)},
        {AppNotification::selectedClient, QVariant(QStringLiteral("Lumen"))},
        {AppNotification::selectedItemService, QVariant::fromValue(client)},
        {AppNotification::selectedItemService, QVariant(true)},
        {AppNotification::updateItemsServices, QVariant()},
        {AppNotification::deleteItemService, QVariant::fromValue(client->id())},
        {AppNotification::cretaeOrUpdateBusinessProfile, QVariant::fromValue(client)},
    };
    for (const auto &[name, object] : posts)
        NotificationService::post(name, object);
    // None of these posts changes the client, the lines or the profile.
    QCOMPARE(model->client(), nullptr);
    QCOMPARE(model->itemServices()->count(), 0);
    QCOMPARE(model->bussinesProfile(), nullptr);
}

void tst_CreateInvoiceViewModel::handlersEndWithTheModel()
{
    auto model = make(InvoiceViewType::createInvoice());
    // The editor is destroyed first, so the posts below reach no handler of it.
    model.reset();
    // Nothing is left to answer: no crash, no effect.
    NotificationService::post(AppNotification::selectedItemService,
                              QVariant::fromValue(line(QStringLiteral("1"))));
    NotificationService::post(
        AppNotification::selectedClient,
        QVariant::fromValue(m_fixture->store->createClient(StoreFixture::client("Late"))));
}

void tst_CreateInvoiceViewModel::currencyFilter()
{
    auto model = make(InvoiceViewType::createInvoice());
    ItemServiceEntity *usd = line(QStringLiteral("1"), Currency::USD);
    ItemServiceEntity *eur = line(QStringLiteral("2"), Currency::EUR);
    ItemServiceEntity *eur2 = line(QStringLiteral("3"), Currency::EUR);
    // A line without a currency text.
    ItemServiceEntity *none = line(QStringLiteral("4"), Currency::EUR, QStringLiteral("None"));
    // The ids are kept because reopen replaces the entities; the lines are found again by id
    // afterwards.
    const QUuid ids[] = {usd->id(), eur->id(), eur2->id(), none->id()};
    model.reset();
    // Raw SQL clears the currency of the line named "None", since the store API always stores one.
    m_fixture->sideExec(
        QStringLiteral("UPDATE item_service SET currency = NULL WHERE name = 'None'"));
    m_fixture->reopen();
    const auto find = [this](const QUuid &id) {
        for (ItemServiceEntity *each : m_fixture->store->fetchItemServices())
            if (each->id() == id)
                return each;
        return static_cast<ItemServiceEntity *>(nullptr);
    };
    usd = find(ids[0]);
    eur = find(ids[1]);
    eur2 = find(ids[2]);
    none = find(ids[3]);
    QVERIFY(usd && eur && eur2 && none);
    // After the reload, this line really has no currency.
    QVERIFY(!none->currency());

    // Built without make, because the tests below only need the posted lines and not the
    // asynchronous answers.
    model = std::make_unique<CreateInvoiceViewModel>(InvoiceViewType::createInvoice(),
                                                     m_fixture->store.get(), m_coordinator.get());
    // The posting order mixes currencies and the line without one.
    for (ItemServiceEntity *each : {eur, usd, none, eur2})
        NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(each));
    // The spy starts after the posts, so it counts only the currency changes below.
    QSignalSpy changed(model.get(), &CreateInvoiceViewModel::currencyChanged);
    model->setCurrencyCode(QStringLiteral("EUR"));
    // The USD line and the line without a currency are both dropped; the EUR lines keep their
    // relative order.
    QCOMPARE(model->itemServices()->items(), (QList<ItemServiceEntity *>{eur, eur2}));
    model->setCurrencyCode(QStringLiteral("EUR"));
    model->setCurrencyCode(QStringLiteral("eur")); // not a code of the list
    // The repeated "EUR" and the lowercase "eur", which is not in the list, emit no signal; only
    // the first change counts.
    QCOMPARE(changed.count(), 1);
    model->setCurrencyCode(QStringLiteral("USD"));
    QCOMPARE(model->itemServices()->count(), 0); // removed lines do not come back
    // With no lines left, the total is printed in the new currency code.
    QCOMPARE(model->totalText(), QStringLiteral("USD 0.00"));
}

void tst_CreateInvoiceViewModel::removeLineByRow()
{
    auto model = make(InvoiceViewType::createInvoice());
    QAbstractItemModelTester linesTester(model->itemServices(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    ItemServiceEntity *a = line(QStringLiteral("1"));
    ItemServiceEntity *b = line(QStringLiteral("2"));
    for (ItemServiceEntity *each : {a, b})
        NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(each));
    // Removes by row index in the document's list: row 0 is a.
    model->removeLine(0);
    QCOMPARE(model->itemServices()->items(), QList<ItemServiceEntity *>{b});
    model->removeLine(5); // out of range: nothing
    QCOMPARE(model->itemServices()->count(), 1);
    // Removing a line from the document does not delete it from the store.
    QVERIFY(m_fixture->store->fetchItemServices().contains(a)); // the catalogue keeps it
}

void tst_CreateInvoiceViewModel::validation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("dueDayOffset"); // due date minus invoice date, in days
    QTest::addColumn<QString>("owner");    // "-" for no profile
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<QStringList>("lineTotals");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("error"); // empty when the chooser opens

    // The expected messages, compared exactly as the banner shows them.
    const QString due = QStringLiteral("The due date must be the same or later than the invoice "
                                       "date.");
    const QString profile = QStringLiteral("Please complete your business profile by providing "
                                           "both your name and email address.");
    const QString client = QStringLiteral("Please select a client before creating the invoice.");
    const QString items = QString::fromUtf8("No items added. To create an invoice, please "
                                            "\u0441lick the \u201cAdd item & service\u201d "
                                            "button and fill in the item details.");
    const QString tooLarge = QStringLiteral("The total is too large to be kept to the cent. "
                                            "Please check the amounts.");
    const QStringList one{"10"};
    const QString mail = QStringLiteral("mira@example.com");

    // The checks run in a fixed order: due date (invoices only), profile, client, lines, then
    // total size; each row below fails exactly one of them, or the earliest of several.
    QTest::newRow("all passes") << "createInvoice" << 0 << "Mira" << mail << true << one << "0"
                                << "";
    // This row fails every check, but only the due date message is shown, because that check comes
    // first.
    QTest::newRow("due date first, before everything")
        << "createInvoice" << -1 << "-"
        << "-" << false << QStringList() << "0" << due;
    QTest::newRow("edited invoice checks the due date")
        << "editInvoice" << -1 << "Mira" << mail << true << one << "0" << due;
    // Estimates and conversions accept a due date before the invoice date.
    QTest::newRow("estimates skip the due date")
        << "createEstimate" << -1 << "Mira" << mail << true << one << "0"
        << "";
    QTest::newRow("conversions skip the due date")
        << "convertEstimateToInvoice" << -3 << "Mira" << mail << true << one << "0"
        << "";
    // A missing profile and a profile with an empty owner or e-mail give the same message.
    QTest::newRow("no profile") << "createInvoice" << 1 << "-"
                                << "-" << false << one << "0" << profile;
    QTest::newRow("empty owner name")
        << "createInvoice" << 1 << "" << mail << true << one << "0" << profile;
    QTest::newRow("empty e-mail") << "createInvoice" << 1 << "Mira"
                                  << "" << true << one << "0" << profile;
    QTest::newRow("empty owner and e-mail") << "createEstimate" << 0 << ""
                                            << "" << true << one << "0" << profile;
    // A blank text is not trimmed, so it counts as filled.
    QTest::newRow("a blank e-mail counts as filled") << "createInvoice" << 1 << "Mira"
                                                     << " " << true << one << "0"
                                                     << "";
    QTest::newRow("a blank owner counts as filled")
        << "createInvoice" << 1 << " " << mail << true << one << "0"
        << "";
    // With no client and no lines, the client message wins.
    QTest::newRow("no client before no items")
        << "createEstimate" << 0 << "Mira" << mail << false << QStringList() << "0" << client;
    QTest::newRow("no items") << "createInvoice" << 0 << "Mira" << mail << true << QStringList()
                              << "0" << items;
    // The limit is twelve digits before the decimal point.
    QTest::newRow("12 digits before the point still fit")
        << "createInvoice" << 0 << "Mira" << mail << true << QStringList{"999999999999.99"} << "0"
        << "";
    QTest::newRow("13 digits before the point are refused")
        << "createInvoice" << 0 << "Mira" << mail << true << QStringList{"1000000000000"} << "0"
        << tooLarge;
    // 999999999999 with 10 % tax is 1099999999998.9, which has thirteen digits.
    QTest::newRow("a tax that pushes the total over is refused")
        << "createInvoice" << 0 << "Mira" << mail << true << QStringList{"999999999999"} << "10"
        << tooLarge;
    QTest::newRow("1e309 is refused") << "createInvoice" << 0 << "Mira" << mail << true
                                      << QStringList{"1e309"} << "0" << tooLarge;
    // Refused although a negative subtotal leaves a total of zero, so the size check also looks at
    // the subtotal.
    QTest::newRow("a huge negative subtotal is refused")
        << "createInvoice" << 0 << "Mira" << mail << true << QStringList{"-1e20"} << "0"
        << tooLarge;
}

void tst_CreateInvoiceViewModel::validation()
{
    QFETCH(QString, kind);
    QFETCH(int, dueDayOffset);
    QFETCH(QString, owner);
    QFETCH(QString, email);
    QFETCH(bool, withClient);
    QFETCH(QStringList, lineTotals);
    QFETCH(QString, tax);
    QFETCH(QString, error);

    // "-" means that no profile is stored at all.
    if (owner != QLatin1String("-"))
        addProfile(owner, email);
    // An estimate is stored in every row, so the conversion row has one to convert.
    InvoiceEntity *estimate = storeDocument(QStringLiteral("3"), false);
    InvoiceViewType type = InvoiceViewType::createInvoice();
    if (kind == QLatin1String("createEstimate"))
        type = InvoiceViewType::createEstimate();
    else if (kind == QLatin1String("editInvoice"))
        type = InvoiceViewType::editInvoice(storeDocument(QStringLiteral("8"), true));
    else if (kind == QLatin1String("convertEstimateToInvoice"))
        type = InvoiceViewType::convertEstimateToInvoice(estimate);
    auto model = make(type);
    // Clears any lines the view type loaded and fixes the currency to USD, so only this row's
    // posted lines count.
    model->itemServices()->assign({});
    model->setCurrencyCode(QStringLiteral("USD"));
    if (withClient)
        NotificationService::post(
            AppNotification::selectedClient,
            QVariant::fromValue(m_fixture->store->createClient(StoreFixture::client("Lumen"))));
    for (const QString &text : lineTotals)
        NotificationService::post(AppNotification::selectedItemService,
                                  QVariant::fromValue(line(text)));
    // The same calendar day passes whatever the hours; the day before fails.
    const QDateTime invoiceDate(QDate(2025, 3, 10), QTime(23, 30));
    model->setInvoiceDate(invoiceDate);
    model->setDueDate(dueDayOffset == 0 ? QDateTime(QDate(2025, 3, 10), QTime(0, 5))
                                        : invoiceDate.addDays(dueDayOffset));
    model->setTax(tax);

    // The path is captured before validating, so a failure can be shown to navigate nowhere.
    const QStringList before = m_coordinator->pathIds();
    const bool opened = model->validateAndContinue();
    QCOMPARE(opened, error.isEmpty());
    QCOMPARE(model->shouldShowErrorView(), !error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(model->errorText(), error);
        QCOMPARE(m_coordinator->pathIds(), before);
    } else {
        QCOMPARE(m_coordinator->pathIds().last(), QStringLiteral("ChooseTemplateView"));
    }
}

void tst_CreateInvoiceViewModel::bannerHidesTwoSecondsAfterEachFailure()
{
    auto model = make(InvoiceViewType::createInvoice());
    QVERIFY(!model->shouldShowErrorView());
    // Before any failure the banner is hidden, yet the error text already holds the message for a
    // document without lines.
    QVERIFY(model->errorText().startsWith(QStringLiteral("No items added.")));
    // A short banner time keeps the waits in this test brief.
    model->setErrorBannerMs(200);
    QVERIFY(!model->validateAndContinue()); // no profile
    QVERIFY(model->shouldShowErrorView());
    // The second failure's banner would stay a minute: the first one's hide still runs, a
    // later failure does not prolong it.
    model->setErrorBannerMs(60000);
    // The profile is stored and posted, so the next failure moves on to the missing client.
    addProfile();
    NotificationService::post(AppNotification::cretaeOrUpdateBusinessProfile,
                              QVariant::fromValue(m_fixture->store->fetchBusinessProfile()));
    QVERIFY(!model->validateAndContinue()); // no client
    QCOMPARE(model->errorText(),
             QStringLiteral("Please select a client before creating the invoice."));
    QVERIFY(model->shouldShowErrorView());
    // QTRY polls while running the event loop; the banner hides only because the 200 ms timer from
    // the first failure still fires.
    QTRY_VERIFY_WITH_TIMEOUT(!model->shouldShowErrorView(), 10000);

    // Each failure shows the banner again and hides it by itself.
    model->setErrorBannerMs(200);
    QVERIFY(!model->validateAndContinue());
    QVERIFY(model->shouldShowErrorView());
    QTRY_VERIFY_WITH_TIMEOUT(!model->shouldShowErrorView(), 10000);
}

void tst_CreateInvoiceViewModel::handOver()
{
    // The profile is stored before the editor is built, so the editor's first profile read already
    // finds it.
    addProfile();
    ClientEntity *client = m_fixture->store->createClient(StoreFixture::client("Lumen"));
    auto model = make(InvoiceViewType::createInvoice());
    // Without a client and lines, there is nothing to hand over.
    QCOMPARE(model->makeChooseTemplateModel(), std::nullopt);
    NotificationService::post(AppNotification::selectedClient, QVariant::fromValue(client));
    ItemServiceEntity *a = line(QStringLiteral("100"));
    NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(a));
    model->setInvoiceNumber(QStringLiteral(" 42 "));
    model->setDiscount(QStringLiteral("10"));
    model->setTax(QStringLiteral("20"));

    // Two calls on a new document produce different ids, so each hand-over describes a document of
    // its own.
    const std::optional<ChooseTemplateInvoiceModel> first = model->makeChooseTemplateModel();
    const std::optional<ChooseTemplateInvoiceModel> second = model->makeChooseTemplateModel();
    QVERIFY(first && second);
    QVERIFY(first->id != second->id);
    QCOMPARE(first->client, client);
    // The number is handed over as typed, blanks included.
    QCOMPARE(first->number, QStringLiteral(" 42 "));
    QCOMPARE(first->currency, QStringLiteral("USD"));
    QCOMPARE(first->discount, QStringLiteral("10"));
    // 100 less 10 % is 90, and 20 % tax on that gives 108.
    QCOMPARE(first->subtotal, 100.0);
    QCOMPARE(first->total, 108.0);
    QCOMPARE(first->itemOrServices, QList<ItemServiceEntity *>{a});
    QCOMPARE(first->pdfPath, std::nullopt);

    // A successful validation pushes exactly one screen, the template chooser.
    QVERIFY(model->validateAndContinue());
    QCOMPARE(m_coordinator->pathIds(), QStringList{QStringLiteral("ChooseTemplateView")});

    // An edited document hands over its own id and file.
    InvoiceEntity *stored = storeDocument(QStringLiteral("5"), true, {a});
    auto edit = make(InvoiceViewType::editInvoice(stored));
    NotificationService::post(AppNotification::selectedClient, QVariant::fromValue(client));
    QCOMPARE(edit->makeChooseTemplateModel()->id, stored->id());
    QCOMPARE(edit->makeChooseTemplateModel()->pdfPath, stored->pdfFilePath());

    // A client deleted after it was chosen no longer counts.
    m_fixture->store->deleteClient(client);
    QVERIFY(!edit->validateAndContinue());
    QCOMPARE(edit->errorText(),
             QStringLiteral("Please select a client before creating the invoice."));
}

void tst_CreateInvoiceViewModel::unreadablePercentagesAreRefused_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("error");          // empty when the chooser opens
    // For the passing rows, the discount and tax texts as the chooser receives them.
    QTest::addColumn<QStringList>("handedOver"); // discount and tax as the chooser gets them

    const QString discount = QStringLiteral("The discount could not be read as a number. "
                                            "Please enter it in digits, such as 10 or 7.5.");
    const QString tax = QStringLiteral("The tax could not be read as a number. Please enter it "
                                       "in digits, such as 5 or 7.5.");
    // Percent signs and the blank before one are dropped, so the chooser gets "10" and "5".
    QTest::newRow("percent signs") << "10%"
                                   << "5 %"
                                   << "" << QStringList{"10", "5"};
    // Empty and blank texts are handed over unchanged and count as 0.
    QTest::newRow("empty and blank count as 0") << ""
                                                << " "
                                                << "" << QStringList{"", " "};
    // A word, a doubled percent sign or a currency sign cannot be read, and each gives the message
    // for its own field.
    QTest::newRow("discount in words") << "ten"
                                       << "5" << discount << QStringList();
    QTest::newRow("discount marked twice") << "10%%"
                                           << "5" << discount << QStringList();
    QTest::newRow("tax in a currency") << "10"
                                       << "$5" << tax << QStringList();
}

// The discount and the tax are read as the owner types them; one that still cannot be read
// stops the editor with its banner instead of being left out of the total.
void tst_CreateInvoiceViewModel::unreadablePercentagesAreRefused()
{
    QFETCH(QString, discount);
    QFETCH(QString, tax);
    QFETCH(QString, error);
    QFETCH(QStringList, handedOver);

    addProfile();
    auto model = make(InvoiceViewType::createInvoice());
    NotificationService::post(
        AppNotification::selectedClient,
        QVariant::fromValue(m_fixture->store->createClient(StoreFixture::client("Lumen"))));
    NotificationService::post(AppNotification::selectedItemService,
                              QVariant::fromValue(line(QStringLiteral("25"))));
    // The totals test shows an unreadable discount counted as zero in the shown total; here the
    // same text must stop validation instead.
    model->setDiscount(discount);
    model->setTax(tax);

    QCOMPARE(model->validateAndContinue(), error.isEmpty());
    QCOMPARE(model->shouldShowErrorView(), !error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(model->errorText(), error);
        QVERIFY(m_coordinator->pathIds().isEmpty());
        // On refusal, both fields keep exactly the text the owner typed.
        QCOMPARE(model->discount(), discount);
        QCOMPARE(model->tax(), tax);
        return;
    }
    QCOMPARE(m_coordinator->pathIds(), QStringList{QStringLiteral("ChooseTemplateView")});
    const std::optional<ChooseTemplateInvoiceModel> handed = model->makeChooseTemplateModel();
    QVERIFY(handed);
    // The cleaned texts are what the chooser receives; the editor's own fields are not compared
    // here.
    QCOMPARE((QStringList{handed->discount, handed->tax}), handedOver);
}

// Creates the application object that the event loop, the timers and the signal spies need, and
// runs every test slot.
QTEST_MAIN(tst_CreateInvoiceViewModel)
#include "tst_createinvoiceviewmodel.moc"
