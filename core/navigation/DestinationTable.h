#pragma once

#include "NavigationPathItem.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The screens the Coordinator can push, by id (the screen's type name), each with the
// factory that builds it from the pusher's arguments. Every id starts with a plain
// placeholder page (its title, a back control and the screens it leads to); the libraries
// of the real screens register their own factories over them at start-up.
class DestinationTable
{
public:
    using Factory = std::function<NavigationDestination(const QVariantMap &arguments,
                                                        NavigationPathItem *item)>;
    // Builds a page that another screen hosts inside itself (the tab shell's four pages);
    // objects it creates for the page (its view model) are children of the owner.
    using PageFactory = std::function<NavigationDestination(QObject *owner)>;

    // The ids of every destination of the program.
    static QStringList ids();
    static Factory factory(const QString &id);
    static void registerDestination(const QString &id, Factory factory);
    // Puts the placeholder back for the id (tests).
    static void resetToPlaceholder(const QString &id);

    // Hosted pages, by the page's type name ("InvoicesView", "EstimatesView", "ReportsView",
    // "SettingsView"). A page no library registered builds the placeholder with its title.
    static void registerPage(const QString &id, PageFactory factory);
    static NavigationDestination page(const QString &id, QObject *owner);

    // The placeholder's page.
    static QUrl placeholderComponent();
    // What a placeholder offers: the pushes the real screen makes, each a map with "id",
    // "label", "arguments" and, where the real screen stores a flag on the way,
    // "setsFlag".
    static QVariantList placeholderLinks(const QString &id, const QVariantMap &arguments);
};
