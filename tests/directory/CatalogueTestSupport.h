#pragma once

#include "Coordinator.h"
#include "NotificationService.h"
#include "StoreFixture.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>

// What the catalogue tests share: lines planted in a fixture store, a navigation path with
// a screen on it, and a recorder of the notification bus.
namespace CatalogueTest {

inline ItemServiceInput line(const QString &name, bool isItem, Currency currency,
                             const QString &price = QStringLiteral("10"))
{
    ItemServiceInput input = StoreFixture::item(name, price);
    input.isItem = isItem;
    input.currency = currency;
    return input;
}

// A path holding the screen that will be popped (the list below it).
inline void pushScreens(Coordinator &coordinator, const QStringList &ids)
{
    for (const QString &id : ids)
        coordinator.push(id, [](NavigationPathItem *) { return NavigationDestination{}; });
}

// Records every post of the bus while it lives.
class BusRecorder : public QObject
{
public:
    BusRecorder()
    {
        connect(NotificationService::instance(), &NotificationService::posted, this,
                [this](AppNotification name, const QVariant &object) {
                    posts.append({name, object});
                });
    }

    QList<AppNotification> names() const
    {
        QList<AppNotification> list;
        for (const auto &post : posts)
            list.append(post.first);
        return list;
    }
    QObject *objectAt(int index) const { return posts.at(index).second.value<QObject *>(); }

    QList<QPair<AppNotification, QVariant>> posts;
};

} // namespace CatalogueTest
