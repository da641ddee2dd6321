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
    void onlyTextEntriesAreKept_data();
    void onlyTextEntriesAreKept();
    void faultsStopTheProgram_data();
    void faultsStopTheProgram();
    void shippedConstants();
    void propertyListValues();
    void binaryPropertyListValues();
    void damagedBinaryLists_data();
    void damagedBinaryLists();
    void hostileBinaryLists_data();
    void hostileBinaryLists();
    void textPropertyLists_data();
    void textPropertyLists();
    void damagedTextLists_data();
    void damagedTextLists();
};

void tst_AppConstants::check_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("fault");

    QTest::newRow("complete") << fixture("complete.plist") << true << QString();
    QTest::newRow("complete, binary form") << fixture("complete-binary.plist") << true << QString();
    QTest::newRow("complete, text form") << fixture("complete-text.plist") << true << QString();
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
    const std::optional<QString> found = AppConstants::check(dictionary);
    QCOMPARE(found.value_or(QString()), fault);
}

void tst_AppConstants::onlyTextEntriesAreKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("XML form") << fixture("complete.plist");
    QTest::newRow("binary form") << fixture("complete-binary.plist");
    QTest::newRow("text form") << fixture("complete-text.plist");
}

void tst_AppConstants::onlyTextEntriesAreKept()
{
    QFETCH(QString, file);
    const std::optional<AppConstants::Dictionary> dictionary = AppConstants::load(file);
    QVERIFY(dictionary);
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
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stop-for"), file});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardError()).trimmed(), message);
    QVERIFY(!child.readAllStandardOutput().contains("not stopped"));
}

void tst_AppConstants::shippedConstants()
{
    // The file among the resources has every key; verify() returns.
    AppConstants::verify();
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
    QCOMPARE(AppConstants::keyText(AppConstants::Key::privacyUrl), QStringLiteral("privacyUrl"));
}

void tst_AppConstants::propertyListValues()
{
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
    QCOMPARE(map.value("text").toString(), QStringLiteral("a & b"));
    QCOMPARE(map.value("empty").typeId(), QMetaType::QString);
    QCOMPARE(map.value("number").toLongLong(), -7);
    QCOMPARE(map.value("ratio").toDouble(), 0.25);
    QCOMPARE(map.value("yes").toBool(), true);
    QCOMPARE(map.value("no").typeId(), QMetaType::Bool);
    QCOMPARE(map.value("when").toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC));
    QCOMPARE(map.value("bytes").toByteArray(), QByteArray("hi"));
    QCOMPARE(map.value("list").toList().size(), 2);

    QVERIFY(!PropertyList::read("<plist><integer>seven</integer></plist>", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PropertyList::read("<plist><dict><string>no key</string></dict></plist>"));
    QVERIFY(!PropertyList::read("<plist><string>a</string><string>b</string></plist>"));
    QVERIFY(!PropertyList::read("<plist><unknown/></plist>"));
}

void tst_AppConstants::binaryPropertyListValues()
{
    QFile file(fixture("values-binary.plist"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<QVariant> value = PropertyList::read(file.readAll(), &error);
    QVERIFY2(value, qPrintable(error));
    const QVariantMap map = value->toMap();
    QCOMPARE(map.size(), 11);
    QCOMPARE(map.value("text").toString(), QStringLiteral("a & b"));
    QCOMPARE(map.value("empty").typeId(), QMetaType::QString);
    QCOMPARE(map.value("unicode").toString(), QStringLiteral("Zürich – Møller 😀"));
    QCOMPARE(map.value("number").toLongLong(), -7);
    QCOMPARE(map.value("large").toLongLong(), 1ll << 40);
    QCOMPARE(map.value("ratio").toDouble(), 0.25);
    QCOMPARE(map.value("yes").toBool(), true);
    QCOMPARE(map.value("no").typeId(), QMetaType::Bool);
    QCOMPARE(map.value("when").toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC));
    QCOMPARE(map.value("bytes").toByteArray(), QByteArray("hi"));
    QCOMPARE(map.value("list").toList(), QVariantList({QStringLiteral("x"), 1ll}));
}

namespace {

// A binary property list of the given objects (their bytes), the first at the top, with
// one-byte offsets and references.
QByteArray binaryList(const QList<QByteArray> &objects, int extraOffset = 0)
{
    QByteArray bytes("bplist00");
    QByteArray table;
    for (const QByteArray &object : objects) {
        table.append(char(bytes.size() + extraOffset));
        bytes.append(object);
    }
    const int tableOffset = int(bytes.size());
    bytes.append(table);
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(objects.size());
    trailer[31] = char(tableOffset);
    return bytes + trailer;
}

} // namespace

void tst_AppConstants::damagedBinaryLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("an array that holds itself") << binaryList({QByteArray("\xA1\x00", 2)});
    QTest::newRow("offset beyond the objects")
        << binaryList({QByteArray("\x51x", 2)}, /*extraOffset=*/100);
    QTest::newRow("reference to no object") << binaryList({QByteArray("\xD1\x05\x06", 3)});
    QTest::newRow("text longer than the file") << binaryList({QByteArray("\x5F\x11\x7F\xFF"
                                                                         "ab",
                                                                         6)});
    QTest::newRow("key that is not a text") << binaryList(
        {QByteArray("\xD1\x01\x02", 3), QByteArray("\x10\x05", 2), QByteArray("\x51x", 2)});
    QTest::newRow("unknown kind of object") << binaryList({QByteArray("\x70", 1)});
    QTest::newRow("trailer cut off") << binaryList({QByteArray("\x51x", 2)}).left(20);
}

void tst_AppConstants::damagedBinaryLists()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!PropertyList::read(bytes, &error));
    QVERIFY(!error.isEmpty());
    // The same shape, undamaged, reads.
    QVERIFY(PropertyList::read(binaryList(
        {QByteArray("\xD1\x01\x02", 3), QByteArray("\x51k", 2), QByteArray("\x51v", 2)})));
}

namespace {

// `levels` nested collections above one text, each naming the collection below it `fanout`
// times: a few hundred bytes that stand for fanout^levels texts. Arrays, or dictionaries
// holding the level below under `fanout` keys (the key texts shared by every level).
QByteArray nestedCollections(int levels, int fanout, bool dictionaries)
{
    // Objects 0 to levels - 1 are the levels, top first; then the text at the bottom, then
    // the key texts.
    QList<QByteArray> objects;
    const int keys = dictionaries ? fanout : 0;
    for (int level = 0; level < levels; ++level) {
        QByteArray object(1, char((dictionaries ? 0xD0 : 0xA0) | fanout));
        for (int k = 0; k < keys; ++k)
            object.append(char(levels + 1 + k));
        object.append(QByteArray(fanout, char(level + 1)));
        objects.append(object);
    }
    objects.append(QByteArray("\x51x", 2));
    for (int k = 0; k < keys; ++k)
        objects.append(QByteArray(1, char(0x51)) + char('a' + k));
    return binaryList(objects);
}

// The texts at the ends of a value, counted through every list and dictionary.
qint64 leafCount(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        qint64 count = 0;
        for (const QVariant &element : value.toList())
            count += leafCount(element);
        return count;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        qint64 count = 0;
        const QVariantMap map = value.toMap();
        for (const QVariant &element : map)
            count += leafCount(element);
        return count;
    }
    return 1;
}

} // namespace

// A small file whose collections name the same collection again and again reads in time in
// proportion to its size, or is refused when it stands for more values than any property
// list of this program holds; either way it does not keep the reader busy for ages.
void tst_AppConstants::hostileBinaryLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("leaves"); // 0: refused

    QTest::newRow("40 levels of arrays, each naming the next twice")
        << nestedCollections(40, 2, false) << qint64(0);
    QTest::newRow("30 levels of dictionaries, each holding the next under two keys")
        << nestedCollections(30, 2, true) << qint64(0);
    QTest::newRow("6 levels of arrays, each naming the next 14 times")
        << nestedCollections(6, 14, false) << qint64(0);
    QTest::newRow("16 levels of arrays, each naming the next twice")
        << nestedCollections(16, 2, false) << (qint64(1) << 16);
    QTest::newRow("5 levels of arrays, each naming the next 14 times")
        << nestedCollections(5, 14, false) << qint64(14 * 14 * 14 * 14 * 14);
    QTest::newRow("12 levels of dictionaries, each holding the next under two keys")
        << nestedCollections(12, 2, true) << (qint64(1) << 12);
}

void tst_AppConstants::hostileBinaryLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, leaves);
    QString error;
    const std::optional<QVariant> value = PropertyList::read(bytes, &error);
    if (leaves == 0) {
        QVERIFY2(!value, "read a list that stands for too many values");
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(value, qPrintable(error));
    QCOMPARE(leafCount(*value), leaves);
}

void tst_AppConstants::textPropertyLists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariant>("expected");

    const auto map = [](std::initializer_list<std::pair<QString, QVariant>> entries) {
        return QVariant(QVariantMap(entries));
    };
    const auto list = [](std::initializer_list<QVariant> values) {
        return QVariant(QVariantList(values));
    };
    const auto text = [](const char16_t *value) { return QVariant(QString::fromUtf16(value)); };

    QTest::newRow("dictionary with a list and a dictionary")
        << QByteArray("{ a = b; list = (x, \"y z\", ()); sub = { k = v; }; }")
        << map({{"a", text(u"b")},
                {"list", list({text(u"x"), text(u"y z"), list({})})},
                {"sub", map({{"k", text(u"v")}})}});
    QTest::newRow("numbers and flags are texts")
        << QByteArray("{ n = 42; yes = YES; }") << map({{"n", text(u"42")}, {"yes", text(u"YES")}});
    QTest::newRow("empty dictionary and list")
        << QByteArray("( {}, () )") << list({map({}), list({})});
    QTest::newRow("comma after the last value")
        << QByteArray("(a, b,)") << list({text(u"a"), text(u"b")});
    QTest::newRow("unquoted text with its punctuation")
        << QByteArray("https://example.com/a_b-c$1.0") << text(u"https://example.com/a_b-c$1.0");
    QTest::newRow("escapes") << QByteArray(R"("tab\tnew\nline \\ \" \' \r\a\b\f\v end")")
                             << text(u"tab\tnew\nline \\ \" ' \r\a\b\f\v end");
    QTest::newRow("\\U escapes, a pair of them one character")
        << QByteArray(R"("\U00e9\U20AC\Ud83d\Ude00\U41")") << text(u"é€😀A");
    QTest::newRow("octal escapes") << QByteArray(R"("\101\0612\377\0")")
                                   << QVariant(QStringLiteral("A12\u00FF") + QChar(u'\0'));
    QTest::newRow("another escaped character stands for itself")
        << QByteArray(R"("\q\?")") << text(u"q?");
    QTest::newRow("single quotes, line break and UTF-8 inside")
        << QByteArray("'say \"hi\"\nZ\xC3\xBCrich \xE2\x80\x93 M\xC3\xB8ller'")
        << text(u"say \"hi\"\nZürich – Møller");
    QTest::newRow("empty quoted text") << QByteArray("{ a = \"\"; }") << map({{"a", text(u"")}});
    QTest::newRow("data with blanks")
        << QByteArray("{ d = <0fbd 77\n AA>; }") << map({{"d", QByteArray("\x0f\xbd\x77\xaa")}});
    QTest::newRow("empty data") << QByteArray("<>") << QVariant(QByteArray());
    QTest::newRow("comments between every token")
        << QByteArray("/* head */ { // a line\n a /* k */ = /* v */ b; // tail\n } // end")
        << map({{"a", text(u"b")}});
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF{ a = b; }") << map({{"a", text(u"b")}});

    QVariant deep = list({});
    for (int i = 0; i < 60; ++i)
        deep = list({deep});
    QTest::newRow("sixty lists deep") << QByteArray(61, '(') + QByteArray(61, ')') << deep;
}

void tst_AppConstants::textPropertyLists()
{
    QFETCH(QByteArray, text);
    QFETCH(QVariant, expected);
    QString error;
    const std::optional<QVariant> value = PropertyList::read(text, &error);
    QVERIFY2(value, qPrintable(error));
    QCOMPARE(*value, expected);
}

void tst_AppConstants::damagedTextLists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("entry not ended by ';'")
        << QByteArray("{\n a = b\n}") << "line 3: the entry a is not ended by ';'";
    QTest::newRow("key without value")
        << QByteArray("{\n\n a = b;\n c = ;\n}") << "line 4: the key c has no value";
    QTest::newRow("key without '='")
        << QByteArray("{ a b; }") << "line 1: the key a has no '=' and value";
    QTest::newRow("a list as a key")
        << QByteArray("{ (a) = b; }") << "line 1: '(' where a dictionary key should be";
    QTest::newRow("dictionary never closed")
        << QByteArray("{\n a = b;\n") << "line 1: a dictionary { that is never closed";
    QTest::newRow("list never closed")
        << QByteArray("(a,\n b") << "line 1: a list ( that is never closed";
    QTest::newRow("list values without a comma")
        << QByteArray("(a b)") << "line 1: 'b' between two list values";
    QTest::newRow("quoted text never closed")
        << QByteArray("{ a = \"b; }\n") << "line 1: a quoted text that is never closed";
    QTest::newRow("backslash at the end")
        << QByteArray("\"a\\") << "line 1: a quoted text that is never closed";
    QTest::newRow("comment never closed")
        << QByteArray("{ a = b; /* \n") << "line 1: a comment /* that is never closed";
    QTest::newRow("odd number of hexadecimal digits")
        << QByteArray("<abc>") << "line 1: an odd number of hexadecimal digits in <data>";
    QTest::newRow("no hexadecimal digit in data")
        << QByteArray("(<0g>)") << "line 1: 'g' inside <data>";
    QTest::newRow("data never closed")
        << QByteArray("(<00") << "line 1: a <data> that is never closed";
    QTest::newRow("\\U without digits")
        << QByteArray(R"("\Uzz")") << "line 1: a \\U escape without hexadecimal digits";
    QTest::newRow("half of a surrogate pair")
        << QByteArray(R"("\Ud800x")") << "line 1: a \\U escape that is half of a character";
    QTest::newRow("octal escape above 377")
        << QByteArray(R"("\477")") << "line 1: an octal escape above \\377";
    QTest::newRow("two values") << QByteArray("a b") << "line 1: 'b' after the value";
    QTest::newRow("entries without braces")
        << QByteArray("email = help@example.com\n") << "line 1: '=' after the value";
    QTest::newRow("stray character")
        << QByteArray("{ a = @; }") << "line 1: '@' where a value should be";
    QTest::newRow("control character")
        << QByteArray("{ a = \x01; }") << "line 1: the character U+0001 where a value should be";
    QTest::newRow("nested too deeply")
        << QByteArray(100, '(') + QByteArray(100, ')') << "line 1: values nested too deeply";
    QTest::newRow("not UTF-8") << QByteArray("\"\xFF\xFE\"") << "line 1: the text is not UTF-8";
    QTest::newRow("only a comment") << QByteArray("// nothing\n") << "line 2: no value";
}

void tst_AppConstants::damagedTextLists()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QString error;
    QVERIFY(!PropertyList::read(text, &error));
    QCOMPARE(error, message);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--stop-for") == 0) {
        const std::optional<QString> fault =
            AppConstants::check(AppConstants::load(QString::fromLocal8Bit(argv[2])));
        if (fault)
            AppConstants::stop(*fault);
        std::puts("not stopped");
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_AppConstants test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appconstants.moc"
