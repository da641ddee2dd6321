/*
 * Keeps one process-wide RemoteConfigModel, fetched through a RemoteConfigClient and decoded from
 * the value stored under configKey(). shared() builds the single instance on its first call, and
 * create() hands that same instance to QML. fetchAndActivate() sets the decoded model, or the
 * default after any error or undecodable value, then emits fetchFinished() and calls the caller's
 * callback.
 */
#include "RemoteConfigManager.h"

#include "RemoteConfigClient.h"

#include <QDebug>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

RemoteConfigManager *RemoteConfigManager::shared()
{
    static RemoteConfigManager *manager =
        new RemoteConfigManager(RemoteConfigClient::remoteConfig());
    return manager;
}

RemoteConfigManager *RemoteConfigManager::create(QQmlEngine *, QJSEngine *)
{
    RemoteConfigManager *manager = shared();
    // With C++ ownership the QML engine never deletes the shared instance it was handed.
    QQmlEngine::setObjectOwnership(manager, QQmlEngine::CppOwnership);
    return manager;
}

RemoteConfigManager::RemoteConfigManager(RemoteConfigClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
    if (m_client) {
        RemoteConfigSettings settings;
        settings.minimumFetchInterval = 0;
        m_client->setConfigSettings(settings);
    }
}

void RemoteConfigManager::setConfig(const RemoteConfigModel &config)
{
    // An equal config emits nothing, so configChanged() and the QML property fire only on a real
    // change.
    if (config == m_config)
        return;
    m_config = config;
    emit configChanged();
}

void RemoteConfigManager::fetchAndActivate(QObject *context, std::function<void()> done)
{
    // guarded tells a null context (done always runs) from a context that was given and has since
    // been destroyed, which QPointer sees as null (done is skipped).
    const bool guarded = context != nullptr;
    QPointer<QObject> alive(context);
    auto finish = [this, guarded, alive, done] {
        emit fetchFinished();
        if (done && !(guarded && alive.isNull()))
            done();
    };
    if (!m_client) {
        qInfo().noquote() << QStringLiteral("Error fetching: ") +
                                 tr("The remote configuration client is not set up.");
        setConfig({});
        // With a zero-delay timer, fetchFinished() and done come only after this call has
        // returned.
        QTimer::singleShot(0, this, finish);
        return;
    }
    m_client->fetchAndActivate(this, [this, finish](RemoteConfigClient::FetchStatus status,
                                                    const std::optional<QString> &error) {
        if (error) {
            qInfo().noquote() << QStringLiteral("Error fetching: ") + *error;
            setConfig({});
            finish();
            return;
        }
        switch (status) {
        case RemoteConfigClient::FetchStatus::error:
            qInfo().noquote() << QStringLiteral("Error activating");
            setConfig({});
            break;
        case RemoteConfigClient::FetchStatus::successFetchedFromRemote:
        case RemoteConfigClient::FetchStatus::successUsingPreFetchedData: {
            QString decodeError;
            const std::optional<RemoteConfigModel> model =
                RemoteConfigModel::decode(m_client->configValue(configKey()), &decodeError);
            if (!model) {
                qInfo().noquote() << QStringLiteral("Error decoding: ") + decodeError;
                setConfig({});
            } else {
                setConfig(*model);
            }
            break;
        }
        }
        // Each switch case ends here; the error branch above returns after its own finish(), so
        // finish() runs once per fetch.
        finish();
    });
}

void RemoteConfigManager::fetchAndActivate()
{
    fetchAndActivate(nullptr, {});
}
