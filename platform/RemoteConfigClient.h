#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The client's settings, applied by whoever uses the client.
struct RemoteConfigSettings
{
    // Values fetched less than this many seconds ago are reused instead of fetched again.
    int minimumFetchInterval = 12 * 60 * 60;
};

// The hosted remote configuration: a set of values by key, fetched from the service and
// then active until the next fetch. The process has one default instance; set it up once
// at launch with configure().
class RemoteConfigClient : public QObject
{
    Q_OBJECT

public:
    enum class FetchStatus {
        successFetchedFromRemote,   // values fetched from the service now
        successUsingPreFetchedData, // values fetched earlier, activated again
        error,
    };
    // Called once per fetch: with the error's description when the fetch failed, else with
    // the status (the error status when the fetched values could not be activated).
    using Completion = std::function<void(FetchStatus status, const std::optional<QString> &error)>;

    // The one-time set-up: reads the client's own configuration resource (a JSON object
    // with "endpoint", an http or https URL or empty, and "timeoutSeconds").
    static void configure(const QString &configurationPath = QStringLiteral(":/RemoteConfig.json"));
    static bool isConfigured();
    // The default instance: the HTTP client configure() set up, or the one installed with
    // setDefaultInstance() (tests install a fake). Null before configure().
    static RemoteConfigClient *remoteConfig();
    // Installs another default instance (not owned); null brings back the configured one.
    static void setDefaultInstance(RemoteConfigClient *client);

    using QObject::QObject;

    virtual void setConfigSettings(const RemoteConfigSettings &settings) = 0;
    // Fetches and activates; calls completion once, on the GUI thread, unless context is
    // gone by then.
    virtual void fetchAndActivate(QObject *context, Completion completion) = 0;
    // The active value under the key as bytes: a text value as its UTF-8 bytes, any other
    // JSON value as compact JSON; empty when there is none.
    virtual QByteArray configValue(const QString &key) const = 0;
};

// The desktop client: an HTTP GET of a JSON document whose members are the values.
class HttpRemoteConfigClient : public RemoteConfigClient
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 10'000;
    // A reply larger than this is refused: the values in use stay as they are.
    static constexpr qint64 maxReplyBytes = 64 * 1024;

    explicit HttpRemoteConfigClient(const QUrl &endpoint, int timeoutMs = defaultTimeoutMs,
                                    QObject *parent = nullptr);
    ~HttpRemoteConfigClient() override;

    QUrl endpoint() const { return m_endpoint; }
    int timeoutMs() const { return m_timeoutMs; }

    void setConfigSettings(const RemoteConfigSettings &settings) override;
    void fetchAndActivate(QObject *context, Completion completion) override;
    QByteArray configValue(const QString &key) const override;

private:
    void finish(QNetworkReply *reply, const QByteArray &body, const Completion &completion);

    QUrl m_endpoint;
    int m_timeoutMs;
    RemoteConfigSettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QJsonObject m_active;
    qint64 m_lastFetchMs = -1;
};
