/*
 * Runs the notification bus as one process-wide object: post() emits its posted signal, and
 * observe() connects a filter that passes on only posts with the wanted name.
 */
#include "NotificationService.h"

#include <QQmlEngine>

NotificationService::NotificationService() = default;

NotificationService *NotificationService::instance()
{
    // Created once, on the first call, and never deleted.
    static NotificationService *service = new NotificationService();
    return service;
}

NotificationService *NotificationService::create(QQmlEngine *, QJSEngine *)
{
    NotificationService *service = instance();
    // C++ ownership keeps the QML engine from deleting the shared instance.
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

void NotificationService::post(AppNotification name, const QVariant &object)
{
    emit instance()->posted(name, object);
}

QMetaObject::Connection
NotificationService::observe(AppNotification name, QObject *context,
                             std::function<void(const QVariant &object)> handler)
{
    return connect(
        instance(), &NotificationService::posted, context,
        [name, handler = std::move(handler)](AppNotification posted, const QVariant &object) {
            if (posted == name)
                handler(object);
        });
}

bool NotificationService::postNamed(const QString &name, const QVariant &object)
{
    // A name that maps to no notification gives nullopt, and nothing is posted.
    const std::optional<AppNotification> notification = fromRawValue<AppNotification>(name);
    if (!notification)
        return false;
    post(*notification, object);
    return true;
}
