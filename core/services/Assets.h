/*
 * Declares the QML singleton that exposes the app's colours and images as constant properties.
 * Each property's READ function is a static getter declared below and defined in Assets.cpp.
 * Adding an asset therefore needs a Q_PROPERTY line, a declaration here and a definition there,
 * all under the same name. The properties are CONSTANT, so QML bindings never re-evaluate them;
 * this holds because the getters read no changing state. settingIcon is the one invokable, mapping
 * a settings row's raw text to its icon.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The asset catalogue for QML: one constant per colour and image symbol, named like the
// symbol (Assets.violet4663FF, Assets.property1Plus). Images are resource URLs.
class Assets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor black767676 READ black767676 CONSTANT)
    Q_PROPERTY(QColor blueDAE0FF READ blueDAE0FF CONSTANT)
    Q_PROPERTY(QColor grayF5F5F5 READ grayF5F5F5 CONSTANT)
    Q_PROPERTY(QColor green69EB89 READ green69EB89 CONSTANT)
    Q_PROPERTY(QColor greenB4F5C4 READ greenB4F5C4 CONSTANT)
    Q_PROPERTY(QColor greyC5C5C6 READ greyC5C5C6 CONSTANT)
    Q_PROPERTY(QColor orangeFF6F00 READ orangeFF6F00 CONSTANT)
    Q_PROPERTY(QColor redDF0101 READ redDF0101 CONSTANT)
    Q_PROPERTY(QColor violet4663FF READ violet4663FF CONSTANT)
    Q_PROPERTY(QUrl logoImage READ logoImage CONSTANT)
    Q_PROPERTY(QUrl property1AddPhoto READ property1AddPhoto CONSTANT)
    Q_PROPERTY(QUrl property1Arrow READ property1Arrow CONSTANT)
    Q_PROPERTY(QUrl property1Attention READ property1Attention CONSTANT)
    Q_PROPERTY(QUrl property1Client READ property1Client CONSTANT)
    Q_PROPERTY(QUrl property1ContactUs READ property1ContactUs CONSTANT)
    Q_PROPERTY(QUrl property1Crop READ property1Crop CONSTANT)
    Q_PROPERTY(QUrl property1Cross READ property1Cross CONSTANT)
    Q_PROPERTY(QUrl property1Edit READ property1Edit CONSTANT)
    Q_PROPERTY(QUrl property1Estimates READ property1Estimates CONSTANT)
    Q_PROPERTY(QUrl property1EstimatesActive READ property1EstimatesActive CONSTANT)
    Q_PROPERTY(QUrl property1Invoices READ property1Invoices CONSTANT)
    Q_PROPERTY(QUrl property1InvoicesActive READ property1InvoicesActive CONSTANT)
    Q_PROPERTY(QUrl property1Item READ property1Item CONSTANT)
    Q_PROPERTY(QUrl property1Plus READ property1Plus CONSTANT)
    Q_PROPERTY(QUrl property1Policy READ property1Policy CONSTANT)
    Q_PROPERTY(QUrl property1Profile READ property1Profile CONSTANT)
    Q_PROPERTY(QUrl property1RateApp READ property1RateApp CONSTANT)
    Q_PROPERTY(QUrl property1Reports READ property1Reports CONSTANT)
    Q_PROPERTY(QUrl property1ReportsActive READ property1ReportsActive CONSTANT)
    Q_PROPERTY(QUrl property1Service2 READ property1Service2 CONSTANT)
    Q_PROPERTY(QUrl property1Settings READ property1Settings CONSTANT)
    Q_PROPERTY(QUrl property1SettingsActive READ property1SettingsActive CONSTANT)
    Q_PROPERTY(QUrl property1Share READ property1Share CONSTANT)
    Q_PROPERTY(QUrl property1TermsOfUse READ property1TermsOfUse CONSTANT)
    Q_PROPERTY(QUrl property1Tick READ property1Tick CONSTANT)
    Q_PROPERTY(QUrl property1Trash READ property1Trash CONSTANT)
    Q_PROPERTY(QUrl discountArrow READ discountArrow CONSTANT)
    Q_PROPERTY(QUrl dueDateTimeIcon READ dueDateTimeIcon CONSTANT)
    Q_PROPERTY(QUrl icon READ icon CONSTANT)
    Q_PROPERTY(QUrl onboard1 READ onboard1 CONSTANT)
    Q_PROPERTY(QUrl onboard2 READ onboard2 CONSTANT)
    Q_PROPERTY(QUrl onboard3 READ onboard3 CONSTANT)
    Q_PROPERTY(QUrl onboard4 READ onboard4 CONSTANT)
    Q_PROPERTY(QUrl pushIcon READ pushIcon CONSTANT)

public:
    // QML builds the singleton through this constructor; since every member is static, the
    // instance carries no data.
    explicit Assets(QObject *parent = nullptr);

    // The icon of a settings row, by the row's raw value ("profile", "clients", ...):
    // Image { source: Assets.settingIcon("profile") }. No URL for any other text.
    Q_INVOKABLE static QUrl settingIcon(const QString &settingType);

    // These colour getters back the colour properties above. Being static, they can also be called
    // from C++ without the singleton, as Assets::violet4663FF().
    static QColor black767676();
    static QColor blueDAE0FF();
    static QColor grayF5F5F5();
    static QColor green69EB89();
    static QColor greenB4F5C4();
    static QColor greyC5C5C6();
    static QColor orangeFF6F00();
    static QColor redDF0101();
    static QColor violet4663FF();

    // These image getters back the URL properties above. A getter's name must match the READ name
    // of its Q_PROPERTY, or moc reports the property as unresolved.
    static QUrl logoImage();
    static QUrl property1AddPhoto();
    static QUrl property1Arrow();
    static QUrl property1Attention();
    static QUrl property1Client();
    static QUrl property1ContactUs();
    static QUrl property1Crop();
    static QUrl property1Cross();
    static QUrl property1Edit();
    static QUrl property1Estimates();
    static QUrl property1EstimatesActive();
    static QUrl property1Invoices();
    static QUrl property1InvoicesActive();
    static QUrl property1Item();
    static QUrl property1Plus();
    static QUrl property1Policy();
    static QUrl property1Profile();
    static QUrl property1RateApp();
    static QUrl property1Reports();
    static QUrl property1ReportsActive();
    static QUrl property1Service2();
    static QUrl property1Settings();
    static QUrl property1SettingsActive();
    static QUrl property1Share();
    static QUrl property1TermsOfUse();
    static QUrl property1Tick();
    static QUrl property1Trash();
    static QUrl discountArrow();
    static QUrl dueDateTimeIcon();
    // Shares its name with the free icon function for setting rows, which is why Assets.cpp
    // qualifies that call with the global scope.
    static QUrl icon();
    static QUrl onboard1();
    static QUrl onboard2();
    static QUrl onboard3();
    static QUrl onboard4();
    static QUrl pushIcon();
};
