/*
 * Renders every invoice template to PDF files and checks what those files hold: page count and
 * size, embedded fonts, extractable text, pictures and pixels. Each slot with a _data partner runs
 * once per data row and reads that row with QFETCH. renderToArtifact makes the PDF and reports the
 * renderer's page count. The same name is then resolved with artifactPath and read back, either as
 * readBack's PdfFacts or by running pdftotext, pdfimages or pdftoppm through runTool. File names
 * carry the template, the content and the page count, so each render can be found and inspected
 * afterwards.
 */
#include "CustomColors.h"
#include "PDFSaveService.h"
#include "QuorvelFonts.h"
#include "TemplateFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Fixtures;

// QTest::addColumn and QFETCH only carry types known to the meta-type system, so the enum and the
// fixture struct are declared here; int, bool and string columns need nothing.
Q_DECLARE_METATYPE(TemplateType)
Q_DECLARE_METATYPE(Fixtures::Content)

class TestPdfRender : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test slot. A failed QVERIFY here stops the whole run, and the
    // font checks below need the typeface loaded.
    void initTestCase() { QVERIFY(QuorvelFonts::load()); }

    // Every template, on its single, two-page and multi-page forms: the PDF has the pages
    // the split gave, A4 pages, the document's texts and only embedded fonts.
    void templates_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("expectedPages");
        // The accent is stored as a plain int and turned back with CustomColors(colour) when
        // rendering, so the colour enum needs no meta-type of its own.
        QTest::addColumn<int>("colour");
        for (TemplateType type : allCases<TemplateType>()) {
            const QString name = rawValue(type);
            // Three forms per template: 1 row gives 1 page, 13 rows give 2 pages and 35 rows give
            // 3, each with its own accent. The tag is the template's raw value plus the row count.
            QTest::addRow("%s-1", qPrintable(name)) << type << 1 << 1 << int(CustomColors::green);
            QTest::addRow("%s-13", qPrintable(name))
                << type << 13 << 2 << int(CustomColors::orange);
            QTest::addRow("%s-35", qPrintable(name)) << type << 35 << 3 << int(CustomColors::blue);
        }
    }

    void templates()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, rows);
        QFETCH(int, expectedPages);
        QFETCH(int, colour);
        // document(rows) supplies the sample texts checked below, among them the invoice number
        // "INV-0042" and the amounts "USD 100.0" and "USD 94.5".
        const InvoiceTemplateModel model = document(rows);
        int pageCount = 0;
        // The name records the template, the rows and the expected pages, so the 13-row form
        // becomes "<raw value>-13-rows-2-pages.pdf".
        const QString file = QStringLiteral("%1-%2-rows-%3-pages.pdf")
                                 .arg(rawValue(type))
                                 .arg(rows)
                                 .arg(expectedPages);
        // The same name is read back through artifactPath a few lines down, so the render has to
        // leave the file there as well as return its bytes. pageCount receives the number of pages
        // the renderer made.
        const QByteArray data =
            renderToArtifact(type, model, color(CustomColors(colour)), file, &pageCount);
        // "%PDF-" is the header every PDF file starts with.
        QVERIFY(data.startsWith("%PDF-"));
        // Two counts are held to the split: the renderer's own count here and, below, the count
        // read from the written file.
        QCOMPARE(pageCount, expectedPages);

        const PdfFacts facts = readBack(artifactPath(file));
        QCOMPARE(facts.pages, expectedPages);
        // 595 by 842 points is A4. startsWith leaves room for whatever the reader prints after the
        // size, and the failure message shows the whole string.
        QVERIFY2(facts.pageSize.startsWith(QStringLiteral("595 x 842 pts")),
                 qPrintable(facts.pageSize));
        QVERIFY(facts.allEmbedded);
        QVERIFY2(!facts.fonts.isEmpty(), "no fonts in the PDF");
        // Every font in the file must be a RethinkSans face, so no other face slips into a plain
        // Latin document.
        for (const QString &font : facts.fonts)
            QVERIFY2(font.contains(QStringLiteral("RethinkSans")), qPrintable(font));

        for (const char *expected :
             {"INVOICE", "Business profile:", "Bill to:", "Invoice info:", "Mira Quell Studio",
              "Number of invoice:", "INV-0042", "Item&service", "Quantity (hour)", "Subtotal",
              "USD 100.0", "TOTAL", "USD 94.5", "Additional details", "Thank you"})
            QVERIFY2(facts.text.contains(QLatin1String(expected)), expected);
        // A row number must be followed by a blank or a line end. Otherwise a missing "Item 1"
        // would pass on the strength of "Item 13".
        for (int i = 1; i <= rows; ++i) {
            QVERIFY2(facts.text.contains(QStringLiteral("Item %1 ").arg(i)) ||
                         facts.text.contains(QStringLiteral("Item %1\n").arg(i)),
                     qPrintable(QStringLiteral("Item %1").arg(i)));
        }
    }

    // Nine rows, the most the row split puts on one page: with the sample's bank details and
    // note, without them, or with a note long enough that the page is drawn smaller, the PDF
    // is one page that holds every row, the total and the whole note. A note too long for
    // one page moves the closing block on with the last row.
    void nineRows_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<Content>("content");
        QTest::addColumn<int>("expectedPages");
        for (TemplateType type : allCases<TemplateType>()) {
            // Lean content, the sample and a note of 1000 each give one page for every template.
            for (const Content &content : {Content{true}, Content{}, Content{false, 1000}})
                QTest::addRow("%s %s", qPrintable(rawValue(type)), qPrintable(contentName(content)))
                    << type << content << 1;
            // With a note of 3000 the closing block does not fit even on a page drawn smaller, so
            // two pages are expected.
            QTest::addRow("%s note 3000", qPrintable(rawValue(type)))
                << type << Content{false, 3000} << 2;
        }
    }

    void nineRows()
    {
        QFETCH(TemplateType, type);
        QFETCH(Content, content);
        QFETCH(int, expectedPages);
        const InvoiceTemplateModel model = document(9, content);
        // contentName can hold blanks; they become dashes so the file name has none.
        const QString file = QStringLiteral("%1-9-rows-%2-%3-pages.pdf")
                                 .arg(rawValue(type), contentName(content).replace(u' ', u'-'))
                                 .arg(expectedPages);
        int pageCount = 0;
        renderToArtifact(type, model, color(CustomColors::blue), file, &pageCount);
        QCOMPARE(pageCount, expectedPages);
        const PdfFacts facts = readBack(artifactPath(file));
        QCOMPARE(facts.pages, expectedPages);
        QVERIFY2(facts.pageSize.startsWith(QStringLiteral("595 x 842 pts")),
                 qPrintable(facts.pageSize));
        // The closing block's page, the last, also shows rows.
        const QString lastPage = runTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-f"), QString::number(expectedPages),
                                          artifactPath(file), QStringLiteral("-")});
        // pdftotext's -f starts at the given page and, with no -l, runs to the end. Since that
        // page is the last, this is the last page's text alone, and it must hold the total
        // together with the ninth row.
        QVERIFY(lastPage.contains(QStringLiteral("TOTAL")));
        QVERIFY(lastPage.contains(QStringLiteral("USD 94.5")));
        QVERIFY(lastPage.contains(QStringLiteral("Item 9")));
        for (int i = 1; i <= 9; ++i)
            QVERIFY(facts.text.contains(QStringLiteral("Item %1").arg(i)));
        const QString noted = model.summary.freeField;
        // The sample note repeats "fourteen". The same count in the PDF as in the note shows that
        // no part of it was dropped or printed twice across pages.
        QCOMPARE(facts.text.count(QStringLiteral("fourteen")),
                 noted.count(QStringLiteral("fourteen")));
        // Lean content has no bank details, so the sample's IBAN is expected only in the other
        // rows.
        if (!content.lean)
            QVERIFY(facts.text.contains(QStringLiteral("GB29 NWBK 6016 1331 9268 19")));
    }

    // Amounts come out of the PDF whole: no exponent, no "inf" or "nan", no row total cut.
    void amountsInFull_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("rowTotal");
        QTest::addColumn<QStringList>("shown");
        // 1e20 and 2.5e17 must print with every digit and one decimal, never in exponent form. The
        // long row total string is printed exactly as given.
        QTest::newRow("classic large")
            << TemplateType::classic << 1e20 << 2.5e17
            << QStringLiteral("123456789012345678901234567890.12")
            << QStringList{"USD 100000000000000000000.0", "USD 250000000000000000.0",
                           "123456789012345678901234567890.12"};
        // 1e-7 must print as "0.0000001" rather than rounding to zero or switching to an exponent;
        // a total of exactly 0 prints "0.0".
        QTest::newRow("corporate tiny")
            << TemplateType::corporate << 1e-7 << 0.0 << QStringLiteral("0.01")
            << QStringList{"USD 0.0000001", "USD 0.0", "0.01"};
        // Infinity and NaN must produce no "inf" or "nan"; "USD —" has to appear at least once,
        // whichever amount it comes from.
        QTest::newRow("minimal not finite")
            << TemplateType::minimal << std::numeric_limits<double>::infinity()
            << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("99999999999999999999.99")
            << QStringList{"USD \u2014", "99999999999999999999.99"};
    }

    void amountsInFull()
    {
        QFETCH(TemplateType, type);
        QFETCH(double, subtotal);
        QFETCH(double, total);
        QFETCH(QString, rowTotal);
        QFETCH(QStringList, shown);
        InvoiceTemplateModel model = document(2);
        model.summary.subtotal = subtotal;
        model.summary.total = total;
        // Index 1 is the second row, so document(2) must give at least two rows. Both the total
        // and the unit price get the long string.
        model.items[1].total = rowTotal;
        model.items[1].pricePerUnit = rowTotal;
        const QString file =
            QStringLiteral("%1-amounts-%2.pdf").arg(rawValue(type), QTest::currentDataTag());
        // The data tag, e.g. "classic large", holds a blank. simplified().replace turns it into a
        // dash here and again when reading back, so both paths agree.
        renderToArtifact(type, model, color(CustomColors::green),
                         file.simplified().replace(u' ', u'-'));
        // simplified() collapses the extractor's line breaks and runs of blanks into single
        // blanks, so expected strings written with one blank still match.
        const QString text =
            readBack(artifactPath(file.simplified().replace(u' ', u'-'))).text.simplified();
        for (const QString &expected : shown)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The patterns reject: a whole word "inf" or "nan" ("info" still passes, since \b needs a
        // boundary after the f); a digit-e-digit exponent such as "1e+20" or "2.5e17"; and the
        // ellipsis a cut text would end in.
        for (const char *absent : {"\\binf\\b", "\\bnan\\b", "\\de[+-]?\\d", "\u2026"})
            QVERIFY2(!text.contains(QRegularExpression(QString::fromUtf8(absent))), absent);
    }

    // Emoji and words of scripts the typeface lacks come out of the PDF as typed, from
    // embedded faces: emoji from the bundled emoji face.
    void emojiAndForeignWords_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("item");
        // emoji says whether a NotoEmoji face must be among the PDF's fonts. The Cyrillic row has
        // no emoji, so for it that face must stay out.
        QTest::addColumn<bool>("emoji");
        QTest::newRow("classic emoji")
            << TemplateType::classic << QStringLiteral("Thanks \U0001F64F see you \U0001F389")
            << QStringLiteral("Pizza \U0001F355 Place") << QStringLiteral("Design \U0001F3A8")
            << true;
        QTest::newRow("cleanWhite symbols")
            << TemplateType::cleanWhite << QStringLiteral("Coffee \u2615 and \u2764\uFE0F")
            << QStringLiteral("Star \u2B50 Ltd") << QStringLiteral("Rocket \U0001F680") << true;
        QTest::newRow("minimal cyrillic")
            << TemplateType::minimal << QStringLiteral("Спасибо за заявку, моя радость")
            << QStringLiteral("Общество Заря") << QStringLiteral("Услуга я") << false;
        QTest::newRow("corporate mixed")
            << TemplateType::corporate << QStringLiteral("Оплата \U0001F4B6 Payment")
            << QStringLiteral("Ελλάδα Δοκιμή") << QStringLiteral("Item моя") << true;
    }

    void emojiAndForeignWords()
    {
        QFETCH(TemplateType, type);
        QFETCH(QString, note);
        QFETCH(QString, client);
        QFETCH(QString, item);
        QFETCH(bool, emoji);
        InvoiceTemplateModel model = document(2);
        model.summary.freeField = note;
        model.header.billTo.name = client;
        model.items[0].name = item;
        const QString file =
            QStringLiteral("%1-%2.pdf")
                .arg(rawValue(type),
                     QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        renderToArtifact(type, model, color(CustomColors::purple), file);
        const PdfFacts facts = readBack(artifactPath(file));
        QVERIFY(facts.allEmbedded);
        const QString text = facts.text.simplified();
        // Each value is taken as a copy, so the selector can be removed without touching the
        // fetched strings.
        for (QString expected : {note, client, item}) {
            expected.remove(QChar(0xFE0F)); // a presentation selector has no glyph of its own
            // Emoji beyond the first 65536 code points are drawn, but the PDF writer of Qt
            // 6.4 maps only the first plane back to text: the words around them must come
            // out whole, the emoji themselves are an expected failure.
            QString bmp;
            bool astral = false;
            // toUcs4 yields whole code points, so a surrogate pair is judged once. For example,
            // "Design 🎨" gives bmp "Design " and astral true, and bmp.simplified() ("Design") must
            // be found.
            for (char32_t c : expected.toUcs4()) {
                if (c > 0xFFFF)
                    astral = true;
                else
                    bmp += QChar(char16_t(c));
            }
            QVERIFY2(text.contains(bmp.simplified()),
                     qPrintable(bmp + QStringLiteral(" in ") + text));
            // QEXPECT_FAIL with an empty tag covers only the current row and only the next check,
            // and Continue lets the row go on. If that check ever passes, QtTest reports the
            // unexpected pass as a failure.
            if (astral)
                QEXPECT_FAIL("", "Qt 6.4's PDF writer maps no glyph beyond U+FFFF back to text",
                             Continue);
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        // The font names from readBack are searched for a NotoEmoji face. The result must match
        // the row's flag both ways.
        const bool hasEmojiFace =
            std::any_of(facts.fonts.begin(), facts.fonts.end(),
                        [](const QString &f) { return f.contains(QStringLiteral("NotoEmoji")); });
        QCOMPARE(hasEmojiFace, emoji);
    }

    // An estimate prints estimate wording wherever the title and document labels appear.
    void estimateWording_data()
    {
        QTest::addColumn<TemplateType>("type");
        for (TemplateType type : allCases<TemplateType>())
            QTest::newRow(qPrintable(rawValue(type))) << type;
    }

    void estimateWording()
    {
        QFETCH(TemplateType, type);
        const QString file = QStringLiteral("%1-estimate-1-page.pdf").arg(rawValue(type));
        // The DocumentKind::estimate overload of document asks for estimate wording throughout;
        // three rows is the sample size.
        renderToArtifact(type, document(3, DocumentKind::estimate), color(CustomColors::purple),
                         file);
        const QString text = readBack(artifactPath(file)).text;
        for (const char *expected :
             {"ESTIMATE", "Estimate info:", "Number of estimate:", "Estimate date:"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // contains is case-sensitive here, so only the invoice labels themselves can fail the row,
        // not mixed-case words holding those letters.
        for (const char *absent : {"INVOICE", "Invoice info:", "Number of invoice:"})
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);
    }

    // Ligature-prone words stay searchable as typed.
    void textIsSearchable()
    {
        InvoiceTemplateModel model = document(2);
        // "office fit" holds the ffi and fi letter pairs a font may draw as one ligature glyph.
        // The text must still come out letter by letter.
        model.items[0].name = QStringLiteral("office fit");
        model.summary.freeField = QStringLiteral("Affiliate fees, final figures");
        const QString file = QStringLiteral("classic-ligatures-1-page.pdf");
        renderToArtifact(TemplateType::classic, model, color(CustomColors::mint), file);
        const QString text = readBack(artifactPath(file)).text;
        QVERIFY(text.contains(QStringLiteral("office fit")));
        QVERIFY(text.contains(QStringLiteral("Affiliate fees, final figures")));
    }

    // Awkward content in every template: long and foreign texts, tall bank details, a long
    // free text, odd logos. Each gives a complete PDF whose texts are all there.
    void badInput_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<QString>("variant");
        // Six variants per template, each run as its own row tagged with the template and the
        // variant.
        const QStringList variants{
            QStringLiteral("long-texts"),  QStringLiteral("foreign"),
            QStringLiteral("empty"),       QStringLiteral("huge-logo"),
            QStringLiteral("absurd-name"), QStringLiteral("endless-free-text")};
        for (TemplateType type : allCases<TemplateType>()) {
            for (const QString &variant : variants)
                QTest::addRow("%s %s", qPrintable(rawValue(type)), qPrintable(variant))
                    << type << variant;
        }
    }

    void badInput()
    {
        QFETCH(TemplateType, type);
        QFETCH(QString, variant);
        // Seven rows are enough for the edits below, which touch items[0] and items[1].
        InvoiceTemplateModel model = document(7);
        QStringList mustShow; // texts that must come out of the PDF whole
        if (variant == QStringLiteral("long-texts")) {
            model.header.businessProfile.name =
                QStringLiteral("Northern Lights Consulting and Bookkeeping Services of the "
                               "Greater Metropolitan Area");
            model.header.billTo.email = QStringLiteral("a.very.long.mailbox.name.for.billing@"
                                                       "accounts.department.example.org");
            QStringList bank;
            // Eight bank lines on both sides make the header much taller than with the sample's
            // details.
            for (int i = 1; i <= 8; ++i)
                bank << QStringLiteral("Bank line %1").arg(i);
            model.header.businessProfile.bankDetails = bank.join(u'\n');
            model.header.billTo.bankDetails = bank.join(u'\n');
            QStringList words;
            // Words w0001, w0002, … are added until the joined note reaches 2000 characters. Each
            // word is five characters plus a blank, so 334 words give 2003 characters.
            for (int i = 1; words.join(u' ').size() < 2000; ++i)
                words << QStringLiteral("w%1").arg(i, 4, 10, QChar(u'0'));
            model.summary.freeField = words.join(u' ');
            // Both the note's words and the bank lines must come out whole.
            mustShow << words << bank;
            // A 60-letter name for the first row. It is not added to mustShow, so it may come out
            // shortened.
            model.items[0].name = QString(60, u'x');
        } else if (variant == QStringLiteral("foreign")) {
            model.header.businessProfile.name = QStringLiteral("Żółć Ærøskøbing Brâncuși");
            model.header.billTo.name = QStringLiteral("Общество Ромашка");
            model.header.billTo.address = QStringLiteral("Ελλάδα");
            model.items[0].name = QStringLiteral("Δοκιμή");
            model.items[1].name = QStringLiteral("€ £ ¥ ₹ ₩ ₺ ₽");
            model.summary.freeField =
                QStringLiteral("$ € £ ¥ ¥ C$ HK$ A$ S$ CHF kr zł kr kr NZ$ R Mex$ ฿ Ft RM ₩ ₹ "
                               "R$ ₽ NT$ ₺ Rp د.إ ﷼ COL$");
            // The EUR currency makes the subtotal read "EUR 100.0", which is checked below.
            model.summary.currency = QStringLiteral("EUR");
            mustShow << QStringLiteral("Общество Ромашка") << QStringLiteral("Ελλάδα")
                     << QStringLiteral("Δοκιμή") << QStringLiteral("₹") << QStringLiteral("₺")
                     << QStringLiteral("₽") << QStringLiteral("฿") << QStringLiteral("EUR 100.0")
                     << QStringLiteral("Żółć Ærøskøbing Brâncuși");
        } else if (variant == QStringLiteral("empty")) {
            // The default-built model replaces everything, rows included. The labels, TOTAL and a
            // zero amount must still print.
            model = InvoiceTemplateModel{};
            mustShow << QStringLiteral("Bill to:") << QStringLiteral("TOTAL")
                     << QStringLiteral(" 0.0");
        } else if (variant == QStringLiteral("huge-logo")) {
            // A 5000 by 3000 PNG, far larger than a logo is drawn. Only a complete PDF is
            // expected, with no extra text.
            QImage image(5000, 3000, QImage::Format_RGB32);
            image.fill(QColor(20, 120, 200));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            model.header.logo = png;
        } else if (variant == QStringLiteral("endless-free-text")) {
            // Far more than a page can hold: the closing block is drawn smaller, never cut.
            QStringList words;
            // Same pattern with "f" words up to 14000 characters: 2334 words, 14003 characters.
            for (int i = 1; words.join(u' ').size() < 14000; ++i)
                words << QStringLiteral("f%1").arg(i, 4, 10, QChar(u'0'));
            model.summary.freeField = words.join(u' ');
            mustShow << words;
        } else if (variant == QStringLiteral("absurd-name")) {
            QStringList words;
            // 150 words n001 to n150 make a 749-character business name. The logo is then set to
            // bytes that are no picture.
            for (int i = 1; i <= 150; ++i)
                words << QStringLiteral("n%1").arg(i, 3, 10, QChar(u'0'));
            model.header.businessProfile.name = words.join(u' ');
            model.header.logo = QByteArray("not an image at all");
            mustShow << words;
        }
        int pageCount = 0;
        // The page count is known only after rendering, so the file is written under the stem and
        // then renamed to carry the count.
        const QString stem = QStringLiteral("%1-bad-input-%2").arg(rawValue(type), variant);
        renderToArtifact(type, model, color(CustomColors::orange), stem + QStringLiteral(".pdf"),
                         &pageCount);
        const QString named =
            artifactPath(QStringLiteral("%1-%2-pages.pdf").arg(stem).arg(pageCount));
        // QFile::rename does not overwrite an existing file, so a file of that name left by an
        // earlier run is removed first.
        QFile::remove(named);
        QVERIFY(QFile::rename(artifactPath(stem + QStringLiteral(".pdf")), named));
        const PdfFacts facts = readBack(named);
        QCOMPARE(facts.pages, pageCount);
        QVERIFY(facts.allEmbedded);
        const QString flat = facts.text.simplified();
        for (const QString &expected : mustShow)
            QVERIFY2(flat.contains(expected), qPrintable(expected));
        if (variant == QStringLiteral("foreign")) {
            // Letters the typeface lacks come from a system face, embedded as well.
            QVERIFY2(std::any_of(facts.fonts.begin(), facts.fonts.end(),
                                 [](const QString &f) { return !f.contains("RethinkSans"); }),
                     qPrintable(facts.fonts.join(u',')));
        }
    }

    // A logo stored as SVG by an earlier version may point at other files: the PDF draws
    // only what the picture holds itself (the picture reader's pixels of it), so no picture
    // from the disk ends up in it. A picture embedded in the SVG as data is its own and is
    // drawn.
    void storedSvgLogoDrawsOnlyItself_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<bool>("drawsPicture");
        // Quoted placeholders such as "path" or "data" are replaced in the slot with a real file
        // path, a relative path or a data URI before the SVG is built.
        QTest::newRow("a path") << "xlink:href=\"path\"" << false << false;
        QTest::newRow("a path from the working folder")
            << "xlink:href=\"relative\"" << false << false;
        // The row prefixes the stored SVG with a UTF-8 byte order mark. Its circle must still be
        // drawn, since no picture covers it.
        QTest::newRow("behind a byte order mark") << "xlink:href=\"path\"" << true << false;
        QTest::newRow("picture held as data") << "xlink:href=\"data\"" << false << true;
        // JPEG bytes labelled as svg+xml in the data URI. This picture is expected to be drawn.
        QTest::newRow("JPEG held as data declared as SVG")
            << "xlink:href=\"jpeg-as-svg\"" << false << true;
        QTest::newRow("an SVG held as data drawing a path")
            << "xlink:href=\"svg-path\"" << false << false;
        QTest::newRow("an SVG held as data drawing a path from the working folder")
            << "xlink:href=\"svg-relative\"" << false << false;
        // A nested SVG labelled as PNG. It must draw nothing from the file it points at.
        QTest::newRow("an SVG held as data declared as PNG")
            << "xlink:href=\"svg-as-png\"" << false << false;
    }
    void storedSvgLogoDrawsOnlyItself()
    {
        QFETCH(QString, reference);
        QFETCH(bool, bom);
        QFETCH(bool, drawsPicture);
        // QTemporaryDir deletes the folder and secret.png when the slot ends.
        QTemporaryDir dir;
        // A 300 by 200 pure red picture on disk. Red in the logo's pixels can only come from it or
        // its encoded copies.
        const QString secret = dir.filePath(QStringLiteral("secret.png"));
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(secret));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        // "path" becomes the file's absolute path, in quotes.
        reference.replace(QStringLiteral("\"path\""), u'"' + secret + u'"');
        // The relative form resolves from the working folder, so this row covers a reference that
        // needs no absolute path.
        const QString relative = QDir::current().relativeFilePath(secret);
        reference.replace(QStringLiteral("\"relative\""), u'"' + relative + u'"');
        reference.replace(QStringLiteral("\"data\""),
                          QStringLiteral("\"data:image/png;base64,%1\"")
                              .arg(QString::fromLatin1(png.toBase64())));
        QByteArray jpeg;
        QBuffer jpegBuffer(&jpeg);
        jpegBuffer.open(QIODevice::WriteOnly);
        red.save(&jpegBuffer, "JPEG");
        // JPEG bytes under an SVG label. The wrong label does not stop this picture from being
        // drawn.
        reference.replace(QStringLiteral("\"jpeg-as-svg\""),
                          QStringLiteral("\"data:image/svg+xml;base64,%1\"")
                              .arg(QString::fromLatin1(jpeg.toBase64())));
        // A second SVG held as data, drawing the file.
        const auto inner = [](const QString &file) {
            return QStringLiteral(
                       R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                       R"(width="100" height="100"><image width="100" height="100" xlink:href="%1"/></svg>)")
                .arg(file)
                .toUtf8()
                .toBase64();
        };
        reference.replace(QStringLiteral("\"svg-path\""),
                          QStringLiteral("\"data:image/svg+xml;base64,%1\"")
                              .arg(QString::fromLatin1(inner(secret))));
        reference.replace(QStringLiteral("\"svg-relative\""),
                          QStringLiteral("\"data:image/svg+xml;base64,%1\"")
                              .arg(QString::fromLatin1(inner(relative))));
        // The nested SVG, this time labelled as PNG, still points at the file on disk.
        reference.replace(
            QStringLiteral("\"svg-as-png\""),
            QStringLiteral("\"data:image/png;base64,%1\"").arg(QString::fromLatin1(inner(secret))));
        InvoiceTemplateModel model = document(3);
        // The circle's fill #3050e0 is red 48, green 80, blue 224: it passes the blue test below
        // and fails the red one. The image on top covers the full 100 by 100.
        model.header.logo =
            (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
            QStringLiteral(
                R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                R"(width="100" height="100"><circle cx="50" cy="50" r="40" fill="#3050e0"/>)"
                R"(<image x="0" y="0" width="100" height="100" %1/></svg>)")
                .arg(reference)
                .toUtf8();
        const QString file =
            QStringLiteral("classic-svg-logo-%1.pdf")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        renderToArtifact(TemplateType::classic, model, color(CustomColors::blue), file);
        QCOMPARE(readBack(artifactPath(file)).pages, 1);
        // The logo is drawn as pixels: the red of the picture shows in them only where the
        // SVG holds the picture itself.
        QTemporaryDir images;
        // pdfimages writes each embedded image as a PNG named from the "logo" prefix. Sorted by
        // name, the first file is the colour data.
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), artifactPath(file),
                                              images.filePath(QStringLiteral("logo"))});
        // The logo's colours, then its transparency.
        const QStringList pictures = QDir(images.path()).entryList(QDir::Files, QDir::Name);
        // At least one image must come out: the logo itself.
        QVERIFY(!pictures.isEmpty());
        const QImage logo(images.filePath(pictures.first()));
        QVERIFY(!logo.isNull());
        bool sawRed = false, sawBlue = false;
        for (int y = 0; y < logo.height(); ++y) {
            for (int x = 0; x < logo.width(); ++x) {
                const QColor c = logo.pixelColor(x, y);
                // The picture's 255, 0, 0 passes this test and the circle's 48, 80, 224 fails it,
                // so red shows that the file's picture got in.
                sawRed = sawRed || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
                sawBlue = sawBlue || (c.blue() > 180 && c.red() < 100);
            }
        }
        // The SVG's own circle shows wherever the picture does not cover it.
        QVERIFY(sawBlue || drawsPicture);
        // Red must appear exactly when drawsPicture holds. A path reference that shows red fails,
        // and so does a data picture that shows none.
        QCOMPARE(sawRed, drawsPicture);
    }

    // A client name or a free text of 20,000 letters without a blank, in every template:
    // printed whole, in order, every line on the paper. (Much longer, the page is drawn so
    // small that the text tool no longer reads every letter back; the layout toolkit's own
    // test checks such words line for line.)
    void unbrokenTexts_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<bool>("inName");
        for (TemplateType type : allCases<TemplateType>()) {
            QTest::addRow("%s client name", qPrintable(rawValue(type))) << type << true;
            QTest::addRow("%s free text", qPrintable(rawValue(type))) << type << false;
        }
    }
    void unbrokenTexts()
    {
        QFETCH(TemplateType, type);
        QFETCH(bool, inName);
        // "abcdefghij" repeated 2000 times gives one 20,000-letter word with no blank.
        const QString word = QStringLiteral("abcdefghij").repeated(2000);
        // The conditional on the next line picks which field receives the word; the other field
        // keeps the sample text.
        InvoiceTemplateModel model = document(3);
        (inName ? model.header.billTo.name : model.summary.freeField) = word;

        const QString file = QStringLiteral("%1-unbroken-%2.pdf")
                                 .arg(rawValue(type), inName ? QStringLiteral("client-name")
                                                             : QStringLiteral("free-text"));
        renderToArtifact(type, model, color(CustomColors::blue), file);
        // In drawing order, the lines of the word join up again once the breaks are gone.
        QString text = runTool(QStringLiteral("pdftotext"),
                               {QStringLiteral("-raw"), artifactPath(file), QStringLiteral("-")});
        // Removing every whitespace character joins the broken lines, so the word must come out
        // unbroken and in order.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY(text.contains(word));
        // Every word drawn on the paper: a page taller than the paper is drawn smaller,
        // never cut at its edge.
        const QString boxes =
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), artifactPath(file), QStringLiteral("-")});
        // -bbox prints each word with its box in points. The expression captures xMin, yMin, xMax
        // and yMax in that order.
        const QRegularExpression box(QStringLiteral(
            R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)")re"));
        int words = 0;
        for (auto match = box.globalMatch(boxes); match.hasNext(); ++words) {
            const QRegularExpressionMatch m = match.next();
            const QRectF rect(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // Each box must lie within the 595 by 842 page; a line cut at the paper's edge would
            // reach outside it.
            QVERIFY2(QRectF(0, 0, 595, 842).contains(rect), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                           .arg(rect.x())
                                                                           .arg(rect.y())
                                                                           .arg(rect.width())
                                                                           .arg(rect.height())));
        }
        // At least one box must match, so a change in the tool's output cannot pass by matching
        // nothing.
        QVERIFY(words > 0);
    }

    // A thousand rows: every row on some page, in order, and the closing block at the end.
    void thousandRows()
    {
        int pageCount = 0;
        renderToArtifact(TemplateType::corporate, document(1000), color(CustomColors::green),
                         QStringLiteral("corporate-1000-rows.pdf"), &pageCount);
        const PdfFacts facts = readBack(artifactPath(QStringLiteral("corporate-1000-rows.pdf")));
        QCOMPARE(facts.pages, pageCount);
        // PageSplit::pageSizes(1000, corporate) gives the row split's pages. For this document the
        // fitting adds and removes none.
        QCOMPARE(pageCount, int(PageSplit::pageSizes(1000, TemplateType::corporate).size()));
        qsizetype position = 0;
        for (int i = 1; i <= 1000; ++i) {
            // Searching from the previous hit keeps the rows in order, and the trailing blank
            // stops "Item 1" from matching "Item 10".
            const qsizetype found = facts.text.indexOf(QStringLiteral("Item %1 ").arg(i), position);
            QVERIFY2(found >= 0, qPrintable(QString::number(i)));
            // position is the start of the last hit rather than its end. That is enough, since the
            // next search string differs.
            position = found;
        }
        // indexOf returns -1 when the text is absent, so TOTAL must come after the last row.
        QVERIFY(facts.text.indexOf(QStringLiteral("TOTAL"), position) > 0);
    }

    // A single page starts at the top and leaves white what it does not paint.
    void pageIsWhiteWhereUnpainted()
    {
        PDFSaveService service;
        // The pages are made and rendered directly with the service, without rows and with a
        // yellow accent, so any yellow outside painted areas would show.
        const MadePages pages =
            service.makePages(TemplateType::cleanWhite, document(0), color(CustomColors::yellow));
        const QByteArray data = service.renderPDF(pages.pageCount, pages.pageBuilder);
        const QString path = artifactPath(QStringLiteral("cleanWhite-empty-1-page.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        const QString prefix = artifactPath(QStringLiteral("cleanWhite-empty-page"));
        // At -r 36, 36 pixels per inch, the 595 by 842 point page becomes about 298 by 421 pixels.
        // -singlefile writes prefix.png with no page number.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("36"),
                 QStringLiteral("-singlefile"), path, prefix});
        const QImage image(prefix + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        // Left of the closing block, between the table and the bottom margin: blank page.
        QCOMPARE(image.pixelColor(image.width() / 10, image.height() / 2), QColor(Qt::white));
        // 5 pixels above the lower edge, about 10 points at this resolution, lies inside the
        // bottom margin.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), QColor(Qt::white));
    }
};

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPdfRender)
#include "tst_pdfrender.moc"
