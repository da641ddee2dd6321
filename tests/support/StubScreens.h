#pragma once

#include "DestinationTable.h"

#include <QStringList>
#include <QUrl>

inline QUrl stubScreenUrl()
{
    return QUrl::fromLocalFile(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/support/StubScreen.qml"));
}

// Registers tests/support/StubScreen.qml for the ids, over any real screen: its title is the
// id and its "arguments" the pusher's.
inline void registerStubScreens(const QStringList &ids)
{
    for (const QString &id : ids)
        DestinationTable::registerDestination(
            id, [id](const QVariantMap &arguments, NavigationPathItem *) {
                return NavigationDestination{
                    stubScreenUrl(),
                    {{QStringLiteral("title"), id}, {QStringLiteral("arguments"), arguments}}};
            });
}

// The same for pages hosted by another screen (the tab shell's).
inline void registerStubPages(const QStringList &ids)
{
    for (const QString &id : ids)
        DestinationTable::registerPage(id, [id](QObject *) {
            return NavigationDestination{stubScreenUrl(), {{QStringLiteral("title"), id}}};
        });
}
