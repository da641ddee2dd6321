#pragma once

#include "AssetResource.h"
#include "EnumCases.h"

#include <QList>

// The rows of the settings screen; raw values are the case names.
enum class SettingType { profile, clients, services, rate, share, contact, terms, privacy };

template <> struct EnumCases<SettingType>
{
    static constexpr std::array<SettingType, 8> all = {
        SettingType::profile, SettingType::clients, SettingType::services, SettingType::rate,
        SettingType::share,   SettingType::contact, SettingType::terms,    SettingType::privacy};
};

QString rawValue(SettingType type);
const char *titleKey(SettingType type);
QString title(SettingType type);
// The row's icon: one of the asset catalogue's image symbols (ImageResource::property1Profile()
// and so on), so that no row can name an image the catalogue does not have.
const ImageResource &icon(SettingType type);
// The name of the row's icon in the asset catalogue, e.g. "Property 1=profile".
QString iconName(SettingType type);

// The two sections of the settings screen, each with its rows in order.
enum class SettingSection { business, general };

template <> struct EnumCases<SettingSection>
{
    static constexpr std::array<SettingSection, 2> all = {SettingSection::business,
                                                          SettingSection::general};
};

QList<SettingType> rows(SettingSection section);
