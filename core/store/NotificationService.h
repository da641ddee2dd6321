#pragma once

#include "AppNotification.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

// The in-app notification bus. A post reaches every handler observing its name; a
// handler is tied to a context object (its view model) and goes away with it. Posts on
// the GUI thread run the handlers before post() returns; posts from another thread are
// delivered on the context's thread.
class NotificationService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static NotificationService *instance();
    static NotificationService *create(QQmlEngine *, QJSEngine *);

    static void post(AppNotification name, const QVariant &object = QVariant());
    static QMetaObject::Connection observe(AppNotification name, QObject *context,
                                           std::function<void(const QVariant &object)> handler);

    // For QML: posts by the notification's name; an unknown name is refused (false).
    Q_INVOKABLE bool postNamed(const QString &name, const QVariant &object = QVariant());

signals:
    void posted(AppNotification name, const QVariant &object);

private:
    NotificationService();
};
