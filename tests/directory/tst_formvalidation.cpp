/*
 * Table-driven Qt tests fix what the shared form validators accept. Each check pairs a _data slot,
 * which fills named rows with input text and the expected answer, with a slot that fetches the
 * current row and compares the validator's result with it. QTest runs the data slot first and then
 * repeats the test once for each row, so a new case needs only a new row. The last slot checks the
 * alert texts the forms show when a check fails.
 */
#include "FormValidation.h"

#include <QTest>

// The checks the three forms share, as a table of what an owner may type.
class TestFormValidation : public QObject
{
    Q_OBJECT

private slots:
    void requiredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        // A null string and an empty literal both count as missing, but a lone blank or line break
        // does not. The check is on emptiness only, not on trimmed text.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("empty, not null") << QStringLiteral("") << true;
        QTest::newRow("one blank is something") << QStringLiteral(" ") << false;
        QTest::newRow("a line break is something") << QStringLiteral("\n") << false;
        QTest::newRow("text") << QStringLiteral("Anna") << false;
    }
    void requiredText()
    {
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QCOMPARE(FormValidation::isRequiredTextMissing(text), missing);
    }

    void name_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A name is valid when it holds at least one character that is neither whitespace nor
        // punctuation. Letters, digits and symbols of any script all count.
        QTest::newRow("letters") << QStringLiteral("Anna Berg") << true;
        QTest::newRow("letters with blanks around") << QStringLiteral("  Anna  ") << true;
        // These rows cover blanks, punctuation and spaces from several scripts and widths, and
        // each must still be refused when it stands alone.
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
        QTest::newRow("dots and dashes") << QStringLiteral(".-.--") << false;
        QTest::newRow("line breaks and tabs") << QStringLiteral("\n\r\t \n") << false;
        QTest::newRow("dashes of other widths") << QStringLiteral("\u2013\u2014") << false;
        QTest::newRow("quotes and marks of other languages")
            << QStringLiteral("\u00ab\u00bb\u00bf\u00a1\u3001\u300c\u300d") << false;
        QTest::newRow("no-break and ideographic spaces") << QStringLiteral("\u00a0\u3000") << false;
        // A single letter or digit among punctuation is enough to make the name valid.
        QTest::newRow("punctuation around a letter") << QStringLiteral("...a...") << true;
        QTest::newRow("a digit") << QStringLiteral("-7-") << true;
        QTest::newRow("apostrophe inside") << QStringLiteral("O'Brien") << true;
        QTest::newRow("Nordic letters") << QStringLiteral("\u00c6r\u00f8sk\u00f8bing") << true;
        QTest::newRow("Japanese") << QStringLiteral("\u6771\u4eac\u5546\u4e8b") << true;
        QTest::newRow("Arabic, right to left")
            << QStringLiteral("\u0645\u062d\u0645\u062f") << true;
        QTest::newRow("Hebrew with punctuation")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd.") << true;
        // Emoji, plus and currency signs are symbols, not punctuation, so each of them alone makes
        // a name valid.
        QTest::newRow("emoji only") << QStringLiteral("\U0001F600\U0001F680") << true;
        QTest::newRow("plus sign is a symbol") << QStringLiteral("+") << true;
        QTest::newRow("currency signs are symbols") << QStringLiteral("\u20ac$") << true;
        // Length has no upper limit: 10,000 letters pass and 10,000 dots fail on their content
        // alone.
        QTest::newRow("10,000 letters") << QString(10000, QLatin1Char('a')) << true;
        QTest::newRow("10,000 dots") << QString(10000, QLatin1Char('.')) << false;
    }
    void name()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FormValidation::isValidName(text), valid);
    }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("anna@example.com") << true;
        QTest::newRow("capitals") << QStringLiteral("ANNA.BERG@EXAMPLE.COM") << true;
        QTest::newRow("tag and subdomain") << QStringLiteral("a_b+tag%1@mail.example.org") << true;
        QTest::newRow("last label of 2") << QStringLiteral("a@b.no") << true;
        QTest::newRow("last label of 64")
            << QStringLiteral("a@b.") + QString(64, QLatin1Char('x')) << true;
        QTest::newRow("last label of 65")
            << QStringLiteral("a@b.") + QString(65, QLatin1Char('x')) << false;
        QTest::newRow("last label of 1") << QStringLiteral("a@b.c") << false;
        // The last label takes only letters, so a digit in it is refused.
        QTest::newRow("digit in last label") << QStringLiteral("a@b.c0m") << false;
        QTest::newRow("no at sign") << QStringLiteral("anna.example.com") << false;
        QTest::newRow("no dot after at") << QStringLiteral("anna@example") << false;
        QTest::newRow("blank inside") << QStringLiteral("an na@example.com") << false;
        // The pattern must cover the whole string, not one line of it. A surrounding blank, a
        // trailing newline or CR LF, and a second address on its own line are all refused.
        QTest::newRow("leading blank") << QStringLiteral(" anna@example.com") << false;
        QTest::newRow("trailing blank") << QStringLiteral("anna@example.com ") << false;
        QTest::newRow("trailing line break") << QStringLiteral("anna@example.com\n") << false;
        QTest::newRow("trailing CR LF") << QStringLiteral("anna@example.com\r\n") << false;
        QTest::newRow("line break inside") << QStringLiteral("anna@exa\nmple.com") << false;
        QTest::newRow("two addresses on two lines")
            << QStringLiteral("anna@example.com\nbo@example.com") << false;
        // Only ASCII letters are accepted. An accented letter, the Kelvin sign and full-width
        // letters must fail even where they look like plain letters.
        QTest::newRow("accented letter") << QStringLiteral("anna@ex\u00e4mple.com") << false;
        QTest::newRow("Kelvin sign is not K") << QStringLiteral("a@b.\u212aa") << false;
        QTest::newRow("full-width label") << QStringLiteral("a@b.\uff23\uff2f\uff2d") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FormValidation::isValidEmail(text), valid);
    }

    void phone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A phone number is valid when it holds at least one letter, digit or symbol. The plus
        // sign is a symbol, so a lone '+' passes.
        QTest::newRow("international") << QStringLiteral("+47 22 00 00 00") << true;
        QTest::newRow("lone plus sign") << QStringLiteral("+") << true;
        QTest::newRow("letters") << QStringLiteral("ask reception") << true;
        // Brackets, dashes, dots, hash and star are punctuation and blanks are whitespace, so a
        // string made only of these fails.
        QTest::newRow("brackets, dashes, dots, blanks") << QStringLiteral("() - . ") << false;
        QTest::newRow("hash and star are punctuation") << QStringLiteral("#*") << false;
        QTest::newRow("blanks only") << QStringLiteral("  ") << false;
        // Digits of other scripts count as digits.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662\u0663") << true;
    }
    void phone()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(FormValidation::isValidPhoneNumber(text), valid);
    }

    void alertsHaveTheirTexts()
    {
        // Titles are compared whole. The email subtitle is checked only by its fixed opening and
        // closing '.' so the example address between them can change without breaking the test.
        QCOMPARE(FormValidation::invalidNameAlert().title, QStringLiteral("Invalid Name"));
        QCOMPARE(FormValidation::invalidEmailAlert().title, QStringLiteral("Invalid Email"));
        QVERIFY(FormValidation::invalidEmailAlert().subtitle.startsWith(
            QStringLiteral("The email address you provided doesn't match the required format. "
                           "Please enter a valid email (e.g. ")));
        QVERIFY(FormValidation::invalidEmailAlert().subtitle.endsWith(QStringLiteral(").")));
        QCOMPARE(FormValidation::invalidPhoneNumberAlert().title,
                 QStringLiteral("Invalid Phone Number"));
    }
};

// No application object is created, so each validator must work without a running
// QCoreApplication.
QTEST_APPLESS_MAIN(TestFormValidation)
#include "tst_formvalidation.moc"
