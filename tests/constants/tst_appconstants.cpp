/*
 * Tests AppConstants, which loads a property list file into a dictionary of text entries, checks
 * it for the required keys and stops the program on a fault, along with the PropertyList reader it
 * uses. Fixture files live in the source tree under tests/constants/fixtures. Because stop() ends
 * the process, main() also has a child mode: started with --stop-for and a file, it runs load,
 * check and stop, and prints "not stopped" only if stop() returned. faultsStopTheProgram launches
 * this executable that way and reads the child's exit code and standard error.
 */
#include "AppConstants.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <cstring>

namespace {

// Builds the path from the source directory fixed at build time, so the fixtures are found
// wherever the binary runs.
QString fixture(const char *name)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/constants/fixtures/") + QLatin1String(name);
}

} // namespace

class tst_AppConstants : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void onlyTextEntriesAreKept();
    void faultsStopTheProgram_data();
    void faultsStopTheProgram();
    void shippedConstants();
    void propertyListValues();
    void otherFormsAreRefused_data();
    void otherFormsAreRefused();
};

// The loads column separates the two kinds of fault: a file that cannot be read gives no
// dictionary at all, while a readable one that lacks a key still loads and check() names that key.
void tst_AppConstants::check_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("fault");

    QTest::newRow("complete") << fixture("complete.plist") << true << QString();
    // Binary and old-style text property lists are not read at all, so they fail at load rather
    // than as a missing key.
    QTest::newRow("complete, binary form")
        << fixture("complete-binary.plist") << false << "Failed to load AppConstants.plist";
    QTest::newRow("complete, text form")
        << fixture("complete-text.plist") << false << "Failed to load AppConstants.plist";
    // A value that is not a string is dropped at load, so check() reports its key as missing.
    QTest::newRow("email is a number")
        << fixture("email-number.plist") << true << "Missing key email in AppConstants.plist";
    QTest::newRow("terms is a boolean")
        << fixture("terms-boolean.plist") << true << "Missing key termsUrl in AppConstants.plist";
    QTest::newRow("no mailAppUrl") << fixture("missing-mailappurl.plist") << true
                                   << "Missing key mailAppUrl in AppConstants.plist";
    QTest::newRow("no such file") << fixture("nonexistent.plist") << false
                                  << "Failed to load AppConstants.plist";
    QTest::newRow("empty file") << fixture("empty.plist") << false
                                << "Failed to load AppConstants.plist";
    QTest::newRow("top level is an array")
        << fixture("top-array.plist") << false << "Failed to load AppConstants.plist";
    QTest::newRow("cut short") << fixture("truncated.plist") << false
                               << "Failed to load AppConstants.plist";
    QTest::newRow("not a property list")
        << fixture("not-plist.plist") << false << "Failed to load AppConstants.plist";
    QTest::newRow("binary garbage")
        << fixture("binary.plist") << false << "Failed to load AppConstants.plist";
    QTest::newRow("key without value")
        << fixture("key-without-value.plist") << false << "Failed to load AppConstants.plist";
}

void tst_AppConstants::check()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    QFETCH(QString, fault);

    const std::optional<AppConstants::Dictionary> dictionary = AppConstants::load(file);
    QCOMPARE(dictionary.has_value(), loads);
    // check() takes the optional straight from load() and turns an absent dictionary into the load
    // message; an empty fault column means check() found nothing.
    const std::optional<QString> found = AppConstants::check(dictionary);
    QCOMPARE(found.value_or(QString()), fault);
}

void tst_AppConstants::onlyTextEntriesAreKept()
{
    const std::optional<AppConstants::Dictionary> dictionary =
        AppConstants::load(fixture("complete.plist"));
    QVERIFY(dictionary);
    // Only string entries are kept: the five string keys remain, and build, beta and extra are
    // gone.
    QCOMPARE(dictionary->size(), 5);
    QCOMPARE(dictionary->value("email"), QStringLiteral("help@example.com"));
    QCOMPARE(dictionary->value("mailAppUrl"), QStringLiteral("https://mail.example.com/"));
    QVERIFY(!dictionary->contains("build"));
    QVERIFY(!dictionary->contains("beta"));
    QVERIFY(!dictionary->contains("extra"));
}

void tst_AppConstants::faultsStopTheProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing key") << fixture("email-number.plist")
                                 << "Missing key email in AppConstants.plist";
    QTest::newRow("malformed file")
        << fixture("truncated.plist") << "Failed to load AppConstants.plist";
}

void tst_AppConstants::faultsStopTheProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, message);

    // The stop ends the process, so it runs in a child: this executable in its child mode.
    QProcess child;
    // Runs this same executable in its child mode on the fixture; the wait is bounded at ten
    // seconds.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stop-for"), file});
    QVERIFY(child.waitForFinished(10000));
    // stop() must end the child by a normal exit, not a crash, with code 1 and exactly the fault
    // message on standard error.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardError()).trimmed(), message);
    // Output of "not stopped" would mean stop() returned instead of ending the process.
    QVERIFY(!child.readAllStandardOutput().contains("not stopped"));
}

void tst_AppConstants::shippedConstants()
{
    // The file among the resources has every key; verify() returns.
    AppConstants::verify();
    // Each key other than email must be a strict https URL with a host; email only needs an @ and
    // no space.
    for (AppConstants::Key key : AppConstants::allKeys) {
        const QString value = AppConstants::value(key);
        if (key == AppConstants::Key::email) {
            QVERIFY2(value.contains(u'@') && !value.contains(u' '), qPrintable(value));
            continue;
        }
        const QUrl url(value, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                 qPrintable(AppConstants::keyText(key) + u'=' + value));
    }
    // keyText gives the key's name as it is spelled in the file.
    QCOMPARE(AppConstants::keyText(AppConstants::Key::privacyUrl), QStringLiteral("privacyUrl"));
}

void tst_AppConstants::propertyListValues()
{
    // One entry for each kind of value the reader maps to a QVariant.
    const QByteArray xml = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>text</key><string>a &amp; b</string>
  <key>empty</key><string/>
  <key>number</key><integer>-7</integer>
  <key>ratio</key><real>0.25</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2025-03-05T10:00:00Z</date>
  <key>bytes</key><data>aGk=</data>
  <key>list</key><array><string>x</string><integer>1</integer></array>
</dict></plist>)";
    QString error;
    const std::optional<QVariant> value = PropertyList::read(xml, &error);
    QVERIFY2(value, qPrintable(error));
    const QVariantMap map = value->toMap();
    // Entities in string text are resolved.
    QCOMPARE(map.value("text").toString(), QStringLiteral("a & b"));
    // <string/> still reads as a QString, not as an invalid variant.
    QCOMPARE(map.value("empty").typeId(), QMetaType::QString);
    QCOMPARE(map.value("number").toLongLong(), -7);
    QCOMPARE(map.value("ratio").toDouble(), 0.25);
    QCOMPARE(map.value("yes").toBool(), true);
    // false must come back as a bool, not as a missing value that would also convert to false.
    QCOMPARE(map.value("no").typeId(), QMetaType::Bool);
    // The date reads as UTC.
    QCOMPARE(map.value("when").toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC));
    QCOMPARE(map.value("bytes").toByteArray(), QByteArray("hi"));
    QCOMPARE(map.value("list").toList().size(), 2);

    // Refused inputs: an integer with no digits, a dict value without a key, two top-level values,
    // and an unknown element. Only the first passes an error string, and it must come back filled.
    QVERIFY(!PropertyList::read("<plist><integer>seven</integer></plist>", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PropertyList::read("<plist><dict><string>no key</string></dict></plist>"));
    QVERIFY(!PropertyList::read("<plist><string>a</string><string>b</string></plist>"));
    QVERIFY(!PropertyList::read("<plist><unknown/></plist>"));
}

void tst_AppConstants::otherFormsAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("binary form") << fixture("complete-binary.plist");
    QTest::newRow("old-style text form") << fixture("complete-text.plist");
    QTest::newRow("empty") << fixture("empty.plist");
}

// Only the XML form is read; anything else says so rather than reading as something else.
void tst_AppConstants::otherFormsAreRefused()
{
    QFETCH(QString, file);
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY(!PropertyList::read(source.readAll(), &error));
    // Each refused form gets an error that starts with the same phrase.
    QVERIFY2(error.startsWith(QStringLiteral("not an XML property list")), qPrintable(error));
}

int main(int argc, char *argv[])
{
    // Checked before any QCoreApplication exists, so the child does no test setup; argv[2] is the
    // fixture path.
    if (argc == 3 && std::strcmp(argv[1], "--stop-for") == 0) {
        const std::optional<QString> fault =
            AppConstants::check(AppConstants::load(QString::fromLocal8Bit(argv[2])));
        if (fault)
            AppConstants::stop(*fault);
        // Reached only when there was no fault or stop() returned; the parent treats this text as
        // a failure.
        std::puts("not stopped");
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_AppConstants test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appconstants.moc"
