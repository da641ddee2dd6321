#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

// The asset catalogue: every colour and image the screens and the document templates
// draw is reached through one named symbol holding the asset's name and the bundle (the
// resource folder) that holds it. Nothing else writes an asset name.
//
// Images are SVG files under :/images, named after the asset with every run of
// characters other than letters and digits turned into "-", in lower case
// ("Property 1=rate app" -> property-1-rate-app.svg).

struct ResourceBundle
{
    // The folder of the compiled-in resources that holds the catalogue.
    static const QString &shared();
};

struct ImageResource
{
    QString name;
    QString bundle;

    static ImageResource named(const QString &name);

    // The resource path (":/images/...svg") and its URL ("qrc:/images/...svg").
    QString path() const;
    QUrl url() const;
    static QString fileName(const QString &assetName);

    friend bool operator==(const ImageResource &a, const ImageResource &b)
    {
        return a.name == b.name && a.bundle == b.bundle;
    }
    friend size_t qHash(const ImageResource &image, size_t seed = 0)
    {
        return qHashMulti(seed, image.name, image.bundle);
    }

    static const ImageResource &logoImage();
    static const ImageResource &property1AddPhoto();
    static const ImageResource &property1Arrow();
    static const ImageResource &property1Attention();
    static const ImageResource &property1Client();
    static const ImageResource &property1ContactUs();
    static const ImageResource &property1Crop();
    static const ImageResource &property1Cross();
    static const ImageResource &property1Edit();
    static const ImageResource &property1Estimates();
    static const ImageResource &property1EstimatesActive();
    static const ImageResource &property1Invoices();
    static const ImageResource &property1InvoicesActive();
    static const ImageResource &property1Item();
    static const ImageResource &property1Plus();
    static const ImageResource &property1Policy();
    static const ImageResource &property1Profile();
    static const ImageResource &property1RateApp();
    static const ImageResource &property1Reports();
    static const ImageResource &property1ReportsActive();
    static const ImageResource &property1Service2();
    static const ImageResource &property1Settings();
    static const ImageResource &property1SettingsActive();
    static const ImageResource &property1Share();
    static const ImageResource &property1TermsOfUse();
    static const ImageResource &property1Tick();
    static const ImageResource &property1Trash();
    static const ImageResource &discountArrow();
    static const ImageResource &dueDateTimeIcon();
    static const ImageResource &icon();
    static const ImageResource &onboard1();
    static const ImageResource &onboard2();
    static const ImageResource &onboard3();
    static const ImageResource &onboard4();
    static const ImageResource &pushIcon();

    // Every image symbol, in the catalogue's order.
    static QList<ImageResource> all();
};

struct ColorResource
{
    QString name;
    QString bundle;

    static ColorResource named(const QString &name);

    // The colour: the six hexadecimal digits that end the name are its red, green and
    // blue bytes.
    QColor color() const;

    friend bool operator==(const ColorResource &a, const ColorResource &b)
    {
        return a.name == b.name && a.bundle == b.bundle;
    }
    friend size_t qHash(const ColorResource &colour, size_t seed = 0)
    {
        return qHashMulti(seed, colour.name, colour.bundle);
    }

    static const ColorResource &black767676();
    static const ColorResource &blueDAE0FF();
    static const ColorResource &grayF5F5F5();
    static const ColorResource &green69EB89();
    static const ColorResource &greenB4F5C4();
    static const ColorResource &greyC5C5C6();
    static const ColorResource &orangeFF6F00();
    static const ColorResource &redDF0101();
    static const ColorResource &violet4663FF();

    static QList<ColorResource> all();
};
