#pragma once

#include "NavigationPathItem.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The screens the Coordinator can push, by id (the screen's type name), each with the
// factory that builds it from the pusher's arguments. The libraries of the screens register
// their factories at start-up; an id without one cannot be pushed.
class DestinationTable
{
public:
    using Factory = std::function<NavigationDestination(const QVariantMap &arguments,
                                                        NavigationPathItem *item)>;
    // Builds a page that another screen hosts inside itself (the tab shell's four pages);
    // objects it creates for the page (its view model) are children of the owner.
    using PageFactory = std::function<NavigationDestination(QObject *owner)>;

    // The ids that have a factory, sorted.
    static QStringList ids();
    static Factory factory(const QString &id);
    // An empty factory removes the id's own.
    static void registerDestination(const QString &id, Factory factory);

    // Hosted pages, by the page's type name ("InvoicesView", "EstimatesView", "ReportsView",
    // "SettingsView"). A page no library registered builds nothing.
    static void registerPage(const QString &id, PageFactory factory);
    // The ids of the registered pages, sorted.
    static QStringList pageIds();
    static NavigationDestination page(const QString &id, QObject *owner);
};
