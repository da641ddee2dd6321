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

    // The ids of every destination of the program.
    static QStringList ids();
    static Factory factory(const QString &id);
    static void registerDestination(const QString &id, Factory factory);
    // Puts the placeholder back for the id (tests).
    static void resetToPlaceholder(const QString &id);

    // The placeholder's page.
    static QUrl placeholderComponent();
    // What a placeholder offers: the pushes the real screen makes, each a map with "id",
    // "label", "arguments" and, where the real screen stores a flag on the way,
    // "setsFlag".
    static QVariantList placeholderLinks(const QString &id, const QVariantMap &arguments);
};
