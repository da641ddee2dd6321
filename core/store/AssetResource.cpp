/*
 * Maps the names of bundled images and colours to resources under one shared bundle prefix. Each
 * named accessor builds its value once, as a function-local static, and returns a reference that
 * lives for the rest of the program. An image's name becomes a file name by lowercasing and
 * replacing separators, and is then joined to the bundle to form a resource path or qrc URL; a
 * colour reads its value from the last six characters of its name. The all() functions list every
 * accessor's value for code that walks them.
 */
#include "AssetResource.h"

#include <QRegularExpression>

const QString &ResourceBundle::shared()
{
    // The Qt resource prefix every image and colour here is placed under.
    static const QString bundle = QStringLiteral(":/images");
    return bundle;
}

ImageResource ImageResource::named(const QString &name)
{
    // Images are identified by their display name plus the shared bundle; the file name is derived
    // only when path() is called.
    return {name, ResourceBundle::shared()};
}

QString ImageResource::fileName(const QString &assetName)
{
    // Built once; each run of characters other than ASCII letters and digits becomes one hyphen
    // after lowercasing, so "Property 1=add photo" gives "property-1-add-photo.svg". Names that
    // differ only in case or separators map to the same file.
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    return assetName.toLower().replace(separators, QStringLiteral("-")) + QStringLiteral(".svg");
}

QString ImageResource::path() const
{
    // Joins bundle and file name, e.g. ":/images/property-1-add-photo.svg".
    return bundle + u'/' + fileName(name);
}

QUrl ImageResource::url() const
{
    // Prefixing "qrc" to a path starting with ":" gives a URL such as
    // "qrc:/images/logo-image.svg", the form QUrl-based loaders take for resources.
    return QUrl(QStringLiteral("qrc") + path());
}

const ImageResource &ImageResource::logoImage()
{
    // Constructed on the first call only, with the thread-safe initialisation C++ guarantees for
    // function-local statics; later calls return the same object.
    static const ImageResource value = named(QStringLiteral("Logo image"));
    return value;
}

const ImageResource &ImageResource::property1AddPhoto()
{
    // Each of these accessors differs only in the name passed to named(); the file it resolves to
    // follows from fileName().
    static const ImageResource value = named(QStringLiteral("Property 1=add photo"));
    return value;
}

const ImageResource &ImageResource::property1Arrow()
{
    static const ImageResource value = named(QStringLiteral("Property 1=arrow"));
    return value;
}

const ImageResource &ImageResource::property1Attention()
{
    static const ImageResource value = named(QStringLiteral("Property 1=attention"));
    return value;
}

const ImageResource &ImageResource::property1Client()
{
    static const ImageResource value = named(QStringLiteral("Property 1=client"));
    return value;
}

const ImageResource &ImageResource::property1ContactUs()
{
    static const ImageResource value = named(QStringLiteral("Property 1=contact us"));
    return value;
}

const ImageResource &ImageResource::property1Crop()
{
    static const ImageResource value = named(QStringLiteral("Property 1=crop"));
    return value;
}

const ImageResource &ImageResource::property1Cross()
{
    static const ImageResource value = named(QStringLiteral("Property 1=cross"));
    return value;
}

const ImageResource &ImageResource::property1Edit()
{
    static const ImageResource value = named(QStringLiteral("Property 1=edit"));
    return value;
}

const ImageResource &ImageResource::property1Estimates()
{
    static const ImageResource value = named(QStringLiteral("Property 1=estimates"));
    return value;
}

const ImageResource &ImageResource::property1EstimatesActive()
{
    // Paired with property1Estimates: "estimates active" becomes
    // "property-1-estimates-active.svg", a separate file.
    static const ImageResource value = named(QStringLiteral("Property 1=estimates active"));
    return value;
}

const ImageResource &ImageResource::property1Invoices()
{
    static const ImageResource value = named(QStringLiteral("Property 1=invoices"));
    return value;
}

const ImageResource &ImageResource::property1InvoicesActive()
{
    static const ImageResource value = named(QStringLiteral("Property 1=invoices active"));
    return value;
}

const ImageResource &ImageResource::property1Item()
{
    static const ImageResource value = named(QStringLiteral("Property 1=item"));
    return value;
}

const ImageResource &ImageResource::property1Plus()
{
    static const ImageResource value = named(QStringLiteral("Property 1=plus"));
    return value;
}

const ImageResource &ImageResource::property1Policy()
{
    static const ImageResource value = named(QStringLiteral("Property 1=policy"));
    return value;
}

const ImageResource &ImageResource::property1Profile()
{
    static const ImageResource value = named(QStringLiteral("Property 1=profile"));
    return value;
}

const ImageResource &ImageResource::property1RateApp()
{
    static const ImageResource value = named(QStringLiteral("Property 1=rate app"));
    return value;
}

const ImageResource &ImageResource::property1Reports()
{
    static const ImageResource value = named(QStringLiteral("Property 1=reports"));
    return value;
}

const ImageResource &ImageResource::property1ReportsActive()
{
    static const ImageResource value = named(QStringLiteral("Property 1=reports active"));
    return value;
}

const ImageResource &ImageResource::property1Service2()
{
    // The digit stays in the file name: "property-1-service-2.svg".
    static const ImageResource value = named(QStringLiteral("Property 1=service 2"));
    return value;
}

const ImageResource &ImageResource::property1Settings()
{
    static const ImageResource value = named(QStringLiteral("Property 1=settings"));
    return value;
}

const ImageResource &ImageResource::property1SettingsActive()
{
    static const ImageResource value = named(QStringLiteral("Property 1=settings active"));
    return value;
}

const ImageResource &ImageResource::property1Share()
{
    static const ImageResource value = named(QStringLiteral("Property 1=share"));
    return value;
}

const ImageResource &ImageResource::property1TermsOfUse()
{
    // Each of the spaces becomes a hyphen: "property-1-terms-of-use.svg".
    static const ImageResource value = named(QStringLiteral("Property 1=terms of use"));
    return value;
}

const ImageResource &ImageResource::property1Tick()
{
    static const ImageResource value = named(QStringLiteral("Property 1=tick"));
    return value;
}

const ImageResource &ImageResource::property1Trash()
{
    static const ImageResource value = named(QStringLiteral("Property 1=trash"));
    return value;
}

const ImageResource &ImageResource::discountArrow()
{
    // Camel-case names lose their case only: "discountarrow.svg".
    static const ImageResource value = named(QStringLiteral("discountArrow"));
    return value;
}

const ImageResource &ImageResource::dueDateTimeIcon()
{
    // The lowercasing keeps no word boundary: "duedatetimeicon.svg".
    static const ImageResource value = named(QStringLiteral("dueDateTimeIcon"));
    return value;
}

const ImageResource &ImageResource::icon()
{
    static const ImageResource value = named(QStringLiteral("icon"));
    return value;
}

const ImageResource &ImageResource::onboard1()
{
    // The space before the digit becomes a hyphen: "onboard-1.svg".
    static const ImageResource value = named(QStringLiteral("onboard 1"));
    return value;
}

const ImageResource &ImageResource::onboard2()
{
    static const ImageResource value = named(QStringLiteral("onboard 2"));
    return value;
}

const ImageResource &ImageResource::onboard3()
{
    static const ImageResource value = named(QStringLiteral("onboard 3"));
    return value;
}

const ImageResource &ImageResource::onboard4()
{
    static const ImageResource value = named(QStringLiteral("onboard 4"));
    return value;
}

const ImageResource &ImageResource::pushIcon()
{
    static const ImageResource value = named(QStringLiteral("pushIcon"));
    return value;
}

QList<ImageResource> ImageResource::all()
{
    // Holds each of the 35 image accessors once, in the order they are defined; a new accessor is
    // missed by callers of all() unless added here.
    return {logoImage(),
            property1AddPhoto(),
            property1Arrow(),
            property1Attention(),
            property1Client(),
            property1ContactUs(),
            property1Crop(),
            property1Cross(),
            property1Edit(),
            property1Estimates(),
            property1EstimatesActive(),
            property1Invoices(),
            property1InvoicesActive(),
            property1Item(),
            property1Plus(),
            property1Policy(),
            property1Profile(),
            property1RateApp(),
            property1Reports(),
            property1ReportsActive(),
            property1Service2(),
            property1Settings(),
            property1SettingsActive(),
            property1Share(),
            property1TermsOfUse(),
            property1Tick(),
            property1Trash(),
            discountArrow(),
            dueDateTimeIcon(),
            icon(),
            onboard1(),
            onboard2(),
            onboard3(),
            onboard4(),
            pushIcon()};
}

ColorResource ColorResource::named(const QString &name)
{
    // Colours share the image bundle prefix; only the name is used by color().
    return {name, ResourceBundle::shared()};
}

QColor ColorResource::color() const
{
    bool ok = false;
    // The last six characters are read as hexadecimal RGB: "grayF5F5F5" gives 0xF5F5F5.
    const uint rgb = name.right(6).toUInt(&ok, 16);
    // Alpha is forced to fully opaque, so 0xF5F5F5 becomes 0xFFF5F5F5; when the six characters are
    // not hexadecimal the result is an invalid QColor.
    return ok ? QColor::fromRgb(QRgb(0xff000000u | rgb)) : QColor();
}

const ColorResource &ColorResource::black767676()
{
    static const ColorResource value = named(QStringLiteral("black767676"));
    return value;
}

const ColorResource &ColorResource::blueDAE0FF()
{
    static const ColorResource value = named(QStringLiteral("blueDAE0FF"));
    return value;
}

const ColorResource &ColorResource::grayF5F5F5()
{
    // The colour used at the top of Styling's screen background gradient.
    static const ColorResource value = named(QStringLiteral("grayF5F5F5"));
    return value;
}

const ColorResource &ColorResource::green69EB89()
{
    static const ColorResource value = named(QStringLiteral("green69EB89"));
    return value;
}

const ColorResource &ColorResource::greenB4F5C4()
{
    static const ColorResource value = named(QStringLiteral("greenB4F5C4"));
    return value;
}

const ColorResource &ColorResource::greyC5C5C6()
{
    static const ColorResource value = named(QStringLiteral("greyC5C5C6"));
    return value;
}

const ColorResource &ColorResource::orangeFF6F00()
{
    // Read as 0xFF6F00 from its last six characters, whatever the word before them.
    static const ColorResource value = named(QStringLiteral("orangeFF6F00"));
    return value;
}

const ColorResource &ColorResource::redDF0101()
{
    static const ColorResource value = named(QStringLiteral("redDF0101"));
    return value;
}

const ColorResource &ColorResource::violet4663FF()
{
    static const ColorResource value = named(QStringLiteral("violet4663FF"));
    return value;
}

QList<ColorResource> ColorResource::all()
{
    // Holds each of the nine colour accessors once, in definition order.
    return {black767676(), blueDAE0FF(),   grayF5F5F5(), green69EB89(), greenB4F5C4(),
            greyC5C5C6(),  orangeFF6F00(), redDF0101(),  violet4663FF()};
}
