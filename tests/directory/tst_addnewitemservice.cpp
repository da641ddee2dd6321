/*
 * Tests AddNewItemServiceViewModel, the form that creates, edits and deletes an item or service
 * line in the catalogue store. The amount arithmetic is checked through calculateTotal() and
 * CatalogueFormRules with no store at all. The other tests run a form over a StoreFixture with a
 * Coordinator holding the list and the form, so leaving the form shows as the path dropping to one
 * screen. Effects are observed three ways: the store's own fetch, the fixture's direct table
 * counts, and a BusRecorder of notifications created after setup, so only the form's own posts are
 * counted. Store refusals are forced with SQL triggers.
 */
#include "AddNewItemServiceViewModel.h"
#include "CatalogueFormRules.h"
#include "CatalogueTestSupport.h"

#include <QSignalSpy>

using namespace CatalogueTest;
using ViewState = AddNewItemServiceViewModel::ViewState;

class TestAddNewItemService : public QObject
{
    Q_OBJECT

private:
    // Sets the five amount fields in a fixed order and leaves the name alone.
    static void fill(AddNewItemServiceViewModel &form, const QString &price,
                     const QString &quantity, DiscountType type, const QString &discount,
                     const QString &tax)
    {
        form.setPrice(price);
        form.setQuantity(quantity);
        form.setDiscountType(type);
        form.setDiscount(discount);
        form.setTax(tax);
    }

    // A form over the fixture store, with the list and the form on the path.
    struct Form
    {
        // The model receives coordinator's address; the two screens are pushed afterwards, so the
        // form's screen sits on top of the list.
        Form(StoreFixture &f, SegmentOfferType offer, ViewState state)
            : model(offer, state, f.store.get(), &coordinator)
        {
            pushScreens(coordinator, {QStringLiteral("ItemsServicesListView"),
                                      QStringLiteral("AddNewItemServiceView")});
        }
        // A depth of 1 means the form's screen was popped and only the list remains.
        bool left() const { return coordinator.depth() == 1; }

        // Must stay declared before model: members are built in declaration order, and the model
        // takes this one's address.
        Coordinator coordinator;
        AddNewItemServiceViewModel model;
    };

private slots:
    // Total = price × quantity, less the discount (a percentage of that amount, a flat amount, or
    // nothing), plus tax as a percentage of the result, rounded half away from zero to two places.
    // fits says whether the total keeps to 12 digits before the point.
    void lineTotal_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<DiscountType>("type");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("fits");

        const auto none = DiscountType::none;
        const auto pct = DiscountType::percentage;
        const auto flat = DiscountType::flatAmount;
        // 2 × 3 = 6, less 10% is 5.40, plus 20% is 6.48.
        QTest::newRow("percentage and tax") << "2"
                                            << "3" << pct << "10"
                                            << "20"
                                            << "6.48" << true;
        // 1,5 reads as 1.5: 4.5, less 10% is 4.05, plus 5% is 4.2525, which rounds to 4.25.
        QTest::newRow("comma point") << "1,5"
                                     << "3" << pct << "10"
                                     << "5"
                                     << "4.25" << true;
        // A flat 8 exceeds the subtotal of 5, and nothing holds the total at zero: -3, plus 10%,
        // is -3.30.
        QTest::newRow("flat above subtotal") << "5"
                                             << "1" << flat << "8"
                                             << "10"
                                             << "-3.30" << true;
        // Halves round up, so 0.125 gives 0.13; the next row shows the mirror image below zero.
        QTest::newRow("half up") << "0,125"
                                 << "1" << none << "0"
                                 << "0"
                                 << "0.13" << true;
        QTest::newRow("half away from zero below 0") << "-0.125"
                                                     << "1" << none << "0"
                                                     << "0"
                                                     << "-0.13" << true;
        QTest::newRow("blanks around and inside") << " 4 ,5 "
                                                  << "2" << none << "0"
                                                  << "0"
                                                  << "9.00" << true;
        QTest::newRow("none ignores the discount") << "10"
                                                   << "2" << none << "50"
                                                   << "0"
                                                   << "20.00" << true;
        QTest::newRow("negative discount adds") << "10"
                                                << "1" << pct << "-10"
                                                << "0"
                                                << "11.00" << true;
        QTest::newRow("negative tax") << "10"
                                      << "1" << none << "0"
                                      << "-10"
                                      << "9.00" << true;
        // When both marks appear, the last one is taken as the decimal mark: 1,234.56 here, and
        // 1.234,56 × 2 = 2469.12 in the next row.
        QTest::newRow("comma groups, point decimal") << "1,234.56"
                                                     << "1" << none << "0"
                                                     << "0"
                                                     << "1234.56" << true;
        QTest::newRow("point groups, comma decimal") << "1.234,56"
                                                     << "2" << none << "0"
                                                     << "0"
                                                     << "2469.12" << true;
        // Currency signs and codes are ignored, so 12 less a flat 2 is 10.
        QTest::newRow("currency sign and code")
            << QString::fromUtf8("12 \u20ac") << "1" << flat << "USD 2"
            << "0"
            << "10.00" << true;
        // $100 less 10% is 90, plus 5% is 94.50; a percent sign is accepted on the percentage
        // fields.
        QTest::newRow("percent signs") << "$100"
                                       << "1" << pct << "10%"
                                       << "5 %"
                                       << "94.50" << true;
        // Unreadable text counts as 0 in the shown total, although submit refuses it (see
        // unreadableAmountsAreRefused).
        QTest::newRow("letters count as 0") << "abc"
                                            << "3" << none << "0"
                                            << "0"
                                            << "0.00" << true;
        QTest::newRow("trailing letters count as 0") << "12abc"
                                                     << "1" << none << "0"
                                                     << "0"
                                                     << "0.00" << true;
        QTest::newRow("empty price") << ""
                                     << "3" << none << "0"
                                     << "0"
                                     << "0.00" << true;
        QTest::newRow("empty quantity") << "7"
                                        << "" << none << "0"
                                        << "0"
                                        << "0.00" << true;
        QTest::newRow("negative price") << "-1"
                                        << "1" << none << "0"
                                        << "0"
                                        << "-1.00" << true;
        QTest::newRow("exponent") << "1.5e3"
                                  << "1" << none << "0"
                                  << "0"
                                  << "1500.00" << true;
        // 0.1 × 3 must give exactly 0.30, and 1.005 must round to 1.01, where a double holds
        // slightly less than 1.005; the arithmetic is decimal.
        QTest::newRow("no binary rounding") << "0.1"
                                            << "3" << none << "0"
                                            << "0"
                                            << "0.30" << true;
        QTest::newRow("many places, exact") << "1.005"
                                            << "1" << none << "0"
                                            << "0"
                                            << "1.01" << true;
        // The limit is 12 digits before the point: 999999999999.99 fits, 1000000000000 does not.
        QTest::newRow("12 digits before the point") << "999999999999.99"
                                                    << "1" << none << "0"
                                                    << "0"
                                                    << "999999999999.99" << true;
        QTest::newRow("13 digits before the point") << "1000000000000"
                                                    << "1" << none << "0"
                                                    << "0"
                                                    << "1000000000000.00" << false;
        // Rounding alone can cross the limit: -999999999999.995 rounds away from zero to a
        // 13-digit total.
        QTest::newRow("rounds up to 13 digits") << "-999999999999.995"
                                                << "1" << none << "0"
                                                << "0"
                                                << "-1000000000000.00" << false;
        // Tax can cross it too: 999999999999 plus 10% is 1099999999998.90.
        QTest::newRow("tax carries it over") << "999999999999"
                                             << "1" << none << "0"
                                             << "10"
                                             << "1099999999998.90" << false;
        // Long inputs are kept exactly instead of being squeezed into a double: 40 nines come back
        // digit for digit, and 1e309 expands to a 1 followed by 309 zeros.
        QTest::newRow("40 digits") << QString(40, u'9') << "1" << none << "0"
                                   << "0" << QString(40, u'9') + ".00" << false;
        QTest::newRow("beyond the double range") << "1e309"
                                                 << "1" << none << "0"
                                                 << "0"
                                                 << "1" + QString(309, u'0') + ".00" << false;
    }

    void lineTotal()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(DiscountType, type);
        QFETCH(QString, discount);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        QFETCH(bool, fits);

        // No store and no coordinator: computing a total touches neither.
        AddNewItemServiceViewModel form(SegmentOfferType::items, ViewState::initial(), nullptr,
                                        nullptr);
        fill(form, price, quantity, type, discount, tax);
        QCOMPARE(form.calculateTotal(), total);
        // The same inputs go straight to CatalogueFormRules; fitsDocumentTotal decides the fits
        // column.
        QCOMPARE(CatalogueFormRules::fitsDocumentTotal(
                     CatalogueFormRules::lineTotal(price, quantity, type, discount, tax)),
                 fits);
    }

    void texts_data()
    {
        QTest::addColumn<SegmentOfferType>("offer");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("texts");

        // The order is name field, title, button, first and second subtitle, delete alert title;
        // editing changes only the title and the button.
        QTest::newRow("new item") << SegmentOfferType::items << false
                                  << QStringList{"Item name", "Add item",   "Add new item",
                                                 "Item info", "Item price", "Delete item"};
        QTest::newRow("edited item") << SegmentOfferType::items << true
                                     << QStringList{"Item name", "Edit item",  "Save",
                                                    "Item info", "Item price", "Delete item"};
        QTest::newRow("new service")
            << SegmentOfferType::services << false
            << QStringList{"Service name", "Add service",   "Add new service",
                           "Service info", "Service price", "Delete service"};
        QTest::newRow("edited service")
            << SegmentOfferType::services << true
            << QStringList{"Service name", "Edit service",  "Save",
                           "Service info", "Service price", "Delete service"};
    }

    // A new form starts empty in USD with quantity 1 and no discount or tax; the texts
    // follow the kind and the state.
    void texts()
    {
        QFETCH(SegmentOfferType, offer);
        QFETCH(bool, editing);
        QFETCH(QStringList, texts);

        StoreFixture f;
        // A EUR line exists for the editing rows to edit; the new-form rows still start in USD.
        ItemServiceEntity *stored = f.store->createItemService(line("Desk", true, Currency::EUR));
        AddNewItemServiceViewModel form(offer,
                                        editing ? ViewState::editing(stored) : ViewState::initial(),
                                        f.store.get(), nullptr);
        QCOMPARE((QStringList{form.nameFieldTitle(), form.title(), form.buttonTitle(),
                              form.subtitle1(), form.subtitle2(), form.deleteAlertTitle()}),
                 texts);
        const QString kind = offer == SegmentOfferType::items ? "item" : "service";
        QCOMPARE(form.alertLeavewithoutSavingMessage(),
                 "If you close this " + kind + ", all changes will be lost.");
        QCOMPARE(form.deleteAlertMassage(), "Are you sure you want to delete this " + kind + "?");
        // Defaults of a new form: empty name and price, quantity 1, discount and tax 0, no
        // discount type, USD, and a total of 0.00.
        if (!editing) {
            QCOMPARE(form.name(), QString());
            QCOMPARE(form.price(), QString());
            QCOMPARE(form.quantity(), "1");
            QCOMPARE(form.discount(), "0");
            QCOMPARE(form.tax(), "0");
            QCOMPARE(form.discountType(), DiscountType::none);
            QCOMPARE(form.currency(), Currency::USD);
            QCOMPARE(form.calculateTotal(), "0.00");
        }
    }

    // plant is an SQL SET clause applied to the table directly, behind the store.
    void loadEntity_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("discountType");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("name");

        QTest::newRow("as stored") << ""
                                   << "Flat amount"
                                   << "EUR"
                                   << "Desk";
        QTest::newRow("absent type and currency") << "discount_type = NULL, currency = NULL"
                                                  << "None"
                                                  << "USD"
                                                  << "Desk";
        // Stored values that match no known type or code, compared as written ('eur' is not taken
        // for EUR), fall back to None and USD.
        QTest::newRow("unknown type and code") << "discount_type = 'percent', currency = 'eur'"
                                               << "None"
                                               << "USD"
                                               << "Desk";
        // Null texts read as an empty name, while type and currency keep their stored values.
        QTest::newRow("absent texts")
            << "name = NULL, price = NULL, quantity = NULL, discount = NULL, tax = NULL"
            << "Flat amount"
            << "EUR"
            << "";
    }

    void loadEntity()
    {
        QFETCH(QString, plant);
        QFETCH(QString, discountType);
        QFETCH(QString, currency);
        QFETCH(QString, name);

        StoreFixture f;
        ItemServiceInput input = line("Desk", true, Currency::EUR);
        input.discountType = DiscountType::flatAmount;
        f.store->createItemService(input);
        if (!plant.isEmpty()) {
            // Writes behind the store, then reopens it so the entity reads the changed row.
            f.sideExec("UPDATE item_service SET " + plant);
            f.reopen();
        }
        ItemServiceEntity *stored = f.store->fetchItemServices().constFirst();
        AddNewItemServiceViewModel form(SegmentOfferType::items, ViewState::editing(stored),
                                        f.store.get(), nullptr);
        QCOMPARE(form.discountTypeText(), discountType);
        QCOMPARE(form.currencyCode(), currency);
        QCOMPARE(form.name(), name);
        // The form shows the stored price as it is, or empty when the stored price is null.
        QCOMPARE(form.price(), stored->price().value_or(QString()));
        // Opening is no change.
        QVERIFY(!form.hasUnsavedChanges());
    }

    void submitChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("nameError");
        QTest::addColumn<bool>("priceError");
        QTest::addColumn<QString>("alertTitle");

        // With both fields empty only the name is flagged; the next row shows the price is flagged
        // once a name is present.
        QTest::newRow("both empty: only the name") << ""
                                                   << "" << true << false << "";
        QTest::newRow("price empty") << "Desk"
                                     << "" << false << true << "";
        // A name made only of blanks, dashes, dots or other punctuation, Unicode included, gets
        // the Invalid Name alert rather than a field error.
        QTest::newRow("three dots") << "..."
                                    << "5" << false << false << "Invalid Name";
        QTest::newRow("blanks") << "   "
                                << "5" << false << false << "Invalid Name";
        QTest::newRow("line breaks and dashes") << "\n-\r\t"
                                                << "5" << false << false << "Invalid Name";
        QTest::newRow("no-break and ideographic spaces")
            << QString::fromUtf8("\u00a0\u3000") << "5" << false << false << "Invalid Name";
        QTest::newRow("unicode punctuation")
            << QString::fromUtf8("«…»¿") << "5" << false << false << "Invalid Name";
        // A price whose total passes 12 digits is refused with Total Too Large, matching
        // lineTotal's fits column.
        QTest::newRow("40 digits")
            << "Desk" << QString(40, u'1') << false << false << "Total Too Large";
        QTest::newRow("1e309") << "Desk"
                               << "1e309" << false << false << "Total Too Large";
    }

    // A check that fails keeps the form open and stores nothing.
    void submitChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(bool, nameError);
        QFETCH(bool, priceError);
        QFETCH(QString, alertTitle);

        StoreFixture f;
        Form form(f, SegmentOfferType::items, ViewState::initial());
        BusRecorder bus;
        form.model.setName(name);
        form.model.setPrice(price);
        form.model.submit();
        QCOMPARE(form.model.nameError(), nameError);
        QCOMPARE(form.model.priceError(), priceError);
        QCOMPARE(form.model.showErrorAlert(), !alertTitle.isEmpty());
        // alert().title stays empty when no alert applies, as in the field-error rows.
        QCOMPARE(form.model.alert().title, alertTitle);
        QVERIFY(!form.left());
        QVERIFY(f.store->fetchItemServices().isEmpty());
        // Nothing stored is checked both through the store and by counting rows in the table
        // itself.
        QCOMPARE(f.sideCount("item_service"), 0);
        QVERIFY(bus.posts.isEmpty());
        // A refused submit leaves the typed texts untouched.
        QCOMPARE(form.model.name(), name);
        QCOMPARE(form.model.price(), price);
    }

    void storedAsTyped_data()
    {
        QTest::addColumn<SegmentOfferType>("offer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");

        QTest::newRow("emoji item")
            << SegmentOfferType::items << QString::fromUtf8("Cake 🎂") << "2,50"
            << "2.50";
        QTest::newRow("right-to-left service")
            << SegmentOfferType::services << QString::fromUtf8("שירות ניקיון") << "100"
            << "100.00";
        QTest::newRow("10,000 characters") << SegmentOfferType::items << QString(10000, u'x') << "1"
                                           << "1.00";
        // $$$ consists of symbols, not punctuation, so it is accepted as a name.
        QTest::newRow("symbols are no punctuation") << SegmentOfferType::items << "$$$"
                                                    << "1"
                                                    << "1.00";
        QTest::newRow("grouped price with a sign") << SegmentOfferType::items << "Desk"
                                                   << "$1,234.56"
                                                   << "1234.56";
        QTest::newRow("negative price") << SegmentOfferType::services << "Refund"
                                        << "-1"
                                        << "-1.00";
        // Name and price are stored untrimmed; only the total is derived from them, with 4,5 read
        // as 4.5.
        QTest::newRow("untrimmed") << SegmentOfferType::items << "  Desk  "
                                   << " 4 ,5 "
                                   << "4.50";
    }

    // A stored line holds the texts as typed and the computed total; the form leaves once
    // the store took it and announces the new line.
    void storedAsTyped()
    {
        QFETCH(SegmentOfferType, offer);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, total);

        StoreFixture f;
        Form form(f, offer, ViewState::initial());
        BusRecorder bus;
        form.model.setName(name);
        form.model.setPrice(price);
        // Set to JPY so the stored currency code can be told apart from the default.
        form.model.setCurrency(Currency::JPY);
        form.model.submit();

        QVERIFY(form.left());
        QCOMPARE(f.store->fetchItemServices().size(), 1);
        ItemServiceEntity *stored = f.store->fetchItemServices().constFirst();
        QCOMPARE(stored->name(), std::optional<QString>(name));
        QCOMPARE(stored->price(), std::optional<QString>(price));
        QCOMPARE(stored->total(), std::optional<QString>(total));
        QCOMPARE(stored->currency(), std::optional<QString>("JPY"));
        QCOMPARE(stored->isItem(), offer == SegmentOfferType::items);
        QVERIFY(!stored->id().isNull());
        // Exactly one createItemService post, carrying the stored entity itself.
        QCOMPARE(bus.names(), QList<AppNotification>{AppNotification::createItemService});
        QCOMPARE(bus.objectAt(0), stored);
        // What was written is what reads back after a restart.
        f.reopen();
        // After reopening, the name read from the database matches the typed one.
        QCOMPARE(f.store->fetchItemServices().constFirst()->name(), std::optional<QString>(name));
    }

    void unreadableAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<DiscountType>("type");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("field"); // the field the alert names

        const auto none = DiscountType::none;
        const auto pct = DiscountType::percentage;
        const auto flat = DiscountType::flatAmount;
        // Submit reads strictly where calculateTotal counts unreadable text as 0: words, unknown
        // codes, a percent sign on a price, wrong grouping, units, currency on a percentage, a
        // percent sign on a flat amount and a doubled percent sign are all refused.
        QTest::newRow("price in words") << "twelve"
                                        << "1" << none << "0"
                                        << "0"
                                        << "price";
        QTest::newRow("price with an unknown code") << "12 abc"
                                                    << "1" << none << "0"
                                                    << "0"
                                                    << "price";
        QTest::newRow("price with a percent") << "12%"
                                              << "1" << none << "0"
                                              << "0"
                                              << "price";
        // 1,23.45 has only two digits after the comma, so it does not form a group.
        QTest::newRow("broken groups") << "1,23.45"
                                       << "1" << none << "0"
                                       << "0"
                                       << "price";
        QTest::newRow("quantity with a unit") << "10"
                                              << "2 h" << none << "0"
                                              << "0"
                                              << "quantity";
        QTest::newRow("percentage discount in currency") << "10"
                                                         << "1" << pct << "$2"
                                                         << "0"
                                                         << "discount";
        QTest::newRow("flat discount with a percent") << "10"
                                                      << "1" << flat << "2%"
                                                      << "0"
                                                      << "discount";
        QTest::newRow("tax twice marked") << "10"
                                          << "1" << pct << "10%"
                                          << "5%%"
                                          << "tax";
    }

    // An amount that cannot be read is refused with the form's alert naming it: nothing is
    // stored, and every text stays as typed.
    void unreadableAmountsAreRefused()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(DiscountType, type);
        QFETCH(QString, discount);
        QFETCH(QString, tax);
        QFETCH(QString, field);

        StoreFixture f;
        Form form(f, SegmentOfferType::items, ViewState::initial());
        BusRecorder bus;
        form.model.setName(QStringLiteral("Desk"));
        fill(form.model, price, quantity, type, discount, tax);
        form.model.submit();
        QVERIFY(form.model.showErrorAlert());
        QCOMPARE(form.model.alert().title, QStringLiteral("Invalid Amount"));
        // The subtitle names the one field in the row that could not be read.
        QVERIFY2(form.model.alert().subtitle.startsWith("The " + field + " could not be read"),
                 qPrintable(form.model.alert().subtitle));
        QVERIFY(!form.left());
        QCOMPARE(f.sideCount("item_service"), 0);
        QVERIFY(bus.posts.isEmpty());
        QCOMPARE((QStringList{form.model.name(), form.model.price(), form.model.quantity(),
                              form.model.discount(), form.model.tax()}),
                 (QStringList{"Desk", price, quantity, discount, tax}));
        // The chosen discount type stays as set, like the texts.
        QCOMPARE(form.model.discountType(), type);
    }

    // A "%" typed after a percentage is not stored (the rows print their own); a flat
    // discount and the price are kept as typed.
    void percentSignsAreNotStored_data()
    {
        QTest::addColumn<DiscountType>("type");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("storedDiscount");
        QTest::addColumn<QString>("storedTax");
        QTest::addColumn<QString>("total");
        // For a percentage, "10%" is stored as 10 and " 5 % " as 5, with the signs and blanks
        // dropped; the total is 100 less 10% plus 5% = 94.50.
        QTest::newRow("percentage discount and tax") << DiscountType::percentage << "10%"
                                                     << " 5 % "
                                                     << "10"
                                                     << "5"
                                                     << "94.50";
        // A flat "$2" is stored as typed and counts as 2: 100 - 2 = 98.00.
        QTest::newRow("flat discount as typed") << DiscountType::flatAmount << "$2"
                                                << "0"
                                                << "$2"
                                                << "0"
                                                << "98.00";
    }

    void percentSignsAreNotStored()
    {
        QFETCH(DiscountType, type);
        QFETCH(QString, discount);
        QFETCH(QString, tax);
        QFETCH(QString, storedDiscount);
        QFETCH(QString, storedTax);
        QFETCH(QString, total);

        StoreFixture f;
        Form form(f, SegmentOfferType::items, ViewState::initial());
        form.model.setName(QStringLiteral("Desk"));
        fill(form.model, QStringLiteral("100"), QStringLiteral("1"), type, discount, tax);
        form.model.submit();
        QVERIFY(form.left());
        // Read after reopening, so the values come from the database.
        f.reopen();
        const ItemServiceEntity *stored = f.store->fetchItemServices().constFirst();
        QCOMPARE(stored->discount(), std::optional<QString>(storedDiscount));
        QCOMPARE(stored->tax(), std::optional<QString>(storedTax));
        QCOMPARE(stored->total(), std::optional<QString>(total));
    }

    // A second tap on the way out stores nothing more and leaves the list beneath alone.
    void secondTapOnTheWayOut()
    {
        StoreFixture f;
        Form form(f, SegmentOfferType::items, ViewState::initial());
        form.model.setName("Desk");
        form.model.setPrice("5");
        // The second submit comes after the first has already left; it must neither store again
        // nor pop another screen.
        form.model.submit();
        form.model.submit();
        // backAction and leave on a form that has already left must not pop the list beneath it.
        form.model.backAction();
        form.model.leave();
        QCOMPARE(form.coordinator.depth(), 1);
        QCOMPARE(f.store->fetchItemServices().size(), 1);
        QCOMPARE(f.sideCount("item_service"), 1);
    }

    void updateKeepsIdentity()
    {
        StoreFixture f;
        // The line is created as an item in EUR at price 10, then edited in a services form.
        ItemServiceEntity *stored = f.store->createItemService(line("Desk", true, Currency::EUR));
        const QUuid id = stored->id();
        Form form(f, SegmentOfferType::services, ViewState::editing(stored));
        BusRecorder bus;
        form.model.setName("Desk assembly");
        form.model.setDiscountType(DiscountType::percentage);
        form.model.setDiscount("50");
        form.model.submit();

        QVERIFY(form.left());
        // The entity keeps its id: the update rewrites the same line.
        QCOMPARE(stored->id(), id);
        QCOMPARE(stored->name(), std::optional<QString>("Desk assembly"));
        // Price 10 less 50% gives 5.00.
        QCOMPARE(stored->total(), std::optional<QString>("5.00"));
        // The discount type is stored by its display text.
        QCOMPARE(stored->discountType(), std::optional<QString>("Percentage"));
        QVERIFY(!stored->isItem()); // rewritten from the form's kind
        QCOMPARE(bus.names(), QList<AppNotification>{AppNotification::updateItemsServices});
        QCOMPARE(bus.objectAt(0), stored);
        f.reopen();
        // The same id after reopening shows the row was updated in place, not replaced.
        QCOMPARE(f.store->fetchItemServices().constFirst()->id(), id);
    }

    void deleteLeavesAfterTheStore()
    {
        StoreFixture f;
        ItemServiceEntity *stored = f.store->createItemService(line("Desk", true, Currency::EUR));
        Form form(f, SegmentOfferType::items, ViewState::editing(stored));
        BusRecorder bus;
        form.model.setIsShowDeleteAlert(true);
        // The form leaves only once the store has removed the line, as the empty table confirms.
        form.model.confirmDelete();
        QVERIFY(form.left());
        QVERIFY(f.store->fetchItemServices().isEmpty());
        QCOMPARE(f.sideCount("item_service"), 0);
        QCOMPARE(bus.names(), QList<AppNotification>{AppNotification::deleteItemService});
        QCOMPARE(bus.objectAt(0), stored);
    }

    void storeRefuses_data()
    {
        QTest::addColumn<SegmentOfferType>("offer");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");

        // Titles and subtitles differ in capitalisation between operations and are compared
        // exactly.
        QTest::newRow("save item")
            << SegmentOfferType::items << "INSERT"
            << "Failed to Save Item"
            << "An error occurred while saving your Item. Please try again later.";
        QTest::newRow("save service")
            << SegmentOfferType::services << "INSERT"
            << "Failed to Save Service"
            << "An error occurred while saving your Service. Please try again later.";
        QTest::newRow("update item")
            << SegmentOfferType::items << "UPDATE"
            << "Failed to update Item"
            << "An error occurred while updating your Item. Please try again later.";
        QTest::newRow("update service")
            << SegmentOfferType::services << "UPDATE"
            << "Failed to update Service"
            << "An error occurred while updating your Service. Please try again later.";
        QTest::newRow("delete item")
            << SegmentOfferType::items << "DELETE"
            << "Failed to Delete Item"
            << "An error occurred while deleting your Item. Please try again later.";
        QTest::newRow("delete service")
            << SegmentOfferType::services << "DELETE"
            << "Failed to Delete Service"
            << "An error occurred while deleting your Service. Please try again later.";
    }

    // A store that refuses the write: the alert shows, the form stays with what was
    // typed, nothing is announced and nothing stored changes.
    void storeRefuses()
    {
        QFETCH(SegmentOfferType, offer);
        QFETCH(QString, operation);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);

        StoreFixture f;
        ItemServiceEntity *stored = f.store->createItemService(
            line("Desk", offer == SegmentOfferType::items, Currency::EUR));
        // INSERT rows fill a new form; the others edit the existing line.
        const bool creating = operation == "INSERT";
        Form form(f, offer, creating ? ViewState::initial() : ViewState::editing(stored));
        // A trigger that raises ABORT before the given operation makes the database reject that
        // write on item_service.
        f.sideExec("CREATE TRIGGER refuse BEFORE " + operation +
                   " ON item_service BEGIN SELECT RAISE(ABORT, 'refused'); END");
        BusRecorder bus;
        form.model.setName("Chair");
        form.model.setPrice("7");
        if (operation == "DELETE")
            form.model.confirmDelete();
        else
            form.model.submit();

        QVERIFY(form.model.showErrorAlert());
        QCOMPARE(form.model.alert().title, title);
        // Each operation and kind has its own alert text.
        QCOMPARE(form.model.alert().subtitle, subtitle);
        QVERIFY(!form.left());
        QVERIFY(bus.posts.isEmpty());
        QCOMPARE(form.model.name(), "Chair");
        QCOMPARE(form.model.price(), "7");
        // The store still lists the same entity with its old name and not deleted: the failed
        // write changed nothing in memory.
        QCOMPARE(f.store->fetchItemServices(), QList<ItemServiceEntity *>{stored});
        QCOMPARE(stored->name(), std::optional<QString>("Desk"));
        QVERIFY(!stored->isDeleted());
        QCOMPARE(f.sideCount("item_service"), 1);

        // Once the store takes writes again, the same form stores what it holds.
        f.sideExec("DROP TRIGGER refuse");
        // The alert is dismissed before the retry, and a successful retry must not raise it again.
        form.model.setShowErrorAlert(false);
        if (operation == "DELETE")
            form.model.confirmDelete();
        else
            form.model.submit();
        QVERIFY(form.left());
        QVERIFY(!form.model.showErrorAlert());
    }

    void goneLineLeavesTheForm_data()
    {
        QTest::addColumn<bool>("onADocument"); // kept for it, out of the catalogue
        QTest::addColumn<bool>("deleting");
        QTest::newRow("saved, deleted meanwhile") << false << false;
        // A line used on an invoice stays in the table after deletion for that document, while a
        // bare line is removed.
        QTest::newRow("saved, deleted meanwhile while a document holds it") << true << false;
        QTest::newRow("deleted, deleted meanwhile") << false << true;
    }

    // A line deleted behind the form (in the list, or by an older row of it) is no longer
    // the form's: the store refuses the write, the form shows why and goes back once that is
    // read, and the line stays as the documents hold it.
    void goneLineLeavesTheForm()
    {
        QFETCH(bool, onADocument);
        QFETCH(bool, deleting);
        StoreFixture f;
        ItemServiceEntity *stored = f.store->createItemService(line("Desk", true, Currency::EUR));
        if (onADocument) {
            InvoiceInput document = StoreFixture::invoice("1", StoreFixture::day(1));
            document.itemOrServices = {stored};
            f.store->createInvoice(document);
        }
        Form form(f, SegmentOfferType::items, ViewState::editing(stored));
        // Deleting through the store after the form has opened leaves the form holding a line that
        // is gone.
        f.store->deleteItemService(stored);
        BusRecorder bus;
        form.model.setName("Chair");
        if (deleting)
            form.model.confirmDelete();
        else
            form.model.submit();

        QVERIFY(form.model.showErrorAlert());
        QCOMPARE(form.model.alert().title,
                 deleting ? "Failed to Delete Item" : "Failed to update Item");
        // The subtitle tells a line still kept for a document apart from one that is gone
        // entirely.
        QCOMPARE(form.model.alert().subtitle,
                 onADocument ? "It was deleted and is kept only for the documents that use it, so "
                               "it can no longer be changed. Nothing was changed."
                             : "The record no longer exists in the store.");
        QVERIFY(!form.left());
        QVERIFY(bus.posts.isEmpty());
        QCOMPARE(stored->name(), std::optional<QString>("Desk"));
        // Counting rows named Desk shows the rename never reached the table, and whether the row
        // was kept for the invoice.
        QCOMPARE(f.sideCount("item_service WHERE name = 'Desk'"), onADocument ? 1 : 0);
        // Dismissing the alert is what takes the form back to the list.
        form.model.setShowErrorAlert(false);
        QVERIFY(form.left());
    }

    // A new form asks before leaving only once both name and price are filled; an edited form asks
    // after any change to a compared field, currency excepted.
    void backAction_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("asks");

        QTest::newRow("new, untouched") << false << ""
                                        << "" << false;
        QTest::newRow("new, name only") << false << "name"
                                        << "Desk" << false;
        QTest::newRow("new, price only") << false << "price"
                                         << "5" << false;
        QTest::newRow("new, both") << false << "both"
                                   << "" << true;
        QTest::newRow("edit, untouched") << true << ""
                                         << "" << false;
        // Texts are compared exactly: a trailing blank, 10.0 against 10, or an emptied discount
        // all count as changes.
        QTest::newRow("edit, name") << true << "name"
                                    << "Desk " << true;
        QTest::newRow("edit, price") << true << "price"
                                     << "10.0" << true;
        QTest::newRow("edit, quantity") << true << "quantity"
                                        << "2" << true;
        QTest::newRow("edit, discount type") << true << "discountType"
                                             << "Percentage" << true;
        QTest::newRow("edit, discount") << true << "discount"
                                        << "" << true;
        QTest::newRow("edit, tax") << true << "tax"
                                   << "5" << true;
        // A change of currency alone does not count as unsaved.
        QTest::newRow("edit, currency only") << true << "currency"
                                             << "GBP" << false;
    }

    void backAction()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, asks);

        StoreFixture f;
        ItemServiceEntity *stored = f.store->createItemService(line("Desk", true, Currency::EUR));
        Form form(f, SegmentOfferType::items,
                  editing ? ViewState::editing(stored) : ViewState::initial());
        AddNewItemServiceViewModel &m = form.model;
        // Routes a field name to its setter; discount type and currency go through their text
        // setters.
        const auto set = [&m](const QString &field, const QString &value) {
            if (field == "name")
                m.setName(value);
            else if (field == "price")
                m.setPrice(value);
            else if (field == "quantity")
                m.setQuantity(value);
            else if (field == "discountType")
                m.setDiscountTypeText(value);
            else if (field == "discount")
                m.setDiscount(value);
            else if (field == "tax")
                m.setTax(value);
            else if (field == "currency")
                m.setCurrencyCode(value);
        };
        QString before;
        if (field == "both") {
            m.setName("Desk");
            m.setPrice("5");
        } else if (!field.isEmpty()) {
            // Reads the current value through the Qt property of the same name so it can be put
            // back later.
            before = m.property(field.toLatin1()).toString();
            set(field, value);
        }
        m.backAction();
        // A form that asks stays open; a form that does not ask leaves at once.
        QCOMPARE(m.showLeaveWithoutSavingAlert(), asks);
        QCOMPARE(form.left(), !asks);
        if (asks) {
            // "Leave" goes without storing anything.
            m.leave();
            // Leaving after the alert stores nothing: the line keeps its name and the store still
            // has one line.
            QVERIFY(form.left());
            QCOMPARE(stored->name(), std::optional<QString>("Desk"));
            QCOMPARE(f.store->fetchItemServices().size(), 1);
        }
        if (editing && asks) {
            // Changed back, nothing would be lost.
            set(field, before);
            // Putting back the value read before the change clears the unsaved state, so the check
            // compares against the loaded values rather than keeping a flag once any field was
            // touched.
            QVERIFY(!m.hasUnsavedChanges());
        }
    }
};

QTEST_GUILESS_MAIN(TestAddNewItemService)
#include "tst_addnewitemservice.moc"
