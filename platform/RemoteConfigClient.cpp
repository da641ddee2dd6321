/*
 * Fetches the remote configuration with one HTTP GET, checks the reply and keeps the JSON object
 * it returns as the active values; it also holds the process-wide default client. configure()
 * builds the HTTP client once from a JSON settings resource, and remoteConfig() hands out an
 * installed replacement if there is one, else that client. fetchAndActivate() checks the endpoint
 * and the fetch interval, then starts the request with a size cap and a deadline. The finished
 * reply goes to finish(), which turns it into a status and, on success, replaces the active object
 * and records the fetch time.
 */
#include "RemoteConfigClient.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

// Set on a reply that was stopped for being larger than the limit.
constexpr char tooLargeProperty[] = "quorvelTooLarge";

// Created once by configure() and never deleted or given a parent; whether it exists is what
// isConfigured() reports.
HttpRemoteConfigClient *configuredClient = nullptr;
// Not owned; when set, remoteConfig() returns it ahead of configuredClient.
RemoteConfigClient *installedClient = nullptr;

// Calls the completion later on the GUI thread, unless the caller's context is gone.
void complete(QObject *owner, QObject *context, const RemoteConfigClient::Completion &completion,
              RemoteConfigClient::FetchStatus status, const std::optional<QString> &error)
{
    // A null context means no guard: the completion then runs as long as owner lives, because the
    // single-shot timer is bound to owner.
    const bool guarded = context != nullptr;
    QPointer<QObject> alive(context);
    // Deferred with a zero timer so fetchAndActivate() has returned before the completion runs,
    // the same as when a network reply finishes later.
    QTimer::singleShot(0, owner, [=] {
        if (guarded && alive.isNull())
            return;
        completion(status, error);
    });
}

} // namespace

void RemoteConfigClient::configure(const QString &configurationPath)
{
    // Only the first call takes effect; later calls keep the client and the settings already set
    // up.
    if (configuredClient)
        return;
    QUrl endpoint;
    int timeoutMs = HttpRemoteConfigClient::defaultTimeoutMs;
    QFile file(configurationPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qInfo().noquote() << QStringLiteral("Remote configuration set-up: cannot read ") +
                                 configurationPath;
    } else {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!document.isObject()) {
            qInfo().noquote() << QStringLiteral("Remote configuration set-up: ") +
                                     configurationPath + QStringLiteral(" is not a JSON object");
        } else {
            const QJsonObject settings = document.object();
            endpoint = QUrl(settings.value(QStringLiteral("endpoint")).toString());
            // A missing or non-numeric value reads as 0 and keeps the default: 2.5 gives 2500 ms,
            // while 0, negatives and anything above 600 s keep 10000 ms.
            const double seconds = settings.value(QStringLiteral("timeoutSeconds")).toDouble(0);
            if (seconds > 0 && seconds <= 600)
                timeoutMs = int(seconds * 1000);
        }
    }
    // An unreadable or malformed resource still yields a client, with an empty endpoint, so every
    // fetch fails with the "not set up" message instead of remoteConfig() staying null.
    configuredClient = new HttpRemoteConfigClient(endpoint, timeoutMs);
}

bool RemoteConfigClient::isConfigured()
{
    return configuredClient != nullptr;
}

RemoteConfigClient *RemoteConfigClient::remoteConfig()
{
    if (installedClient)
        return installedClient;
    return configuredClient;
}

void RemoteConfigClient::setDefaultInstance(RemoteConfigClient *client)
{
    installedClient = client;
}

HttpRemoteConfigClient::HttpRemoteConfigClient(const QUrl &endpoint, int timeoutMs, QObject *parent)
    : RemoteConfigClient(parent), m_endpoint(endpoint), m_timeoutMs(timeoutMs)
{}

HttpRemoteConfigClient::~HttpRemoteConfigClient() = default;

void HttpRemoteConfigClient::setConfigSettings(const RemoteConfigSettings &settings)
{
    m_settings = settings;
}

void HttpRemoteConfigClient::fetchAndActivate(QObject *context, Completion completion)
{
    if (m_endpoint.isEmpty()) {
        complete(this, context, completion, FetchStatus::error,
                 tr("No remote configuration service is set up."));
        return;
    }
    const QString scheme = m_endpoint.scheme();
    // A URL without the http or https scheme, a relative one included, is refused before any
    // request is made.
    if (!m_endpoint.isValid() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        complete(this, context, completion, FetchStatus::error,
                 tr("The remote configuration address is not an http or https URL."));
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // m_lastFetchMs stays -1 until a fetch succeeds, so a failed fetch never starts the interval.
    // The interval is widened to qint64 before multiplying so large values do not overflow: the
    // default 43200 s is 43,200,000 ms, and a call within that window reuses the active values
    // without a request. An interval of 0 turns this off.
    if (m_lastFetchMs >= 0 && m_settings.minimumFetchInterval > 0 &&
        now - m_lastFetchMs < qint64(m_settings.minimumFetchInterval) * 1000) {
        complete(this, context, completion, FetchStatus::successUsingPreFetchedData, std::nullopt);
        return;
    }

    // Created on the first real request and owned by this client; later fetches reuse it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_endpoint);
    request.setTransferTimeout(m_timeoutMs);
    // Redirects are followed, except one from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = m_network->get(request);
    // The configuration is a few hundred bytes: a reply declaring more than the limit, or
    // sending more, is stopped at once instead of being buffered to the deadline. What arrives
    // is taken out of the reply as it comes and counted here, so the reply's own buffer never
    // fills (a full one stops reading from the connection, and the count would then wait at
    // the limit for the deadline).
    reply->setReadBufferSize(maxReplyBytes + 1);
    // Shared by the read lambda and the finished handler, so bytes taken out early are still there
    // when the reply finishes.
    auto body = std::make_shared<QByteArray>();
    const auto stopWhenTooLarge = [reply, body] {
        if (reply->property(tooLargeProperty).toBool())
            return;
        // A missing Content-Length reads as 0, so then only the counted bytes can trip the limit.
        // Each read takes at most the limit plus one minus what is already held, so body never
        // exceeds 65537 bytes, and reaching 65537 is the sign of too much.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared <= maxReplyBytes) {
            *body += reply->read(maxReplyBytes + 1 - body->size());
            if (body->size() <= maxReplyBytes)
                return;
        }
        reply->setProperty(tooLargeProperty, true);
        reply->abort();
    };
    // metaDataChanged catches a declared length before any body arrives; readyRead counts the body
    // as it comes.
    connect(reply, &QNetworkReply::metaDataChanged, reply, stopWhenTooLarge);
    connect(reply, &QNetworkReply::readyRead, reply, stopWhenTooLarge);
    // The transfer timeout only notices a silent service; one that keeps sending a byte now
    // and then is stopped by this deadline, so the fetch never takes longer than the timeout.
    QTimer::singleShot(m_timeoutMs, reply, [reply] {
        // The timer is bound to the reply and goes away with it. An abort here ends as
        // OperationCanceledError, which finish() reports as a timeout.
        if (reply->isRunning())
            reply->abort();
    });
    const bool guarded = context != nullptr;
    QPointer<QObject> alive(context);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, body, stopWhenTooLarge, guarded, alive, completion] {
                // Scheduled before the context check so the reply is freed even when nobody wants
                // the result.
                reply->deleteLater();
                // With the context gone, finish() is not called, so the active values and the
                // fetch time stay as they were.
                if (guarded && alive.isNull())
                    return;
                // Drains what is still in the reply's buffer after the last readyRead and applies
                // the limit to it.
                stopWhenTooLarge();
                finish(reply, *body, completion);
            });
}

void HttpRemoteConfigClient::finish(QNetworkReply *reply, const QByteArray &body,
                                    const Completion &completion)
{
    // Checked before the error code because the size abort also ends as a cancellation; %n here is
    // 64.
    if (reply->property(tooLargeProperty).toBool()) {
        completion(FetchStatus::error, tr("The remote configuration is larger than %n KB.", nullptr,
                                          int(maxReplyBytes / 1024)));
        return;
    }
    // Both the deadline timer and the transfer timeout end here. The seconds are rounded up: 2500
    // ms gives 3.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // A transfer timeout aborts the request as a cancellation.
        completion(FetchStatus::error,
                   tr("The remote configuration service did not answer within %n second(s).",
                      nullptr, (m_timeoutMs + 999) / 1000));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        completion(FetchStatus::error, reply->errorString());
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0, as when the reply carries no HTTP status, passes. Any status outside 200 to
    // 299 fails without the body being read.
    if (status != 0 && (status < 200 || status > 299)) {
        completion(
            FetchStatus::error,
            tr("The remote configuration service answered with HTTP status %1.").arg(status));
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Valid JSON that is not an object, such as an array, gets its own message, since parseError
    // then reports no error.
    if (!document.isObject()) {
        completion(FetchStatus::error, parseError.error != QJsonParseError::NoError
                                           ? tr("The remote configuration is not valid JSON: %1.")
                                                 .arg(parseError.errorString())
                                           : tr("The remote configuration is not a JSON object."));
        return;
    }
    // The active values are replaced only here; every failure above leaves the previous values in
    // use.
    m_active = document.object();
    m_lastFetchMs = QDateTime::currentMSecsSinceEpoch();
    completion(FetchStatus::successFetchedFromRemote, std::nullopt);
}

QByteArray HttpRemoteConfigClient::configValue(const QString &key) const
{
    // A missing key and a JSON null both give an empty array. Numbers keep 17 significant digits
    // so a double survives the round trip: 5 gives "5", and 0.1 gives "0.10000000000000001".
    const QJsonValue value = m_active.value(key);
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return {};
    case QJsonValue::String:
        return value.toString().toUtf8();
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return QByteArray::number(value.toDouble(), 'g', 17);
    }
    return {};
}
