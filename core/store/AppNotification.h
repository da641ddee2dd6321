/*
 * Names the in-app notifications and lists them for EnumCases, so code can walk every
 * notification; rawValue gives each one's posted name.
 */
#pragma once

#include "EnumCases.h"

// The names of the in-app notifications; each raw value is the name as posted.
enum class AppNotification {
    createItemService,
    updateClients,
    updateItemsServices,
    deleteItemService,
    selectedClient,
    selectedItemService,
    sentMailSuccessfully,
    cretaeOrUpdateBusinessProfile,
    showCalendar,
    hideCalendar,
};

template <> struct EnumCases<AppNotification>
{
    // Holds each of the ten cases once, in declaration order; a new case must be added here and
    // the size raised.
    static constexpr std::array<AppNotification, 10> all = {
        AppNotification::createItemService,    AppNotification::updateClients,
        AppNotification::updateItemsServices,  AppNotification::deleteItemService,
        AppNotification::selectedClient,       AppNotification::selectedItemService,
        AppNotification::sentMailSuccessfully, AppNotification::cretaeOrUpdateBusinessProfile,
        AppNotification::showCalendar,         AppNotification::hideCalendar,
    };
};

QString rawValue(AppNotification name);
