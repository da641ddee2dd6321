/*
 * Drives HttpRemoteConfigClient against a LoopbackHttpServer on the local machine, whose public
 * fields set the status, body and delivery style of its answers and count the requests it gets.
 * Each test builds a server and a client, sets the minimum fetch interval (mostly 0, so every
 * fetch reaches the server) and runs one fetch through the fetch helper, which spins the event
 * loop until the completion has run or the wait ends. The cases cover how answers become the
 * remote_config value, unreachable endpoints, the client's own timeout, a 64 KB reply limit, the
 * fetch interval, completions for a deleted context, and the shared default instance.
 */
#include "LoopbackHttpServer.h"
#include "RemoteConfigClient.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds what the completion handed over. done stays false if the completion never ran within the
// wait, and status starts at error so an unfinished fetch never reads as a success.
struct Outcome
{
    bool done = false;
    RemoteConfigClient::FetchStatus status = RemoteConfigClient::FetchStatus::error;
    std::optional<QString> error;
};

// Passes the client itself as the context, so the completion is wanted for as long as the client
// lives. The result of qWaitFor is dropped; callers check outcome.done when a timeout matters to
// them.
Outcome fetch(RemoteConfigClient &client, int waitMs = 5000)
{
    Outcome outcome;
    client.fetchAndActivate(&client, [&outcome](RemoteConfigClient::FetchStatus status,
                                                const std::optional<QString> &error) {
        outcome.done = true;
        outcome.status = status;
        outcome.error = error;
    });
    (void)QTest::qWaitFor([&outcome] { return outcome.done; }, waitMs);
    return outcome;
}

} // namespace

class tst_RemoteConfigClient : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void unreachableService_data();
    void unreachableService();
    void silentServiceTimesOut();
    void tricklingServiceTimesOut();
    void replySizeLimit_data();
    void replySizeLimit();
    void minimumFetchInterval();
    void completionSkippedWhenContextIsGone();
    void configureReadsItsOwnResource();
};

void tst_RemoteConfigClient::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QByteArray>("value");

    // An object value comes back re-serialised as compact JSON (no blanks), while the JSON text in
    // the next row comes back exactly as sent, blank included.
    QTest::newRow("value as an object")
        << 200 << QByteArray(R"({"remote_config": {"enabledAppRatingRequest": true}})") << false
        << QByteArray(R"({"enabledAppRatingRequest":true})");
    QTest::newRow("value as a JSON text")
        << 200 << QByteArray(R"({"remote_config": "{\"enabledAppRatingRequest\": false}"})")
        << false << QByteArray(R"({"enabledAppRatingRequest": false})");
    // A missing key is no failure: the fetch succeeds and the value stays empty.
    QTest::newRow("no such value") << 200 << QByteArray(R"({"other": 1})") << false << QByteArray();
    QTest::newRow("value is a number")
        << 200 << QByteArray(R"({"remote_config": 7})") << false << QByteArray("7");
    // Bodies that are not a JSON object fail even with status 200.
    QTest::newRow("answer is not JSON")
        << 200 << QByteArray("<html>oops</html>") << true << QByteArray();
    QTest::newRow("answer is a JSON array") << 200 << QByteArray("[1, 2]") << true << QByteArray();
    QTest::newRow("empty answer") << 200 << QByteArray() << true << QByteArray();
    // A non-success status fails even when the body would parse.
    QTest::newRow("server error") << 500 << QByteArray(R"({"remote_config": {}})") << true
                                  << QByteArray();
    QTest::newRow("not found") << 404 << QByteArray() << true << QByteArray();
}

void tst_RemoteConfigClient::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    QFETCH(QByteArray, value);

    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.status = status;
    server.body = body;
    HttpRemoteConfigClient client(server.url());
    // A minimum interval of 0 makes the fetch go to the server rather than reuse earlier data.
    client.setConfigSettings({0});
    const Outcome outcome = fetch(client);
    // Exactly one request per fetch, for failing rows as well.
    QCOMPARE(server.requests, 1);
    if (fails) {
        QVERIFY(outcome.error.has_value());
        QVERIFY(!outcome.error->isEmpty());
        QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::error);
    } else {
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::successFetchedFromRemote);
    }
    // On failure the value is empty, because nothing was active before this fetch.
    QCOMPARE(client.configValue(QStringLiteral("remote_config")), value);
}

void tst_RemoteConfigClient::unreachableService_data()
{
    QTest::addColumn<QUrl>("endpoint");
    // Each row names an endpoint the client cannot reach; the fetch must still end, with an error
    // status and a non-empty message.
    QTest::newRow("none set up") << QUrl();
    QTest::newRow("not http") << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::newRow("not a URL") << QUrl(QStringLiteral("::nonsense"));
    {
        // A port nobody listens on.
        QTcpServer probe;
        // Port 0 lets the system pick a free port; after close nothing listens there, so a
        // connection to it is expected to be refused.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        QTest::newRow("refused") << QUrl(QStringLiteral("http://127.0.0.1:%1/c.json").arg(port));
    }
}

void tst_RemoteConfigClient::unreachableService()
{
    QFETCH(QUrl, endpoint);
    HttpRemoteConfigClient client(endpoint);
    client.setConfigSettings({0});
    const Outcome outcome = fetch(client);
    QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::error);
    QVERIFY(outcome.error.has_value() && !outcome.error->isEmpty());
    // A failed fetch leaves no value behind.
    QVERIFY(client.configValue(QStringLiteral("remote_config")).isEmpty());
}

void tst_RemoteConfigClient::silentServiceTimesOut()
{
    LoopbackHttpServer server;
    server.silent = true;
    // The second argument is the client's timeout in milliseconds, 300 here, well under the half
    // of defaultTimeoutMs that the test waits.
    HttpRemoteConfigClient client(server.url(), 300);
    client.setConfigSettings({0});
    // A fetch that kept to the default timeout instead of its own would still be waiting.
    const Outcome outcome = fetch(client, HttpRemoteConfigClient::defaultTimeoutMs / 2);
    QVERIFY2(outcome.done, "the fetch did not give up at its own timeout");
    QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::error);
    // A timeout is told apart from other failures by the "did not answer" wording.
    QVERIFY(outcome.error->contains(QStringLiteral("did not answer")));
}

void tst_RemoteConfigClient::tricklingServiceTimesOut()
{
    // Bytes keep coming, so no transfer ever stalls; the fetch still ends at its timeout.
    LoopbackHttpServer server;
    server.trickle = true;
    // Trailing blanks keep the JSON valid while making the body longer to send.
    server.body = QByteArray(R"({"remote_config": {"enabledAppRatingRequest": true}})") +
                  QByteArray(400, ' ');
    HttpRemoteConfigClient client(server.url(), 300);
    client.setConfigSettings({0});
    const Outcome outcome = fetch(client, HttpRemoteConfigClient::defaultTimeoutMs / 2);
    QVERIFY2(outcome.done, "the fetch did not give up at its own timeout");
    QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::error);
    QVERIFY(outcome.error->contains(QStringLiteral("did not answer")));
    // Nothing from a timed-out fetch is kept, even though part of a valid body arrived.
    QVERIFY(client.configValue(QStringLiteral("remote_config")).isEmpty());
}

void tst_RemoteConfigClient::replySizeLimit_data()
{
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("omitLength");
    QTest::addColumn<bool>("endless");
    QTest::addColumn<bool>("refused");

    // Rows probe the limit of 64 KB (65536 bytes) from both sides, with the length sent or left
    // out, plus a chunked body that never ends: 65536 bytes are accepted and 65537 refused.
    // bodyBytes is not used for the endless row.
    QTest::newRow("announced and sent above 64 KB") << 100 * 1024 << false << false << true;
    QTest::newRow("no length, above 64 KB") << 100 * 1024 << true << false << true;
    QTest::newRow("chunked without end") << 0 << false << true << true;
    QTest::newRow("just under 64 KB") << 64 * 1024 - 1 << false << false << false;
    QTest::newRow("no length, just under 64 KB") << 64 * 1024 - 1 << true << false << false;
    QTest::newRow("exactly 64 KB") << 64 * 1024 << false << false << false;
    QTest::newRow("no length, exactly 64 KB") << 64 * 1024 << true << false << false;
    QTest::newRow("one byte above 64 KB") << 64 * 1024 + 1 << false << false << true;
    QTest::newRow("no length, one byte above 64 KB") << 64 * 1024 + 1 << true << false << true;
}

void tst_RemoteConfigClient::replySizeLimit()
{
    QFETCH(int, bodyBytes);
    QFETCH(bool, omitLength);
    QFETCH(bool, endless);
    QFETCH(bool, refused);

    // A valid configuration that turns the flag on, padded to the size of the case.
    QByteArray body = R"({"remote_config": {"enabledAppRatingRequest": true}, "padding": ")";
    const QByteArray end = "\"}";
    // Without end, blanks follow inside the padding text for as long as the client reads.
    if (!endless) {
        // Pads with 'x' so the whole body is exactly bodyBytes: for 65536, the x count is 65536
        // minus the opening's length minus 2 for the closing quote and brace. std::max keeps the
        // count from going negative.
        body += QByteArray(std::max<qsizetype>(0, bodyBytes - body.size() - end.size()), 'x') + end;
        QCOMPARE(body.size(), bodyBytes);
    }

    LoopbackHttpServer server;
    server.body = body;
    server.omitLength = omitLength;
    server.endlessChunks = endless;
    HttpRemoteConfigClient client(server.url());
    client.setConfigSettings({0});
    // A long wait, so the oversized and endless cases end because the client applies its limit,
    // not because the test stopped waiting.
    const Outcome outcome = fetch(client, 60'000);
    QVERIFY(outcome.done);
    if (!refused) {
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        // An accepted body is parsed, and its padding member does not show up in the remote_config
        // value.
        QCOMPARE(client.configValue(QStringLiteral("remote_config")),
                 QByteArray(R"({"enabledAppRatingRequest":true})"));
        return;
    }
    QCOMPARE(outcome.status, RemoteConfigClient::FetchStatus::error);
    // The refusal must be reported with the "larger than 64 KB" wording, not as some other
    // failure.
    QVERIFY2(outcome.error && outcome.error->contains(QStringLiteral("larger than 64 KB")),
             qPrintable(outcome.error.value_or(QString())));
    QVERIFY(client.configValue(QStringLiteral("remote_config")).isEmpty());
}

void tst_RemoteConfigClient::minimumFetchInterval()
{
    LoopbackHttpServer server;
    server.body = R"({"remote_config": {"enabledAppRatingRequest": true}})";
    HttpRemoteConfigClient client(server.url());

    // With a minimum of 3600 the second fetch, made at once, is served from the data already
    // fetched, so the server sees a single request.
    client.setConfigSettings({3600});
    QCOMPARE(fetch(client).status, RemoteConfigClient::FetchStatus::successFetchedFromRemote);
    QCOMPARE(fetch(client).status, RemoteConfigClient::FetchStatus::successUsingPreFetchedData);
    QCOMPARE(server.requests, 1);

    // With no minimum every fetch asks the service, and a failure leaves the active values.
    client.setConfigSettings({0});
    // 503 makes the next fetch fail on the server side.
    server.status = 503;
    QCOMPARE(fetch(client).status, RemoteConfigClient::FetchStatus::error);
    QCOMPARE(server.requests, 2);
    // The value from the first fetch is still active after the failed one.
    QVERIFY(!client.configValue(QStringLiteral("remote_config")).isEmpty());
}

void tst_RemoteConfigClient::completionSkippedWhenContextIsGone()
{
    LoopbackHttpServer server;
    server.body = "{}";
    HttpRemoteConfigClient client(server.url());
    client.setConfigSettings({0});
    bool called = false;
    // A separate heap object, so it can be deleted while the request is in flight.
    auto *context = new QObject;
    client.fetchAndActivate(context, [&called](auto, const auto &) { called = true; });
    // Right after the call the request is already running, as a single QNetworkReply child of the
    // client.
    const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
    QCOMPARE(replies.size(), 1);
    // The QPointer turns null once the reply is deleted, which shows that the client let it go.
    const QPointer<QNetworkReply> reply(replies.first());
    delete context;
    QTRY_COMPARE(server.requests, 1);
    // The answer is taken in and the reply let go, with no word to a context that is gone.
    QTRY_VERIFY(reply.isNull());
    // The completion was dropped because its context had been deleted.
    QVERIFY(!called);
}

void tst_RemoteConfigClient::configureReadsItsOwnResource()
{
    // Requires that nothing earlier in this test binary has configured the shared client.
    QVERIFY(!RemoteConfigClient::isConfigured());
    QVERIFY(RemoteConfigClient::remoteConfig() == nullptr);
    // With no path, configure sets up an HttpRemoteConfigClient from the configuration bundled
    // with the app.
    RemoteConfigClient::configure();
    QVERIFY(RemoteConfigClient::isConfigured());
    auto *client = qobject_cast<HttpRemoteConfigClient *>(RemoteConfigClient::remoteConfig());
    QVERIFY(client);
    // The shipped configuration names no service.
    QVERIFY(client->endpoint().isEmpty());
    // The shipped configuration gives a timeout of 10000 ms.
    QCOMPARE(client->timeoutMs(), 10'000);

    // A second set-up changes nothing; an installed client takes the default's place.
    RemoteConfigClient::configure(QStringLiteral("/nonexistent.json"));
    QCOMPARE(RemoteConfigClient::remoteConfig(), client);
    HttpRemoteConfigClient fake(QUrl{});
    // An installed instance takes precedence in remoteConfig(); passing nullptr brings the
    // configured client back.
    RemoteConfigClient::setDefaultInstance(&fake);
    QCOMPARE(RemoteConfigClient::remoteConfig(), &fake);
    RemoteConfigClient::setDefaultInstance(nullptr);
    QCOMPARE(RemoteConfigClient::remoteConfig(), client);
}

QTEST_GUILESS_MAIN(tst_RemoteConfigClient)
#include "tst_remoteconfigclient.moc"
