#include "../store/JournalFiles.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/stat.h>

// The program itself, started over a data folder whose store it cannot open: it says why,
// shows its window all the same, and leaves what it found untouched; and over one whose
// documents were saved before PDF names carried the document's id: it gives them the new
// names once the window is up; and over one with a journal beside the store that names a
// file of the owner's for SQLite to delete: the file stays.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unusableStoreStillStarts_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("a folder where the file belongs") << "folder";
        QTest::newRow("written by a newer version") << "newer";
    }

    void unusableStoreStillStarts()
    {
        QFETCH(QString, store);
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        const QString folder = dataHome.filePath(QStringLiteral("Quorvel"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("CoreDataModel.sqlite"));
        if (store == u"garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, '\x5A'));
        } else if (store == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE kept (value TEXT)")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 9999")));
            query.finish();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        }
        const QByteArray before = contents(path);

        // The store is read beside the window: its message may come before or after the frame.
        bool stillRunning = false;
        const QByteArray output =
            runUntilItSays(dataHome, {"quorvel: first frame", "Core Data error: "}, stillRunning);

        QVERIFY2(stillRunning, output.constData());
        QVERIFY2(output.contains("quorvel: first frame"), output.constData());
        QVERIFY2(output.contains("Core Data error: "), output.constData());
        QCOMPARE(contents(path), before);
    }

    // A journal beside the store that names a file of the owner's, outside the data folder,
    // as its super-journal (which SQLite deletes once it has played the journal back): the
    // program starts, sets the journal aside and shows its window, and the file stays.
    void journalNamingAFileOfTheOwners()
    {
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        const QString storePath = dataHome.filePath(QStringLiteral("Quorvel/CoreDataModel.sqlite"));
        writeStoreOfOneDocument(storePath);
        if (QTest::currentTestFailed())
            return;
        const QString thesis = dataHome.filePath(QStringLiteral("Documents/thesis.odt"));
        QVERIFY(QDir().mkpath(QFileInfo(thesis).absolutePath()));
        QByteArray owners;
        while (owners.size() < 300 * 1024)
            owners += "PK the owner's thesis, chapter after chapter. ";
        {
            QFile file(thesis);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(owners), owners.size());
        }
        JournalFiles::writeJournalOfFirstPage(storePath);
        JournalFiles::nameSuperJournal(storePath + QStringLiteral("-journal"),
                                       QFile::encodeName(thesis));
        if (QTest::currentTestFailed())
            return;

        bool stillRunning = false;
        const QByteArray output = runUntilItSays(
            dataHome, {"quorvel: first frame", "Quorvel set the journal beside the store"},
            stillRunning);

        QVERIFY2(stillRunning, output.constData());
        QVERIFY2(output.contains("Quorvel set the journal beside the store"), output.constData());
        QCOMPARE(contents(thesis), owners);
        QVERIFY(!QFileInfo::exists(storePath + QStringLiteral("-journal")));
        CoreDataManager store(storePath);
        QCOMPARE(store.fetchInvoices().size(), 1);
    }

    // A logout, a shutdown or Ctrl+C ends the program as closing its window does: the store
    // is closed and its log written back into its file, so that none is left beside it.
    void endSignalsCloseTheStore_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void endSignalsCloseTheStore()
    {
        QFETCH(int, signal);
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        const QString folder = dataHome.filePath(QStringLiteral("Quorvel"));
        const QString storePath = QDir(folder).filePath(QStringLiteral("CoreDataModel.sqlite"));
        writeStoreOfOneDocument(storePath);
        if (QTest::currentTestFailed())
            return;
        const QString log = storePath + QStringLiteral("-wal");
        QVERIFY(!QFileInfo::exists(log));

        QProcess program;
        start(program, dataHome, true);
        QVERIFY(program.waitForStarted());
        // Up, with the store open (its log is there while it is).
        QByteArray output = readUntil(program, [&log](const QByteArray &output) {
            return output.contains("quorvel: first frame") && QFileInfo::exists(log);
        });
        QVERIFY2(program.state() == QProcess::Running && QFileInfo::exists(log),
                 output.constData());
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        const bool ended = program.waitForFinished(30000);
        output += program.readAll();
        if (!ended)
            program.kill();
        QVERIFY2(ended, output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(!QFileInfo::exists(log), output.constData());
        QVERIFY(!QFileInfo::exists(storePath + QStringLiteral("-shm")));
        CoreDataManager store(storePath);
        QCOMPARE(store.fetchInvoices().size(), 1);
    }

    // A FIFO at the name of the store's journal: the start does not wait on it. The program
    // says it is no regular file, shows its window with the store read-only, and SIGTERM
    // meanwhile ends it as ever; the FIFO stays.
    void fifoBesideTheStore()
    {
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        const QString storePath = dataHome.filePath(QStringLiteral("Quorvel/CoreDataModel.sqlite"));
        writeStoreOfOneDocument(storePath);
        if (QTest::currentTestFailed())
            return;
        const QString journal = storePath + QStringLiteral("-journal");
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);

        QProcess program;
        start(program, dataHome, true);
        QVERIFY(program.waitForStarted());
        QByteArray output = readUntil(program, [](const QByteArray &output) {
            return output.contains("quorvel: first frame") &&
                   output.contains("beside it is no regular file");
        });
        QVERIFY2(program.state() == QProcess::Running, output.constData());
        QVERIFY2(output.contains("beside it is no regular file"), output.constData());
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        const bool ended = program.waitForFinished(30000);
        output += program.readAll();
        if (!ended)
            program.kill();
        QVERIFY2(ended, output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        struct stat found = {};
        QCOMPARE(::lstat(QFile::encodeName(journal).constData(), &found), 0);
        QVERIFY(S_ISFIFO(found.st_mode));
        QVERIFY(QFile::remove(journal));
        CoreDataManager store(storePath);
        QCOMPARE(store.fetchInvoices().size(), 1);
    }

private:
    // Starts the program over the data and settings folders in `home`, headless.
    static void start(QProcess &program, const QTemporaryDir &home, bool reportFirstFrame)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (reportFirstFrame)
            environment.insert(QStringLiteral("QUORVEL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QUORVEL_APP_PATH), {});
    }

    // A store holding one document, closed.
    static void writeStoreOfOneDocument(const QString &storePath)
    {
        CoreDataManager store(storePath);
        QVERIFY(store.isOpen());
        InvoiceInput input;
        input.id = QUuid::createUuid();
        input.number = QStringLiteral("1");
        store.createInvoice(input);
    }

    // Starts the program, with its first frame reported, reads its output until it holds
    // each of `lines` and ends it; says whether it was still running by then.
    static QByteArray runUntilItSays(const QTemporaryDir &home, const QByteArrayList &lines,
                                     bool &stillRunning)
    {
        QProcess program;
        start(program, home, true);
        stillRunning = program.waitForStarted();
        if (!stillRunning)
            return program.errorString().toUtf8();
        QByteArray output = readUntil(program, [&lines](const QByteArray &output) {
            return std::all_of(lines.cbegin(), lines.cend(),
                               [&output](const QByteArray &line) { return output.contains(line); });
        });
        stillRunning = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        return output + program.readAll();
    }

    // The program's output until `done` holds, the program ends or half a minute has gone.
    static QByteArray readUntil(QProcess &program,
                                const std::function<bool(const QByteArray &)> &done)
    {
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (!done(output) && waited.elapsed() < 30000 && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        return output;
    }

    // The bytes of the store file, or a mark for a folder.
    static QByteArray contents(const QString &path)
    {
        if (QFileInfo(path).isDir())
            return QByteArrayLiteral("<folder>");
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
