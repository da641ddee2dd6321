/*
 * Maps the shared enumerations to text and assets. Segment and setting cases get English keys,
 * marked with QT_TRANSLATE_NOOP so translation tools collect them under a context, and titles
 * translated at call time under that same context. Setting cases also get raw names,
 * asset-catalogue images and their section rows, and notification cases get raw names. Each
 * title() relies on its titleKey() and on both using one context string; if the strings differ,
 * the lookup finds nothing and the English key is shown.
 */
#include "AppNotification.h"
#include "SegmentedItem.h"
#include "SettingType.h"

#include <QCoreApplication>

// QT_TRANSLATE_NOOP hands back its English literal unchanged. It only marks the literal for
// extraction under "SegmentInvoiceType", the context that title() passes to translate().
const char *titleKey(SegmentInvoiceType segment)
{
    switch (segment) {
    case SegmentInvoiceType::all:
        return QT_TRANSLATE_NOOP("SegmentInvoiceType", "All");
    case SegmentInvoiceType::paid:
        return QT_TRANSLATE_NOOP("SegmentInvoiceType", "Paid");
    case SegmentInvoiceType::unpaid:
        return QT_TRANSLATE_NOOP("SegmentInvoiceType", "Unpaid");
    }
    // Reached only when segment holds none of the listed cases, such as an integer cast to the
    // enum.
    return "";
}

const char *titleKey(SegmentOfferType segment)
{
    switch (segment) {
    case SegmentOfferType::items:
        return QT_TRANSLATE_NOOP("SegmentOfferType", "Items");
    case SegmentOfferType::services:
        return QT_TRANSLATE_NOOP("SegmentOfferType", "Services");
    }
    return "";
}

QString title(SegmentInvoiceType segment)
{
    // translate() looks the key up in the installed translators and returns the key itself when
    // none has it, so "Paid" shows untranslated rather than empty.
    return QCoreApplication::translate("SegmentInvoiceType", titleKey(segment));
}

QString title(SegmentOfferType segment)
{
    return QCoreApplication::translate("SegmentOfferType", titleKey(segment));
}

// The strings repeat the case names letter for letter. A new SettingType case needs a branch here,
// in titleKey(), icon() and rows(), and a larger EnumCases array.
QString rawValue(SettingType type)
{
    switch (type) {
    case SettingType::profile:
        return QStringLiteral("profile");
    case SettingType::clients:
        return QStringLiteral("clients");
    case SettingType::services:
        return QStringLiteral("services");
    case SettingType::rate:
        return QStringLiteral("rate");
    case SettingType::share:
        return QStringLiteral("share");
    case SettingType::contact:
        return QStringLiteral("contact");
    case SettingType::terms:
        return QStringLiteral("terms");
    case SettingType::privacy:
        return QStringLiteral("privacy");
    }
    return {};
}

const char *titleKey(SettingType type)
{
    switch (type) {
    case SettingType::profile:
        return QT_TRANSLATE_NOOP("SettingType", "Business profile");
    case SettingType::clients:
        return QT_TRANSLATE_NOOP("SettingType", "Clients");
    case SettingType::services:
        return QT_TRANSLATE_NOOP("SettingType", "Items & services");
    case SettingType::rate:
        return QT_TRANSLATE_NOOP("SettingType", "Rate app");
    case SettingType::share:
        return QT_TRANSLATE_NOOP("SettingType", "Share app");
    case SettingType::contact:
        return QT_TRANSLATE_NOOP("SettingType", "Contact us");
    case SettingType::terms:
        return QT_TRANSLATE_NOOP("SettingType", "Terms of use");
    case SettingType::privacy:
        return QT_TRANSLATE_NOOP("SettingType", "Privacy policy");
    }
    return "";
}

QString title(SettingType type)
{
    return QCoreApplication::translate("SettingType", titleKey(type));
}

// Each case but privacy returns from inside the switch. Privacy breaks out and shares the last
// return with any out-of-range value, so every input yields an image, with the policy image as the
// fallback.
const ImageResource &icon(SettingType type)
{
    switch (type) {
    case SettingType::profile:
        return ImageResource::property1Profile();
    case SettingType::clients:
        return ImageResource::property1Client();
    case SettingType::services:
        return ImageResource::property1Item();
    case SettingType::rate:
        return ImageResource::property1RateApp();
    case SettingType::share:
        return ImageResource::property1Share();
    case SettingType::contact:
        return ImageResource::property1ContactUs();
    case SettingType::terms:
        return ImageResource::property1TermsOfUse();
    case SettingType::privacy:
        break;
    }
    return ImageResource::property1Policy();
}

// Follows icon(), so any value outside the enum gets the policy image's name.
QString iconName(SettingType type)
{
    return icon(type).name;
}

// The two lists cover each of the eight SettingType cases exactly once: three in business and five
// in general. A case left out of both would never appear on the screen.
QList<SettingType> rows(SettingSection section)
{
    switch (section) {
    case SettingSection::business:
        return {SettingType::profile, SettingType::clients, SettingType::services};
    case SettingSection::general:
        return {SettingType::rate, SettingType::share, SettingType::contact, SettingType::terms,
                SettingType::privacy};
    }
    return {};
}

// Each string is the case name exactly as spelled in the enum, so renaming a case means renaming
// its string too.
QString rawValue(AppNotification name)
{
    switch (name) {
    case AppNotification::createItemService:
        return QStringLiteral("createItemService");
    case AppNotification::updateClients:
        return QStringLiteral("updateClients");
    case AppNotification::updateItemsServices:
        return QStringLiteral("updateItemsServices");
    case AppNotification::deleteItemService:
        return QStringLiteral("deleteItemService");
    case AppNotification::selectedClient:
        return QStringLiteral("selectedClient");
    case AppNotification::selectedItemService:
        return QStringLiteral("selectedItemService");
    case AppNotification::sentMailSuccessfully:
        return QStringLiteral("sentMailSuccessfully");
    case AppNotification::cretaeOrUpdateBusinessProfile:
        return QStringLiteral("cretaeOrUpdateBusinessProfile");
    case AppNotification::showCalendar:
        return QStringLiteral("showCalendar");
    case AppNotification::hideCalendar:
        return QStringLiteral("hideCalendar");
    }
    return {};
}
