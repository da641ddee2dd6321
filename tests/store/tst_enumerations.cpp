/*
 * Checks the enum helpers that turn app enums into stored text and back. rawValue and fromRawValue
 * must round-trip, and parsing must be an exact match with no case folding or trimming. allCases
 * must keep a fixed order. Other slots check the USD fallback for currencies that do not parse,
 * accent colours built from RGB components, tab bar index bounds, how setting rows split into
 * sections, and equality of ItemServiceViewType values. QTest runs the slots in declaration order,
 * and each data-driven slot takes its rows from the matching _data function.
 */
#include "AppNotification.h"
#include "Currency.h"
#include "CustomColors.h"
#include "DiscountType.h"
#include "SegmentedItem.h"
#include "SettingType.h"
#include "TabBarItem.h"
#include "TemplateType.h"
#include "ViewTypes.h"

#include <QTest>

class TestEnumerations : public QObject
{
    Q_OBJECT

private slots:
    // The stored codes, in the order the currency picker lists them.
    void currencyList()
    {
        // Comparing one joined string pins both which currencies exist and their order, so a
        // reordered, added or removed case fails here.
        const auto &all = allCases<Currency>();
        QStringList codes;
        for (Currency c : all)
            codes << rawValue(c);
        QCOMPARE(codes.join(u' '),
                 QStringLiteral("USD EUR GBP JPY CNY CAD HKD AUD SGD CHF SEK PLN NOK DKK NZD "
                                "ZAR MXN THB HUF MYR KRW INR BRL RUB TWD TRY IDR AED SAR COP"));
        // Every listed code must parse back to the very case it came from, so no two cases may
        // share a code.
        for (Currency c : all)
            QCOMPARE(fromRawValue<Currency>(rawValue(c)), std::optional<Currency>(c));
    }

    void storedTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // One int column serves five enum types by casting each enumerator, and -1 marks a failed
        // parse, which works only while no enumerator listed below casts to -1.
        QTest::addColumn<int>("expected"); // -1: no value

        QTest::newRow("currency code") << "currency"
                                       << "EUR" << int(Currency::EUR);
        // This row and the ones after it expect rejection for changed letter case, a leading
        // blank, doubled spacing, empty text or a code outside the list, so every kind must match
        // the stored text exactly.
        QTest::newRow("currency lower case") << "currency"
                                             << "eur" << -1;
        QTest::newRow("currency empty") << "currency"
                                        << "" << -1;
        QTest::newRow("currency outside list") << "currency"
                                               << "XBT" << -1;
        QTest::newRow("currency with blank") << "currency"
                                             << " USD" << -1;
        QTest::newRow("discount flat") << "discount"
                                       << "Flat amount" << int(DiscountType::flatAmount);
        QTest::newRow("discount letter case") << "discount"
                                              << "Flat Amount" << -1;
        QTest::newRow("discount spacing") << "discount"
                                          << "Flat  amount" << -1;
        QTest::newRow("discount none") << "discount"
                                       << "None" << int(DiscountType::none);
        QTest::newRow("template classic") << "template"
                                          << "classic" << int(TemplateType::classic);
        QTest::newRow("template capital") << "template"
                                          << "Classic" << -1;
        QTest::newRow("template blank") << "template"
                                        << " classic" << -1;
        QTest::newRow("template empty") << "template"
                                        << "" << -1;
        QTest::newRow("template cleanWhite") << "template"
                                             << "cleanWhite" << int(TemplateType::cleanWhite);
        QTest::newRow("colour mint") << "colour"
                                     << "mint" << int(CustomColors::mint);
        QTest::newRow("colour capital") << "colour"
                                        << "Mint" << -1;
        QTest::newRow("setting privacy") << "setting"
                                         << "privacy" << int(SettingType::privacy);
        QTest::newRow("setting unknown") << "setting"
                                         << "policy" << -1;
    }

    void storedTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, expected);
        // got stays empty when the parse fails or the kind matches none of the branches, and
        // value_or(-1) turns both into the no-value marker.
        std::optional<int> got;
        if (kind == u"currency") {
            if (auto v = fromRawValue<Currency>(text))
                got = int(*v);
        } else if (kind == u"discount") {
            if (auto v = fromRawValue<DiscountType>(text))
                got = int(*v);
        } else if (kind == u"template") {
            if (auto v = fromRawValue<TemplateType>(text))
                got = int(*v);
        } else if (kind == u"colour") {
            if (auto v = fromRawValue<CustomColors>(text))
                got = int(*v);
        } else if (kind == u"setting") {
            if (auto v = fromRawValue<SettingType>(text))
                got = int(*v);
        }
        QCOMPARE(got.value_or(-1), expected);
    }

    void unknownCurrencyFallsBackToUSD()
    {
        // Lower-case and empty text both fall back to USD while a valid code such as GBP is kept,
        // consistent with the exact matching checked in storedTexts.
        QCOMPARE(currencyOrUSD(u"usd"), Currency::USD);
        QCOMPARE(currencyOrUSD(u""), Currency::USD);
        QCOMPARE(currencyOrUSD(u"GBP"), Currency::GBP);
    }

    void rawValuesAreTheStoredFormat()
    {
        QStringList discounts, templates, colours, notifications;
        for (DiscountType d : allCases<DiscountType>())
            discounts << rawValue(d);
        for (TemplateType t : allCases<TemplateType>())
            templates << rawValue(t);
        for (CustomColors c : allCases<CustomColors>())
            colours << rawValue(c);
        for (AppNotification n : allCases<AppNotification>())
            notifications << rawValue(n);
        // These strings include spacing and letter case, and since parsing is exact, editing one
        // here and in the enum would stop previously saved text from matching.
        QCOMPARE(discounts, QStringList({"None", "Percentage", "Flat amount"}));
        QCOMPARE(templates,
                 QStringList({"topDark", "cleanWhite", "minimal", "classic", "corporate"}));
        QCOMPARE(colours, QStringList({"green", "orange", "blue", "yellow", "purple", "mint"}));
        QCOMPARE(notifications,
                 QStringList({"createItemService", "updateClients", "updateItemsServices",
                              "deleteItemService", "selectedClient", "selectedItemService",
                              "sentMailSuccessfully", "cretaeOrUpdateBusinessProfile",
                              "showCalendar", "hideCalendar"}));
    }

    // Each accent is drawn in the colour of its components, opaque, and no two accents look
    // alike.
    void accentColours()
    {
        QList<QColor> drawn;
        // red, green and blue are compared against redF, greenF and blueF with a 1e-3 tolerance,
        // so the components use the same 0 to 1 scale as QColor's float accessors.
        for (const CustomColors accent : EnumCases<CustomColors>::all) {
            const RgbComponents c = components(accent);
            const QColor shown = color(accent);
            QVERIFY2(shown.isValid(), qPrintable(rawValue(accent)));
            QCOMPARE(shown.alphaF(), 1.0f);
            QVERIFY(qAbs(shown.redF() - c.red) < 1e-3);
            QVERIFY(qAbs(shown.greenF() - c.green) < 1e-3);
            QVERIFY(qAbs(shown.blueF() - c.blue) < 1e-3);
            // QColor equality catches two accents that would render identically, even if their
            // components were written differently.
            QVERIFY2(!drawn.contains(shown), qPrintable(rawValue(accent)));
            drawn << shown;
        }
    }

    void tabBarItems_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        // Index 3 is accepted and 4 rejected, pinning the upper bound, and -1 checks that negative
        // indices are refused rather than mapped to an item.
        QTest::newRow("invoices") << 0 << true;
        QTest::newRow("settings") << 3 << true;
        QTest::newRow("four") << 4 << false;
        QTest::newRow("negative") << -1 << false;
    }

    void tabBarItems()
    {
        QFETCH(int, index);
        QFETCH(bool, valid);
        const std::optional<TabBarItem> item = tabBarItemFromIndex(index);
        QCOMPARE(item.has_value(), valid);
        if (valid)
            QCOMPARE(rawValue(*item), index);
    }

    // Every row is in exactly one of the two sections.
    void settingsRows()
    {
        QList<SettingType> listed;
        for (SettingSection section : EnumCases<SettingSection>::all)
            listed += rows(section);
        // A matching total plus a count of 1 for each type means no setting row is missing,
        // duplicated, or placed in both sections.
        QCOMPARE(listed.size(), qsizetype(EnumCases<SettingType>::all.size()));
        for (SettingType type : EnumCases<SettingType>::all)
            QCOMPARE(listed.count(type), 1);
    }

    void itemServiceViewTypeEquality()
    {
        using V = ItemServiceViewType;
        // Two choiseItemsOrServices values are equal only when their currencies match, and
        // editItemsOrServices equals itself but not the currency-carrying variant.
        QVERIFY(V::choiseItemsOrServices(Currency::EUR) == V::choiseItemsOrServices(Currency::EUR));
        QVERIFY(
            !(V::choiseItemsOrServices(Currency::EUR) == V::choiseItemsOrServices(Currency::USD)));
        QVERIFY(V::editItemsOrServices() == V::editItemsOrServices());
        QVERIFY(!(V::editItemsOrServices() == V::choiseItemsOrServices(Currency::USD)));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object, and the moc include supplies
// the meta-object code needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEnumerations)
#include "tst_enumerations.moc"
