/*
 * Defines the asset catalogue getters. Every colour or image getter is static and forwards to the
 * same-named ColorResource or ImageResource symbol, returning its QColor or URL. settingIcon turns
 * a settings row's raw text into a SettingType and looks up that type's icon. Nothing is stored in
 * the object, so the QML singleton instance and direct C++ calls return the same values.
 */
#include "Assets.h"

#include "AssetResource.h"
#include "SettingType.h"

// The instance exists only so QML can create the singleton; no member depends on it.
Assets::Assets(QObject *parent) : QObject(parent) {}

QUrl Assets::settingIcon(const QString &settingType)
{
    // Any text that is not a raw value of a SettingType gives an empty optional, and the result is
    // then an invalid QUrl.
    const std::optional<SettingType> type = fromRawValue<SettingType>(settingType);
    // The global qualifier is required: inside Assets an unqualified icon would name the member
    // Assets::icon(), which takes no argument, instead of the free function for a SettingType.
    return type ? ::icon(*type).url() : QUrl();
}

// Each colour getter from here down reads the same-named ColorResource at every call; nothing is
// cached in this class.
QColor Assets::black767676()
{
    return ColorResource::black767676().color();
}

QColor Assets::blueDAE0FF()
{
    return ColorResource::blueDAE0FF().color();
}

QColor Assets::grayF5F5F5()
{
    return ColorResource::grayF5F5F5().color();
}

QColor Assets::green69EB89()
{
    return ColorResource::green69EB89().color();
}

QColor Assets::greenB4F5C4()
{
    return ColorResource::greenB4F5C4().color();
}

QColor Assets::greyC5C5C6()
{
    return ColorResource::greyC5C5C6().color();
}

QColor Assets::orangeFF6F00()
{
    return ColorResource::orangeFF6F00().color();
}

QColor Assets::redDF0101()
{
    return ColorResource::redDF0101().color();
}

QColor Assets::violet4663FF()
{
    return ColorResource::violet4663FF().color();
}

// Each image getter from here down returns the URL of the same-named ImageResource, read anew on
// every call.
QUrl Assets::logoImage()
{
    return ImageResource::logoImage().url();
}

QUrl Assets::property1AddPhoto()
{
    return ImageResource::property1AddPhoto().url();
}

QUrl Assets::property1Arrow()
{
    return ImageResource::property1Arrow().url();
}

QUrl Assets::property1Attention()
{
    return ImageResource::property1Attention().url();
}

QUrl Assets::property1Client()
{
    return ImageResource::property1Client().url();
}

QUrl Assets::property1ContactUs()
{
    return ImageResource::property1ContactUs().url();
}

QUrl Assets::property1Crop()
{
    return ImageResource::property1Crop().url();
}

QUrl Assets::property1Cross()
{
    return ImageResource::property1Cross().url();
}

QUrl Assets::property1Edit()
{
    return ImageResource::property1Edit().url();
}

QUrl Assets::property1Estimates()
{
    return ImageResource::property1Estimates().url();
}

QUrl Assets::property1EstimatesActive()
{
    return ImageResource::property1EstimatesActive().url();
}

QUrl Assets::property1Invoices()
{
    return ImageResource::property1Invoices().url();
}

QUrl Assets::property1InvoicesActive()
{
    return ImageResource::property1InvoicesActive().url();
}

QUrl Assets::property1Item()
{
    return ImageResource::property1Item().url();
}

QUrl Assets::property1Plus()
{
    return ImageResource::property1Plus().url();
}

QUrl Assets::property1Policy()
{
    return ImageResource::property1Policy().url();
}

QUrl Assets::property1Profile()
{
    return ImageResource::property1Profile().url();
}

QUrl Assets::property1RateApp()
{
    return ImageResource::property1RateApp().url();
}

QUrl Assets::property1Reports()
{
    return ImageResource::property1Reports().url();
}

QUrl Assets::property1ReportsActive()
{
    return ImageResource::property1ReportsActive().url();
}

QUrl Assets::property1Service2()
{
    return ImageResource::property1Service2().url();
}

QUrl Assets::property1Settings()
{
    return ImageResource::property1Settings().url();
}

QUrl Assets::property1SettingsActive()
{
    return ImageResource::property1SettingsActive().url();
}

QUrl Assets::property1Share()
{
    return ImageResource::property1Share().url();
}

QUrl Assets::property1TermsOfUse()
{
    return ImageResource::property1TermsOfUse().url();
}

QUrl Assets::property1Tick()
{
    return ImageResource::property1Tick().url();
}

QUrl Assets::property1Trash()
{
    return ImageResource::property1Trash().url();
}

QUrl Assets::discountArrow()
{
    return ImageResource::discountArrow().url();
}

QUrl Assets::dueDateTimeIcon()
{
    return ImageResource::dueDateTimeIcon().url();
}

// This is the ImageResource symbol named icon, unrelated to the per-setting icon lookup in
// settingIcon.
QUrl Assets::icon()
{
    return ImageResource::icon().url();
}

QUrl Assets::onboard1()
{
    return ImageResource::onboard1().url();
}

QUrl Assets::onboard2()
{
    return ImageResource::onboard2().url();
}

QUrl Assets::onboard3()
{
    return ImageResource::onboard3().url();
}

QUrl Assets::onboard4()
{
    return ImageResource::onboard4().url();
}

QUrl Assets::pushIcon()
{
    return ImageResource::pushIcon().url();
}
