/*
 * Tests RemoteConfigManager, which turns the result of a remote-configuration fetch into the
 * enabledAppRatingRequest flag. RemoteConfigModel::decode is checked on its own; the manager is
 * then driven through FakeRemoteConfigClient, to set each fetch outcome directly, and through
 * HttpRemoteConfigClient with a LoopbackHttpServer for real requests. The cases check the flag,
 * the info line logged on failure, the fetchFinished and configChanged signals, and that the
 * caller's callback runs only after fetchAndActivate has returned and not at all once the caller
 * object is gone.
 */
#include "../platform/LoopbackHttpServer.h"
#include "FakeRemoteConfigClient.h"
#include "RemoteConfigManager.h"

#include <QSignalSpy>
#include <QTest>

using Status = RemoteConfigClient::FetchStatus;

class tst_RemoteConfig : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void fetchOutcomes_data();
    void fetchOutcomes();
    void laterFailureResetsTheFlag();
    void doneIsSkippedWhenTheCallerIsGone();
    void managerAsksForEveryFetch();
    void overHttp_data();
    void overHttp();
};

void tst_RemoteConfig::decode_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("flag");
    // Only a JSON object whose enabledAppRatingRequest is a real boolean decodes; other members
    // are ignored.
    QTest::newRow("true") << QByteArray(R"({"enabledAppRatingRequest": true})") << true << true;
    QTest::newRow("false") << QByteArray(R"({"enabledAppRatingRequest": false})") << true << false;
    QTest::newRow("true with further members")
        << QByteArray(R"({"enabledAppRatingRequest": true, "other": [1, 2], "x": "y"})") << true
        << true;
    // No coercion: a text, a number or null for the flag is refused.
    QTest::newRow("flag as a text")
        << QByteArray(R"({"enabledAppRatingRequest": "true"})") << false << false;
    QTest::newRow("flag as a number")
        << QByteArray(R"({"enabledAppRatingRequest": 1})") << false << false;
    QTest::newRow("flag is null") << QByteArray(R"({"enabledAppRatingRequest": null})") << false
                                  << false;
    QTest::newRow("no flag") << QByteArray(R"({"other": true})") << false << false;
    QTest::newRow("not an object") << QByteArray("[true]") << false << false;
    QTest::newRow("a bare boolean") << QByteArray("true") << false << false;
    QTest::newRow("not JSON") << QByteArray("enabledAppRatingRequest=true") << false << false;
    QTest::newRow("cut short") << QByteArray(R"({"enabledAppRatingRequest": tr)") << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
}

void tst_RemoteConfig::decode()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    QFETCH(bool, flag);
    QString error;
    const std::optional<RemoteConfigModel> model = RemoteConfigModel::decode(json, &error);
    QCOMPARE(model.has_value(), decodes);
    if (decodes) {
        QCOMPARE(model->enabledAppRatingRequest, flag);
    } else {
        // A failed decode must leave a message in error.
        QVERIFY(!error.isEmpty());
    }
}

void tst_RemoteConfig::fetchOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("flag");

    const QByteArray on = R"({"enabledAppRatingRequest": true})";
    // The status goes into the table as an int and is cast back in the test, so the enum needs no
    // registered metatype.
    QTest::newRow("fetched now") << int(Status::successFetchedFromRemote) << QString() << on
                                 << QString() << true;
    QTest::newRow("fetched earlier")
        << int(Status::successUsingPreFetchedData) << QString() << on << QString() << true;
    // A failed fetch logs the client's message after "Error fetching: "; with no message it logs
    // "Error activating" instead.
    QTest::newRow("fetch failed") << int(Status::error) << QStringLiteral("The network is down.")
                                  << on << QStringLiteral("Error fetching: The network is down.")
                                  << false;
    QTest::newRow("activation failed")
        << int(Status::error) << QString() << on << QStringLiteral("Error activating") << false;
    // A success with an empty or wrongly typed value fails in decoding, and the decoder's own
    // message follows the prefix.
    QTest::newRow("no value") << int(Status::successFetchedFromRemote) << QString() << QByteArray()
                              << QStringLiteral("Error decoding: ") << false;
    QTest::newRow("flag as text") << int(Status::successFetchedFromRemote) << QString()
                                  << QByteArray(R"({"enabledAppRatingRequest": "yes"})")
                                  << QStringLiteral("Error decoding: ") << false;
}

void tst_RemoteConfig::fetchOutcomes()
{
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QByteArray, value);
    QFETCH(QString, printed);
    QFETCH(bool, flag);

    FakeRemoteConfigClient client;
    client.status = Status(status);
    if (!error.isEmpty())
        client.error = error;
    client.value = value;
    RemoteConfigManager manager(&client);
    // Before any fetch the flag is false.
    QCOMPARE(manager.enabledAppRatingRequest(), false);

    if (!printed.isEmpty()) {
        // A trailing blank marks a prefix: the decoder's text after it varies, so it is matched as
        // an escaped pattern followed by at least one character.
        if (printed.endsWith(u' '))
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(u'^' + QRegularExpression::escape(printed) +
                                                    QStringLiteral(".+")));
        else
            QTest::ignoreMessage(QtInfoMsg, printed.toUtf8().constData());
    }
    QSignalSpy finished(&manager, &RemoteConfigManager::fetchFinished);
    bool done = false;
    manager.fetchAndActivate(this, [&done] { done = true; });
    QVERIFY(!done); // the caller resumes later, never inside the call
    QTRY_VERIFY(done);
    // fetchFinished fires once per fetch, whether it succeeded or not.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(manager.enabledAppRatingRequest(), flag);
    // The flag and the stored config agree.
    QCOMPARE(manager.config().enabledAppRatingRequest, flag);
}

void tst_RemoteConfig::laterFailureResetsTheFlag()
{
    FakeRemoteConfigClient client;
    client.value = R"({"enabledAppRatingRequest": true})";
    RemoteConfigManager manager(&client);
    QSignalSpy changed(&manager, &RemoteConfigManager::configChanged);
    bool done = false;
    manager.fetchAndActivate(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(manager.enabledAppRatingRequest());
    QCOMPARE(changed.count(), 1);

    // A later failure clears the flag instead of keeping the last good value.
    client.status = Status::error;
    client.error = QStringLiteral("offline");
    QTest::ignoreMessage(QtInfoMsg, "Error fetching: offline");
    done = false;
    manager.fetchAndActivate(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!manager.enabledAppRatingRequest());
    // configChanged fired for both changes, first to true and then back to false.
    QCOMPARE(changed.count(), 2);
}

void tst_RemoteConfig::doneIsSkippedWhenTheCallerIsGone()
{
    FakeRemoteConfigClient client;
    // Held, so the caller can be deleted before the fetch completes.
    client.hold = true;
    client.value = R"({"enabledAppRatingRequest": true})";
    RemoteConfigManager manager(&client);
    bool called = false;
    auto *caller = new QObject;
    manager.fetchAndActivate(caller, [&called] { called = true; });
    delete caller;
    // The fake runs the completion inside release().
    client.release();
    QVERIFY(!called);
    // The configuration is still taken over.
    QVERIFY(manager.enabledAppRatingRequest());
}

void tst_RemoteConfig::managerAsksForEveryFetch()
{
    FakeRemoteConfigClient client;
    RemoteConfigManager manager(&client);
    // Constructing the manager sets the client's minimum fetch interval to 0, so every fetch
    // reaches the service; the fake would still read -1 otherwise.
    QCOMPARE(client.minimumFetchInterval, 0);
}

void tst_RemoteConfig::overHttp_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("flag");

    QTest::newRow("flag on") << 200
                             << QByteArray(
                                    R"({"remote_config": {"enabledAppRatingRequest": true}})")
                             << QString() << true;
    QTest::newRow("flag on, as a JSON text")
        << 200 << QByteArray(R"({"remote_config": "{\"enabledAppRatingRequest\":true}"})")
        << QString() << true;
    // A body that is not JSON fails inside the client and is logged as a fetch error; a bad
    // remote_config value gets through the client and fails later, in decoding.
    QTest::newRow("answer not JSON")
        << 200 << QByteArray("not json") << "Error fetching: " << false;
    QTest::newRow("value not JSON")
        << 200 << QByteArray(R"({"remote_config": "nope"})") << "Error decoding: " << false;
    QTest::newRow("JSON without the flag")
        << 200 << QByteArray(R"({"remote_config": {"a": 1}})") << "Error decoding: " << false;
    QTest::newRow("flag as a string")
        << 200 << QByteArray(R"({"remote_config": {"enabledAppRatingRequest": "true"}})")
        << "Error decoding: " << false;
    QTest::newRow("flag as a number")
        << 200 << QByteArray(R"({"remote_config": {"enabledAppRatingRequest": 1}})")
        << "Error decoding: " << false;
    QTest::newRow("no remote_config")
        << 200 << QByteArray(R"({"other": {}})") << "Error decoding: " << false;
    QTest::newRow("server error") << 500 << QByteArray() << "Error fetching: " << false;
}

void tst_RemoteConfig::overHttp()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, printed);
    QFETCH(bool, flag);

    LoopbackHttpServer server;
    server.status = status;
    server.body = body;
    HttpRemoteConfigClient client(server.url());
    // The manager sets the interval itself, so no settings are given to the client here.
    RemoteConfigManager manager(&client);
    if (!printed.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u'^' + printed + QStringLiteral(".+")));
    bool done = false;
    manager.fetchAndActivate(this, [&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(manager.enabledAppRatingRequest(), flag);
}

QTEST_GUILESS_MAIN(tst_RemoteConfig)
#include "tst_remoteconfig.moc"
