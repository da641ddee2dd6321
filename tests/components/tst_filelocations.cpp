#include "FileLocations.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Where the file choosers start: the documents or pictures folder, the home folder when
// that is missing (never the program's working folder), and a chooser's last folder while
// it still exists.
class tst_FileLocations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_config;

    void nameFolders(const QByteArray &documents, const QByteArray &pictures)
    {
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents + "\"\nXDG_PICTURES_DIR=\"" + pictures +
                   "\"\n");
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // The working folder is somewhere else entirely.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }

    void startFolders_data()
    {
        QTest::addColumn<bool>("documentsThere");
        QTest::addColumn<bool>("picturesThere");
        QTest::newRow("both folders there") << true << true;
        QTest::newRow("no documents folder") << false << true;
        QTest::newRow("no pictures folder") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void startFolders()
    {
        QFETCH(bool, documentsThere);
        QFETCH(bool, picturesThere);
        const QString documents = m_home.filePath(QStringLiteral("Papers"));
        const QString pictures = m_home.filePath(QStringLiteral("Photos"));
        QDir(documents).removeRecursively();
        QDir(pictures).removeRecursively();
        if (documentsThere)
            QVERIFY(QDir().mkpath(documents));
        if (picturesThere)
            QVERIFY(QDir().mkpath(pictures));
        nameFolders("$HOME/Papers", "$HOME/Photos");
        const QUrl home = QUrl::fromLocalFile(QDir::homePath());
        QCOMPARE(FileLocations::documentsFolder(),
                 documentsThere ? QUrl::fromLocalFile(documents) : home);
        QCOMPARE(FileLocations::picturesFolder(),
                 picturesThere ? QUrl::fromLocalFile(pictures) : home);
    }

    // A chooser starts where it was left, also after a restart, while that folder is there;
    // each purpose keeps its own.
    void remembersTheLastFolder()
    {
        FileLocations locations;
        const QUrl fallback = QUrl::fromLocalFile(m_home.path());
        QTemporaryDir left;
        QCOMPARE(locations.lastFolder(QStringLiteral("logo"), fallback), fallback);
        locations.rememberFolder(QStringLiteral("logo"), QUrl::fromLocalFile(left.path()));
        QCOMPARE(locations.lastFolder(QStringLiteral("logo"), fallback),
                 QUrl::fromLocalFile(left.path()));
        QCOMPARE(locations.lastFolder(QStringLiteral("copy"), fallback), fallback);
        // Kept in the user's settings file, which the next start reads.
        const QSettings stored(m_config.filePath(QStringLiteral("Quorvel/Quorvel.conf")),
                               QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("lastFolders/logo")).toString(), left.path());
        QCOMPARE(FileLocations().lastFolder(QStringLiteral("logo"), fallback),
                 QUrl::fromLocalFile(left.path()));
        // Not a folder: not remembered.
        locations.rememberFolder(QStringLiteral("logo"),
                                 QUrl::fromLocalFile(left.filePath(QStringLiteral("none"))));
        QCOMPARE(locations.lastFolder(QStringLiteral("logo"), fallback),
                 QUrl::fromLocalFile(left.path()));
        QVERIFY(left.remove());
        QCOMPARE(locations.lastFolder(QStringLiteral("logo"), fallback), fallback);
    }

    // What a file dialog accepts, as a file URL the program can write to.
    void acceptedFileIsAFileUrl_data()
    {
        QTest::addColumn<QUrl>("accepted");
        QTest::addColumn<QUrl>("file");
        const QUrl copy = QUrl::fromLocalFile(QStringLiteral("/home/o/Copies/For you.pdf"));
        QTest::newRow("a file URL") << copy << copy;
        QTest::newRow("a bare path (Qt's Quick dialog, a typed name)")
            << QUrl(QStringLiteral("/home/o/Copies/For you.pdf")) << copy;
        QTest::newRow("a bare path with # and ? in the name")
            << QUrl(QStringLiteral("/home/o/No #7? Yes.pdf"))
            << QUrl::fromLocalFile(QStringLiteral("/home/o/No #7? Yes.pdf"));
        // A typed name is the file's name as typed: no sequence in it is decoded.
        for (const char *typed :
             {"a%2Fb.pdf", "..%2F..%2Fup.pdf", "50%25 off.pdf", "%23.pdf", "%3F.pdf", "#", "?"}) {
            const QString name = QString::fromLatin1(typed);
            QTest::addRow("a bare path, typed %s", typed)
                << QUrl(QStringLiteral("/home/o/") + name)
                << QUrl::fromLocalFile(QStringLiteral("/home/o/") + name);
            // A file URL is decoded once, by toLocalFile(), never again.
            QTest::addRow("a file URL, named %s", typed)
                << QUrl::fromLocalFile(QStringLiteral("/home/o/") + name)
                << QUrl::fromLocalFile(QStringLiteral("/home/o/") + name);
        }
        QTest::newRow("nothing") << QUrl() << QUrl();
    }
    void acceptedFileIsAFileUrl()
    {
        QFETCH(QUrl, accepted);
        QFETCH(QUrl, file);
        QCOMPARE(FileLocations::acceptedFile(accepted), file);
        QCOMPARE(FileLocations::acceptedFile(accepted).toLocalFile(), file.toLocalFile());
    }
};

QTEST_GUILESS_MAIN(tst_FileLocations)
#include "tst_filelocations.moc"
