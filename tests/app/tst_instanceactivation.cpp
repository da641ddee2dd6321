#include "../services/FakeRemoteConfigClient.h"
#include "AppTestHome.h"
#include "InstanceLock.h"
#include "QuorvelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Points the temporary folder and the user's run-time folder elsewhere for as long as it
// lives; an empty run-time folder is none set.
class RunTimeFolders
{
public:
    RunTimeFolders(const QString &temporary, const QString &runtime)
    {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    ~RunTimeFolders()
    {
        restore("TMPDIR", m_temporary);
        restore("XDG_RUNTIME_DIR", m_runtime);
    }
    RunTimeFolders(const RunTimeFolders &) = delete;
    RunTimeFolders &operator=(const RunTimeFolders &) = delete;

private:
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    static std::optional<QByteArray> read(const char *name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    const std::optional<QByteArray> m_temporary = read("TMPDIR");
    const std::optional<QByteArray> m_runtime = read("XDG_RUNTIME_DIR");
};

// Every entry right in `folder`, with its kind.
QStringList entriesIn(const QString &folder)
{
    QStringList seen;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        seen << entry.fileName() + u' ' +
                    (entry.isSymLink() ? QStringLiteral("link")
                     : entry.isDir()   ? QStringLiteral("folder")
                     : entry.isFile()  ? QStringLiteral("file")
                                       : QStringLiteral("other"));
    return seen;
}

} // namespace

// A later start on a data folder asks the program running on it, through a local socket,
// to bring its window to the front; the program takes only the one message that asks.
class tst_InstanceActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneNamePerFolder();
    void onlyTheMessageActivates_data();
    void onlyTheMessageActivates();
    void socketLeftByAnEndedHolderIsReplaced();
    void onlyInARunTimeFolderOfTheUsersOwn_data();
    void onlyInARunTimeFolderOfTheUsersOwn();
    void silentSendersAreDropped_data();
    void silentSendersAreDropped();
    void secondStartBringsTheWindowToTheFront_data();
    void secondStartBringsTheWindowToTheFront();

private:
    // Sends the bytes as one later start would, and waits until the server has closed the
    // connection (or the sender itself, when told to).
    static bool send(const QString &folder, const QByteArray &bytes, bool closeHere = false);

    QTemporaryDir m_home;
    FakeRemoteConfigClient m_client;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<QuorvelApp> m_app;
};

void tst_InstanceActivation::initTestCase()
{
    QVERIFY(m_home.isValid());
    startInOwnHome(m_home);
    m_client.hold = true;
    RemoteConfigClient::setDefaultInstance(&m_client);
}

void tst_InstanceActivation::cleanupTestCase()
{
    m_app.reset();
    RemoteConfigClient::setDefaultInstance(nullptr);
}

bool tst_InstanceActivation::send(const QString &folder, const QByteArray &bytes, bool closeHere)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceActivation::serverName(folder));
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(bytes);
    if (closeHere) {
        socket.disconnectFromServer();
        return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000);
    }
    return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000);
}

// The second start finds the first's socket however the folder was written to it.
void tst_InstanceActivation::oneNamePerFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Quorvel"));
    const QString other = dir.filePath(QStringLiteral("Other"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(other));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(folder, link));
    const QString name = InstanceActivation::serverName(folder);
    QCOMPARE(InstanceActivation::serverName(folder + QStringLiteral("/")), name);
    QCOMPARE(InstanceActivation::serverName(link), name);
    QCOMPARE(InstanceActivation::serverName(other + QStringLiteral("/../Quorvel")), name);
    QVERIFY(InstanceActivation::serverName(other) != name);
}

void tst_InstanceActivation::onlyTheMessageActivates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closeHere");
    QTest::addColumn<int>("activations");
    QTest::newRow("the message") << InstanceActivation::message() << false << 1;
    QTest::newRow("another word") << QByteArray("shutdown") << false << 0;
    QTest::newRow("the message and more") << QByteArray("activate now") << false << 0;
    QTest::newRow("the message with a line end") << QByteArray("activate\n") << false << 0;
    QTest::newRow("a large block") << QByteArray(1 << 20, 'a') << false << 0;
    QTest::newRow("the start of the message, then gone") << QByteArray("activ") << true << 0;
    QTest::newRow("nothing, then gone") << QByteArray() << true << 0;
}

void tst_InstanceActivation::onlyTheMessageActivates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closeHere);
    QFETCH(int, activations);
    QTemporaryDir dir;
    InstanceActivation activation;
    QVERIFY2(activation.listen(dir.path()), qPrintable(activation.errorString()));
    // Nobody but this user may connect.
    const QFileInfo socketFile(activation.fullServerName());
    QVERIFY(socketFile.exists());
    QCOMPARE(socketFile.ownerId(), uint(::getuid()));
    QCOMPARE(socketFile.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QSignalSpy asked(&activation, &InstanceActivation::activationRequested);

    QVERIFY(send(dir.path(), bytes, closeHere));
    // A sender after it is answered all the same, and only once.
    QVERIFY(send(dir.path(), InstanceActivation::message()));
    QTRY_COMPARE(asked.count(), activations + 1);
    QVERIFY(activation.isListening());
    QCOMPARE(asked.count(), activations + 1);
}

void tst_InstanceActivation::socketLeftByAnEndedHolderIsReplaced()
{
    QTemporaryDir dir;
    const QString path = InstanceActivation::serverName(dir.path());
    QVERIFY(QDir::isAbsolutePath(path));
    QFile::remove(path);
    const auto removeWhenDone = qScopeGuard([&] { QFile::remove(path); });
    // What a holder that crashed leaves: a socket file that no one listens on.
    {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(descriptor >= 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        QVERIFY(size_t(encoded.size()) < sizeof(address.sun_path));
        memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        QCOMPARE(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        QCOMPARE(::listen(descriptor, 1), 0);
        ::close(descriptor);
    }
    QVERIFY(QFileInfo(path).exists());

    InstanceActivation activation;
    QVERIFY2(activation.listen(dir.path()), qPrintable(activation.errorString()));
    QCOMPARE(activation.fullServerName(), path);
    QSignalSpy asked(&activation, &InstanceActivation::activationRequested);
    QVERIFY(send(dir.path(), InstanceActivation::message()));
    QTRY_COMPARE(asked.count(), 1);
}

void tst_InstanceActivation::onlyInARunTimeFolderOfTheUsersOwn_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("usable");
    QTest::newRow("none set") << "" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("a folder that cannot be made") << "file/run" << false;
    QTest::newRow("a folder of the user's own") << "run" << true;
}

// The socket lies only in a run-time folder that is the user's own and closed to others.
// Without one, no socket is made, least of all in the shared temporary folder, where
// another user could work its name out and take it first; nor does a later start ask
// there. Qt's own fallback in the temporary folder is taken by a file in every row.
void tst_InstanceActivation::onlyInARunTimeFolderOfTheUsersOwn()
{
    QFETCH(QString, runtime);
    QFETCH(bool, usable);
    QTemporaryDir shared;
    QTemporaryDir mine;
    QTemporaryDir data;
    QVERIFY(shared.isValid() && mine.isValid() && data.isValid());
    const QString own = mine.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString file = shared.filePath(QStringLiteral("file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user);
    const QString fallback =
        shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
    QVERIFY(QFile(fallback).open(QIODevice::WriteOnly));

    QString name;
    {
        const RunTimeFolders folders(shared.path(), own);
        name = QFileInfo(InstanceActivation::serverName(data.path())).fileName();
    }
    QVERIFY(!name.isEmpty());
    const RunTimeFolders folders(shared.path(), runtime == u"file" || runtime == u"file/run"
                                                    ? shared.filePath(runtime)
                                                : runtime.isEmpty() ? QString()
                                                                    : mine.filePath(runtime));
    // Another user took the name first where the temporary folder is.
    QLocalServer stranger;
    QVERIFY2(stranger.listen(shared.filePath(name)), qPrintable(stranger.errorString()));
    const QStringList before = entriesIn(shared.path());

    InstanceActivation activation;
    QCOMPARE(activation.listen(data.path()), usable);
    if (usable) {
        QCOMPARE(activation.fullServerName(),
                 QFileInfo(own).canonicalFilePath() + QLatin1Char('/') + name);
    } else {
        QCOMPARE(InstanceActivation::serverName(data.path()), QString());
        QVERIFY(!activation.errorString().isEmpty());
    }
    QCOMPARE(entriesIn(shared.path()), before);

    // A later start asks the holder where it listens, and never the stranger.
    QCOMPARE(InstanceActivation::activateRunning(data.path(), 1000), usable);
    QVERIFY(!stranger.waitForNewConnection(0));
    QVERIFY(stranger.isListening());
}

void tst_InstanceActivation::silentSendersAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("the start of the message") << QByteArray("activ");
}

// A connection that says nothing, or not all, is closed after a few seconds: it holds
// nothing of the program's, and a later start is answered all the same.
void tst_InstanceActivation::silentSendersAreDropped()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    InstanceActivation activation;
    QVERIFY2(activation.listen(dir.path()), qPrintable(activation.errorString()));
    QSignalSpy asked(&activation, &InstanceActivation::activationRequested);

    QLocalSocket silent;
    silent.connectToServer(InstanceActivation::serverName(dir.path()));
    QVERIFY(silent.waitForConnected(5000));
    if (!bytes.isEmpty()) {
        silent.write(bytes);
        QVERIFY(silent.waitForBytesWritten(5000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QLocalSocket::UnconnectedState, 30000);
    QCOMPARE(asked.count(), 0);
    QVERIFY(send(dir.path(), InstanceActivation::message()));
    QTRY_COMPARE(asked.count(), 1);
}

// The real program started a second time: the running window (this test's own, made as
// the program makes it) comes out of the task bar as it was before and gets the keyboard,
// and the second start ends at once, with success and one line.
void tst_InstanceActivation::secondStartBringsTheWindowToTheFront_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("minimised") << int(Qt::WindowNoState);
    QTest::newRow("maximised, then minimised") << int(Qt::WindowMaximized);
}

void tst_InstanceActivation::secondStartBringsTheWindowToTheFront()
{
    QFETCH(int, before);
    if (!m_app) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        m_lock = std::make_unique<InstanceLock>(folder);
        QCOMPARE(m_lock->acquire(), InstanceLock::Result::acquired);
        m_app = std::make_unique<QuorvelApp>(*qApp, folder);
        QVERIFY(m_app->isLoaded());
    }
    auto *window = qobject_cast<QQuickWindow *>(m_app->engine().rootObjects().first());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(m_app->activation().isListening());

    // Another window has the keyboard, and the program's is minimised.
    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    QTRY_VERIFY(other.isActive());
    window->setWindowStates(Qt::WindowStates(before) | Qt::WindowMinimized);
    QVERIFY(!window->isActive());

    QProcess second;
    second.setProgram(QStringLiteral(QUORVEL_APP_PATH));
    QSignalSpy finished(&second, &QProcess::finished);
    second.start();
    QVERIFY(second.waitForStarted());
    // The event loop runs meanwhile: this window answers while the second start runs.
    QVERIFY(finished.wait(20000));
    const QString output = QString::fromLocal8Bit(second.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(second.readAllStandardError());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(output, InstanceLock::broughtToFrontMessage() + QLatin1Char('\n'));
    QVERIFY2(!errors.contains(InstanceLock::alreadyRunningMessage()), qPrintable(errors));

    QTRY_VERIFY(window->isActive());
    QCOMPARE(QGuiApplication::focusWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(int(window->windowStates()), before);
}

QTEST_MAIN(tst_InstanceActivation)
#include "tst_instanceactivation.moc"
