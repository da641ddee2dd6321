#include "InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void acquire_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("result");
        QTest::newRow("free folder") << "" << int(InstanceLock::Result::acquired);
        QTest::newRow("held by a running program")
            << "held" << int(InstanceLock::Result::heldByAnother);
        QTest::newRow("left by a program that ended")
            << "stale" << int(InstanceLock::Result::acquired);
        QTest::newRow("folder cannot be made")
            << "blocked" << int(InstanceLock::Result::unavailable);
    }

    void acquire()
    {
        QFETCH(QString, before);
        QFETCH(int, result);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("Quorvel"));
        InstanceLock first(folder);
        if (before == u"held") {
            QCOMPARE(first.acquire(), InstanceLock::Result::acquired);
        } else if (before == u"stale") {
            QVERIFY(QDir().mkpath(folder));
            QFile file(QDir(folder).filePath(InstanceLock::fileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A process number that no running program has.
            file.write("2147483000\nquorvel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (before == u"blocked") {
            QFile blocker(dir.filePath(QStringLiteral("blocked")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            folder = dir.filePath(QStringLiteral("blocked/Quorvel"));
        }
        InstanceLock second(folder);
        QCOMPARE(int(second.acquire()), result);
        // Acquiring again keeps what the lock has.
        if (result == int(InstanceLock::Result::acquired))
            QCOMPARE(second.acquire(), InstanceLock::Result::acquired);
    }

    void releasedWhenTheHolderEnds()
    {
        QTemporaryDir dir;
        {
            InstanceLock first(dir.path());
            QCOMPARE(first.acquire(), InstanceLock::Result::acquired);
        }
        InstanceLock second(dir.path());
        QCOMPARE(second.acquire(), InstanceLock::Result::acquired);
    }

    void secondStartStops_data()
    {
        QTest::addColumn<bool>("runTimeFolder");
        QTest::newRow("nobody answers") << true;
        QTest::newRow("no run-time folder of the user's own, a stranger's socket in the "
                      "temporary folder")
            << false;
    }

    // The program itself, started on a data folder held by a program that does not answer
    // (this test holds the lock and listens nowhere): once it has waited for an answer, it
    // says that Quorvel is running and ends with a failure, before it opens the store.
    // Without a run-time folder of the user's own it asks nobody: not even a socket under
    // the running program's name in the shared temporary folder, which anyone could make.
    void secondStartStops()
    {
        QFETCH(bool, runTimeFolder);
        QTemporaryDir dataHome;
        const QString folder = dataHome.filePath(QStringLiteral("Quorvel"));
        InstanceLock running(folder);
        QCOMPARE(running.acquire(), InstanceLock::Result::acquired);

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           dataHome.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QTemporaryDir shared;
        QLocalServer stranger;
        if (!runTimeFolder) {
            // The run-time folder and Qt's fallback for it in the temporary folder are files.
            const passwd *user = ::getpwuid(::geteuid());
            QVERIFY(user);
            const QString fallback =
                shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
            QVERIFY(QFile(fallback).open(QIODevice::WriteOnly));
            environment.insert(QStringLiteral("TMPDIR"), shared.path());
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fallback);
            // The socket's name, as the running program makes it in a run-time folder.
            QTemporaryDir own;
            const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own.path()));
            const QString name = QFileInfo(InstanceActivation::serverName(folder)).fileName();
            if (wasSet)
                qputenv("XDG_RUNTIME_DIR", runtime);
            else
                qunsetenv("XDG_RUNTIME_DIR");
            QVERIFY(!name.isEmpty());
            QVERIFY2(stranger.listen(shared.filePath(name)), qPrintable(stranger.errorString()));
        }
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(QUORVEL_APP_PATH), {});
        const bool ended = second.waitForFinished(20000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        QVERIFY2(ended, "the second start kept running");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(QStringLiteral("Quorvel is already running.")));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("CoreDataModel.sqlite"))));
        QVERIFY(!stranger.waitForNewConnection(0));
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
