#pragma once

#include "RemoteConfigModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class RemoteConfigClient;

// The process-wide remote configuration: fetched and activated each time the splash screen
// comes on screen, decoded into a RemoteConfigModel, and back at the default (off) after
// any failure. The failures are printed; callers are never told.
class RemoteConfigManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool enabledAppRatingRequest READ enabledAppRatingRequest NOTIFY configChanged)

public:
    // The key of the one value the program reads.
    static QString configKey() { return QStringLiteral("remote_config"); }

    // Created on first use over the client's default instance (set up at launch).
    static RemoteConfigManager *shared();
    static RemoteConfigManager *create(QQmlEngine *, QJSEngine *);

    // A manager over another client (tests); not owned.
    explicit RemoteConfigManager(RemoteConfigClient *client, QObject *parent = nullptr);

    RemoteConfigModel config() const { return m_config; }
    bool enabledAppRatingRequest() const { return m_config.enabledAppRatingRequest; }

    // Fetches and activates, then calls done (unless context is gone by then). Never fails
    // towards the caller: when done runs, config() holds the fetched model or the default.
    void fetchAndActivate(QObject *context, std::function<void()> done);
    // The same for QML: fetchFinished() follows.
    Q_INVOKABLE void fetchAndActivate();

signals:
    void configChanged();
    void fetchFinished();

private:
    void setConfig(const RemoteConfigModel &config);

    RemoteConfigClient *m_client;
    RemoteConfigModel m_config;
};
