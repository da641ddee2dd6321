/*
 * Checks the templates' layout without writing PDFs. Single blocks are laid out with layOut; whole
 * pages come from PDFSaveService::makePages, whose pageBuilder gives each page's view and its
 * DisplayList. A DisplayList is a flat sequence of DisplayItems, each a marker, text, fill or
 * image with a rect in points and, for text, its string, font, colour and scale. Named markers
 * from BlockMarkers outline blocks such as table rows or the summary box, and the helpers in the
 * anonymous namespace search for them. Text breaking is compared with QTextLayout breaking the
 * whole text at once; the fit check is compared with the page sizes, PageFit settings and overflow
 * the service reports.
 */
#include "../support/HostileImages.h"
#include "CustomColors.h"
#include "PDFSaveService.h"
#include "QuorvelFonts.h"
#include "TemplateBlocks.h"
#include "TemplateFixtures.h"
#include "TemplateStyle.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <limits>

using namespace Fixtures;
using Layout::DisplayItem;
using Layout::DisplayList;

// Registered so QTest data columns and QFETCH can carry them; Setting travels as an int instead.
Q_DECLARE_METATYPE(TemplateType)
Q_DECLARE_METATYPE(Fixtures::Content)

namespace {

// How the fit check set a one-page document's page.
enum class Setting { regular, tighter, smaller };

// Returns the rects of every marker with the given name, in list order, so [0] is the first drawn;
// empty when there are none.
QList<QRectF> markers(const DisplayList &list, const QString &name)
{
    QList<QRectF> result;
    for (const DisplayItem &item : list) {
        if (item.kind == DisplayItem::Kind::marker && item.text == name)
            result << item.rect;
    }
    return result;
}

// Matches the whole string only. The pointers point into list and stay valid only as long as that
// list lives.
QList<const DisplayItem *> texts(const DisplayList &list, const QString &content)
{
    QList<const DisplayItem *> result;
    for (const DisplayItem &item : list) {
        if (item.kind == DisplayItem::Kind::text && item.text == content)
            result << &item;
    }
    return result;
}

// Returns the first match in list order, or nullptr when the text is not drawn. It serves both as
// an existence check and to read a drawn item.
const DisplayItem *text(const DisplayList &list, const QString &content)
{
    const auto found = texts(list, content);
    return found.isEmpty() ? nullptr : found.first();
}

// Returns the drawn text pieces in list order, so comparing two results compares everything
// written.
QStringList allTexts(const DisplayList &list)
{
    QStringList result;
    for (const DisplayItem &item : list) {
        if (item.kind == DisplayItem::Kind::text)
            result << item.text;
    }
    return result;
}

// Qt's own breaking of the whole text at `width`, trailing blanks left out as the toolkit
// does; `faces` sets stretches of the text in other faces.
QStringList wholeTextLines(const QString &content, const QFont &font, double width,
                           const QList<QTextLayout::FormatRange> &faces = {})
{
    QString flat = content;
    // QTextLayout breaks at QChar::LineSeparator but not at a plain '\n', so typed line breaks are
    // swapped first.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout whole(flat, font);
    QTextOption option;
    // Breaks at word boundaries and, when a word is wider than the line, anywhere inside it; the
    // labels' long words are held to this.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    whole.setTextOption(option);
    // The ranges from facesOf measure each stretch in the font the label used for it; with none
    // given, the whole text uses font.
    whole.setFormats(faces);
    QStringList expected;
    whole.beginLayout();
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        // Each line gets the full width; textStart and textLength then give its slice of flat.
        line.setLineWidth(width);
        QString part = flat.mid(line.textStart(), line.textLength());
        // Trailing blanks and separators are chopped, so "First line\n" gives "First line". A line
        // left empty, like the one after a final break, is dropped below.
        while (!part.isEmpty() && (part.back() == u' ' || part.back() == QChar::LineSeparator))
            part.chop(1);
        if (!part.isEmpty())
            expected << part;
    }
    whole.endLayout();
    return expected;
}

// 535 is the A4 width of 595 less two 30-point sides; 842 is one page's height.
DisplayList layOut(const Layout::NodePtr &node, double width = 535)
{
    return Layout::layoutPage(node, QSizeF(width, 842));
}

// The faces a label sets the stretches of `content` in (the words of scripts its typeface
// lacks are set in others), read from the text on one line.
QList<QTextLayout::FormatRange> facesOf(const QString &content)
{
    // A width of 1e7 keeps the text on one line, so each text item is one stretch in one face.
    // Their lengths are added in order to give consecutive ranges.
    const DisplayList list = layOut(TemplateStyle::label(content, TemplateStyle::Weight::regular, 9,
                                                         Qt::black, Layout::TextMode::oneLine),
                                    1e7);
    QList<QTextLayout::FormatRange> faces;
    int position = 0;
    for (const DisplayItem &item : list) {
        if (item.kind != DisplayItem::Kind::text)
            continue;
        QTextLayout::FormatRange range;
        range.start = position;
        range.length = int(item.text.size());
        range.format.setFont(item.font);
        // Assumes the items together spell the content with nothing between them, which
        // foreignWords checks with its joined comparison.
        faces << range;
        position += range.length;
    }
    return faces;
}

std::unique_ptr<PageView> page(TemplateType type, const InvoiceTemplateModel &model, int index,
                               const QColor &accent = color(CustomColors::green))
{
    // A fresh service builds all the pages on each call, and only the page at index is kept; the
    // accent defaults to green.
    const MadePages pages = PDFSaveService().makePages(type, model, accent);
    return pages.pageBuilder(index);
}

int pageCount(TemplateType type, const InvoiceTemplateModel &model)
{
    // The accent plays no part in the count, so plain green is passed.
    return PDFSaveService().makePages(type, model, Qt::green).pageCount;
}

// Returns a plain red PNG of the given size, encoded in memory.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

double sideMargin(TemplateType type)
{
    // Minimal keeps 42 points at each side and the others 30. 595 less both sides gives the band
    // widths 511 and 535.
    return type == TemplateType::minimal ? 42 : 30;
}

} // namespace

class TestTemplateLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QuorvelFonts::load()); }

    // ---- placement on the pages ----------------------------------------------------------

    void continuationPageTable_data()
    {
        QTest::addColumn<TemplateType>("type");
        for (TemplateType type : allCases<TemplateType>())
            QTest::newRow(qPrintable(rawValue(type))) << type;
    }

    // The continued table starts 40 points from the top, set in from the sides; rows of 32
    // points follow the 48-point title band.
    void continuationPageTable()
    {
        QFETCH(TemplateType, type);
        // Fifty rows run past the first page. Index 1 is the second page, which must still be a
        // continuation page without the closing block.
        const auto view = page(type, document(50), 1);
        const DisplayList list = view->displayList();
        const QList<QRectF> header = markers(list, BlockMarkers::tableHeader);
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0].top(), 40.0);
        // The 48-point title band starts at 40, so rows begin at 88.
        QCOMPARE(header[0].height(), 48.0);
        // The accent band behind the titles spans the text column.
        const double side = sideMargin(type);
        // The first fill 32 high is taken as the accent band. It sits 8 below the header marker's
        // top.
        const auto band = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::fill && i.rect.height() == 32;
        });
        QVERIFY(band != list.end());
        QCOMPARE(band->rect, QRectF(side, 48, 595 - 2 * side, 32));
        QCOMPARE(band->color, color(CustomColors::green));
        const QList<QRectF> rows = markers(list, BlockMarkers::tableRow);
        // 21 rows of 32 fill the page from 88 to 760.
        QCOMPARE(rows.size(), 21);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].top(), 88.0 + 32 * i);
        QVERIFY(markers(list, BlockMarkers::closingBlock).isEmpty());
        // Row 14 drawn here shows the rows carrying on from the first page.
        QVERIFY(text(list, QStringLiteral("Item 14")));
    }

    void closingBlockPlacement_data()
    {
        QTest::addColumn<TemplateType>("type");
        for (TemplateType type : allCases<TemplateType>())
            QTest::newRow(qPrintable(rawValue(type))) << type;
    }

    // A single page pushes the closing block to the bottom margin; an empty last page holds
    // only the closing block at the top margin; a last page with rows keeps it 100 points
    // below them.
    void closingBlockPlacement()
    {
        QFETCH(TemplateType, type);
        {
            // With one row, the only page is both the first and the last.
            const DisplayList single = page(type, document(1), 0)->displayList();
            const QList<QRectF> block = markers(single, BlockMarkers::closingBlock);
            QCOMPARE(block.size(), 1);
            // 842 − 60 leaves a 60-point bottom margin.
            QCOMPARE(block[0].bottom(), 842.0 - 60);
            const QList<QRectF> rows = markers(single, BlockMarkers::tableRow);
            QCOMPARE(rows.size(), 1);
            const QList<QRectF> box = markers(single, BlockMarkers::summaryBox);
            // Pushing the block down leaves at least 100 points between the row and the summary
            // box.
            QVERIFY(box[0].top() - rows[0].bottom() >= 100);
        }
        {
            // Filling the first page exactly leaves page 2 only the closing block.
            const int rowsOnFirst = PageSplit::firstPageCapacity(type);
            const InvoiceTemplateModel model = document(rowsOnFirst);
            const auto last = page(type, model, 1);
            // typeName identifies the kind of view; this one must be the last-page kind.
            QVERIFY(last->typeName().endsWith(QStringLiteral("LastPageView")));
            const DisplayList list = last->displayList();
            QVERIFY(markers(list, BlockMarkers::tableHeader).isEmpty());
            QVERIFY(markers(list, BlockMarkers::tableRow).isEmpty());
            const QList<QRectF> box = markers(list, BlockMarkers::summaryBox);
            QCOMPARE(box.size(), 1);
            QCOMPARE(box[0].top(), 40.0);
            // The first page, full of rows, draws no closing block.
            QVERIFY(
                markers(page(type, model, 0)->displayList(), BlockMarkers::closingBlock).isEmpty());
        }
        {
            // One row more than the first page holds: page 2 has that row at 88, the top of a
            // continued table. The box sits 100 below it, e.g. at 220 after a 32-point row.
            const InvoiceTemplateModel model = document(PageSplit::firstPageCapacity(type) + 1);
            const DisplayList list = page(type, model, 1)->displayList();
            const QList<QRectF> rows = markers(list, BlockMarkers::tableRow);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].top(), 88.0);
            const QList<QRectF> box = markers(list, BlockMarkers::summaryBox);
            QCOMPARE(box.size(), 1);
            QCOMPARE(box[0].top(), rows[0].bottom() + 100);
        }
    }

    // The first pages' own tops: the bands, title labels and the title.
    void firstPageTops()
    {
        const QColor accent = color(CustomColors::orange);
        {
            const DisplayList list =
                page(TemplateType::classic, document(1), 0, accent)->displayList();
            const QList<QRectF> band = markers(list, BlockMarkers::band);
            QCOMPARE(band.size(), 1);
            // Classic's band spans the paper's full 595 width and runs 181 points down.
            QCOMPARE(band[0], QRectF(0, 0, 595, 181));
            // The band is painted as an accent fill with the same rect.
            const auto fills = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
                return i.kind == DisplayItem::Kind::fill && i.rect == QRectF(0, 0, 595, 181);
            });
            QVERIFY(fills != list.end());
            QCOMPARE(fills->color, accent);
            const QList<QRectF> title = markers(list, BlockMarkers::title);
            // The title starts at 181 + 8 + 40 = 229.
            QCOMPARE(title[0].top(), 181.0 + 8 + 40);
            QCOMPARE(title[0].left(), 30.0);
            const QList<QRectF> logo = markers(list, BlockMarkers::logo);
            // The logo marker is 131 wide: 72 for the logo plus 59.
            QCOMPARE(logo[0].size(), QSizeF(72 + 59, 72));
        }
        {
            const DisplayList list =
                page(TemplateType::topDark, document(1), 0, accent)->displayList();
            const auto band = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
                return i.kind == DisplayItem::Kind::fill && i.rect == QRectF(0, 0, 595, 181);
            });
            QVERIFY(band != list.end());
            // TopDark's band is black whatever accent is passed.
            QCOMPARE(band->color, QColor(Qt::black));
            // Titles and labels are white on the dark band, the row starts at the leading edge.
            QCOMPARE(text(list, QStringLiteral("Business profile:"))->color, QColor(Qt::white));
            QCOMPARE(text(list, QStringLiteral("Email"))->color, QColor(Qt::white));
            QCOMPARE(markers(list, BlockMarkers::logo)[0].left(), 30.0);
        }
        for (TemplateType type : {TemplateType::corporate, TemplateType::cleanWhite}) {
            const DisplayList list = page(type, document(1), 0, accent)->displayList();
            const QList<QRectF> label = markers(list, BlockMarkers::topLabel);
            QCOMPARE(label.size(), 1);
            // Both templates draw a 187 by 101 title label. Corporate's hangs from the top,
            // centred at 297.5; cleanWhite's ends at 565, 30 from the right.
            QCOMPARE(label[0].size(), QSizeF(187, 101));
            if (type == TemplateType::corporate) {
                QCOMPARE(label[0].top(), 0.0);
                QCOMPARE(label[0].center().x(), 595.0 / 2);
            } else {
                QCOMPARE(label[0].right(), 595.0 - 30);
            }
            QVERIFY(text(list, QStringLiteral("INVOICE")));
            QCOMPARE(text(list, QStringLiteral("INVOICE"))->color, QColor(Qt::white));
            // Only the closing block shows the logo.
            QCOMPARE(markers(list, BlockMarkers::logo).size(), 1);
        }
        {
            const DisplayList list =
                page(TemplateType::minimal, document(1), 0, accent)->displayList();
            // The logo stands top right, ending 125 points before the right edge, and again in
            // the closing block.
            const QList<QRectF> logos = markers(list, BlockMarkers::logo);
            QCOMPARE(logos.size(), 2);
            // 595 − 125 = 470.
            QCOMPARE(logos[0].right(), 595.0 - 125);
            QCOMPARE(logos[0].top(), 40.0);
            // Looks for a white fill 37 high at 44, running from 30 to 494, i.e. ending 101 before
            // the right edge.
            const auto strip = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
                return i.kind == DisplayItem::Kind::fill && i.rect.top() == 44 &&
                       i.rect.height() == 37 && i.color == QColor(Qt::white);
            });
            QVERIFY(strip != list.end());
            QCOMPARE(strip->rect.left(), 30.0);
            QCOMPARE(strip->rect.right(), 595.0 - 101);
        }
    }

    // The Classic and TopDark band keeps its 181 points while the header fits in it, and
    // grows to the header and 16 points above and below only when it does not.
    void headerBand_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("bankLines");
        for (TemplateType type : {TemplateType::classic, TemplateType::topDark}) {
            // The bank line counts run from 1 to 9 so that some rows cross the point where the
            // header no longer fits in 181.
            for (int lines : {1, 2, 3, 4, 5, 9})
                QTest::addRow("%s %d bank lines", qPrintable(rawValue(type)), lines)
                    << type << lines;
        }
    }

    void headerBand()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, bankLines);
        InvoiceTemplateModel model = document(1);
        QStringList bank;
        for (int i = 1; i <= bankLines; ++i)
            bank << QStringLiteral("Bank line %1").arg(i);
        model.header.businessProfile.bankDetails = bank.join(u'\n');
        const DisplayList list = page(type, model, 0)->displayList();
        const QRectF band = markers(list, BlockMarkers::band).value(0);
        const QRectF header = markers(list, BlockMarkers::header).value(0);
        QVERIFY(!header.isEmpty());
        // The band is 181 while the header fits; otherwise it is the header plus 32, so a
        // 200-point header gives 232.
        if (header.height() <= 181)
            QCOMPARE(band.height(), 181.0);
        else
            QCOMPARE(band.height(), header.height() + 32);
        // Either way the header lies inside the band.
        QVERIFY(band.contains(header));
        // What follows the band moves with it.
        QCOMPARE(markers(list, BlockMarkers::title).value(0).top(), band.bottom() + 8 + 40);
    }

    // ---- blocks ---------------------------------------------------------------------------

    void headerColumns_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<bool>("spread");
        QTest::newRow("classic") << TemplateType::classic << false;
        QTest::newRow("topDark") << TemplateType::topDark << false;
        QTest::newRow("cleanWhite") << TemplateType::cleanWhite << true;
        QTest::newRow("minimal") << TemplateType::minimal << true;
        QTest::newRow("corporate") << TemplateType::corporate << true;
    }

    void headerColumns()
    {
        QFETCH(TemplateType, type);
        QFETCH(bool, spread);
        const InvoiceTemplateModel model = document(0);
        // The header block on its own, in black, with invoice wording, at the default 535 width.
        const DisplayList list =
            layOut(InvoiceHeaderView{model.header, Qt::black, type, DocumentKind::invoice}.body());
        const double business = text(list, QStringLiteral("Business profile:"))->rect.left();
        const double client = text(list, QStringLiteral("Bill to:"))->rect.left();
        const double info = text(list, QStringLiteral("Invoice info:"))->rect.left();
        // A column's right edge is the furthest right edge of the texts starting at its left;
        // qFuzzyCompare absorbs rounding in those lefts.
        auto columnRight = [&](double left) {
            double right = left;
            for (const DisplayItem &item : list) {
                if (item.kind == DisplayItem::Kind::text && qFuzzyCompare(item.rect.left(), left))
                    right = std::max(right, item.rect.right());
            }
            return right;
        };
        // gap1 and gap2 are the spaces after the first two columns; trailing is the room after the
        // third, up to 535.
        const double gap1 = client - columnRight(business);
        const double gap2 = info - columnRight(client);
        const double trailing = 535 - columnRight(info);
        if (spread) {
            // When spread, each gap is the 22-point column gap plus an equal share of the free
            // width, and the trailing room is that share alone. For example, a share of 30 gives
            // gaps of 52 and trailing room of 30.
            QVERIFY(gap1 > 22.5 && gap2 > 22.5);
            // Each column is followed by an equal share of the free width.
            QVERIFY(qAbs(gap1 - gap2) < 0.5);
            QVERIFY(qAbs(trailing - (gap2 - 22)) < 0.5);
        } else {
            // Packed templates keep exactly 22 between columns and leave the free width at the
            // end.
            QVERIFY(qAbs(gap1 - 22) < 0.5);
            QVERIFY(qAbs(gap2 - 22) < 0.5);
        }
    }

    void headerTexts()
    {
        InvoiceTemplateModel model = document(0);
        model.header.businessProfile.email = QStringLiteral("a.very.long.mailbox.name.for.the."
                                                            "business@subdomain.example.com");
        // Blanks, a line break and a tab only: treated as no bank details.
        model.header.businessProfile.bankDetails = QStringLiteral(" \n\t ");
        model.header.businessProfile.phone = QString();
        // Leading blanks are kept and the inner breaks split the lines; the final '\n' adds no
        // line.
        model.header.billTo.bankDetails = QStringLiteral("  IBAN 1\nBIC 2\nBank 3\n");
        // The narrower width of 396 forces the long email to elide.
        const DisplayList list = layOut(
            InvoiceHeaderView{model.header, Qt::black, TemplateType::classic, DocumentKind::invoice}
                .body(),
            396);
        // One bank row only: the business profile's blank bank details draw none.
        QCOMPARE(texts(list, QStringLiteral("Bank details")).size(), 1);
        const DisplayItem *label = text(list, QStringLiteral("Bank details"));
        // The single bank label stands in the client column, at or right of "Bill to:".
        QVERIFY(label->rect.left() > text(list, QStringLiteral("Bill to:"))->rect.left() - 0.5);
        // The client's three lines, untrimmed at their start.
        const DisplayItem *first = text(list, QStringLiteral("  IBAN 1"));
        QVERIFY(first);
        QVERIFY(text(list, QStringLiteral("BIC 2")));
        QVERIFY(text(list, QStringLiteral("Bank 3")));
        QVERIFY(text(list, QStringLiteral("Bank 3"))->rect.top() > first->rect.top());
        // The empty phone still has its label; the long address is one elided line.
        QCOMPARE(texts(list, QStringLiteral("Phone")).size(), 2);
        const auto elided = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::text && i.text.startsWith(QStringLiteral("a.very"));
        });
        QVERIFY(elided != list.end());
        QVERIFY(elided->text.endsWith(QChar(0x2026)));
        // The elided email stays one line, as tall as the Email label's line.
        QCOMPARE(elided->rect.height(), text(list, QStringLiteral("Email"))->rect.height());
        const double businessLeft = text(list, QStringLiteral("Business profile:"))->rect.left();
        const double clientLeft = text(list, QStringLiteral("Bill to:"))->rect.left();
        // It ends at least 22 points before the client column, with half a point allowed for
        // rounding.
        QVERIFY(elided->rect.right() <= clientLeft - 22 + 0.5);
        QVERIFY(elided->rect.left() >= businessLeft);
    }

    // Bank details typed with Windows line ends print line under line, without blank lines.
    void windowsLineEnds()
    {
        const DisplayList list = layOut(TemplateStyle::label(
            QStringLiteral("IBAN 1\r\nBIC 2"), TemplateStyle::Weight::regular, 8, Qt::black));
        const DisplayItem *first = text(list, QStringLiteral("IBAN 1"));
        const DisplayItem *second = text(list, QStringLiteral("BIC 2"));
        QVERIFY(first && second);
        // "\r\n" counts as one break: the second line starts where the first ends, with no empty
        // line between.
        QCOMPARE(second->rect.top(), first->rect.bottom());
    }

    void tableRows()
    {
        // Two sample rows; both get the same overlong name.
        QList<InvoiceItemRowModel> items = rows(2);
        items[0].name = QStringLiteral("A name of forty characters, far too long");
        items[1] = items[0];
        // A new id makes the copy a different row with equal texts, and both must be drawn.
        items[1].id = QUuid::createUuid();
        items[1].total = QStringLiteral("7");
        items[1].discountPercentage = QStringLiteral("10");
        items[1].taxPercentage = QStringLiteral("5");
        // Start index 7; the same rows are drawn again below at 0 to show it changes nothing.
        const DisplayList list =
            layOut(Layout::vstack(Layout::HAlign::center, 0,
                                  {InvoiceTableHeaderView{Qt::green}.body(),
                                   InvoiceTableRowsView{items, 7, Qt::green}.body()}));
        QCOMPARE(markers(list, BlockMarkers::tableRow).size(), 2); // equal texts, both drawn
        const auto names = std::count_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::text && i.text.startsWith(QStringLiteral("A name"));
        });
        QCOMPARE(names, 2);
        const auto name = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::text && i.text.startsWith(QStringLiteral("A name"));
        });
        QVERIFY(name->text.endsWith(QChar(0x2026)));
        // The name must fit the name column's 80 points less the cell gap.
        QVERIFY(name->rect.width() <= 80 - InvoiceTableColumns::cellGap + 0.01);
        QVERIFY(text(list, QStringLiteral("10")) && text(list, QStringLiteral("5")));
        // Percentages are drawn as bare numbers, with no % sign.
        QVERIFY(!text(list, QStringLiteral("10%")));
        // Columns line up under their titles; the total is flush right under "Total".
        const DisplayItem *itemTitle = text(list, QStringLiteral("Item&service"));
        QCOMPARE(name->rect.left(), itemTitle->rect.left());
        const DisplayItem *totalTitle = text(list, QStringLiteral("Total"));
        const DisplayItem *total = text(list, QStringLiteral("7"));
        // The right edges agree to within 0.01.
        QVERIFY(qAbs(total->rect.right() - totalTitle->rect.right()) < 0.01);
        QCOMPARE(totalTitle->font.weight(), QFont::Bold);
        QCOMPARE(total->font.weight(), QFont::Normal);
        // The start index is not drawn: the same rows at another start draw the same.
        const DisplayList again =
            layOut(Layout::vstack(Layout::HAlign::center, 0,
                                  {InvoiceTableHeaderView{Qt::green}.body(),
                                   InvoiceTableRowsView{items, 0, Qt::green}.body()}));
        QCOMPARE(allTexts(again), allTexts(list));
        // No rows: nothing drawn, no height.
        const InvoiceTableRowsView empty{{}, 0, Qt::green};
        QCOMPARE(empty.body()->measure(QSizeF(535, 842)).height(), 0.0);
    }

    // A value too wide for its cell: names and counts are cut with an ellipsis that keeps
    // 4 points clear of the next column; prices and totals are drawn whole, smaller.
    void tableCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("whole");
        QTest::newRow("name") << 0 << QStringLiteral("A name of forty characters, far too long")
                              << false;
        QTest::newRow("price") << 1 << QStringLiteral("123456789012345678901234567890123.45")
                               << true;
        QTest::newRow("quantity") << 2 << QStringLiteral("1234567890123456789") << false;
        QTest::newRow("discount") << 3 << QStringLiteral("99.999999999999999") << false;
        QTest::newRow("tax") << 4 << QStringLiteral("12.3456789012") << false;
        QTest::newRow("total") << 5 << QStringLiteral("1234567890123456789012345678901234567.89")
                               << true;
        QTest::newRow("short total") << 5 << QStringLiteral("7.00") << true;
    }

    void tableCells()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(bool, whole);
        InvoiceItemRowModel item = rows(1).first();
        // Pointers to the six fields in column order, so column selects the one that receives
        // value.
        QString *fields[6] = {&item.name,          &item.pricePerUnit,
                              &item.quantity,      &item.discountPercentage,
                              &item.taxPercentage, &item.total};
        *fields[column] = value;
        // Rows are laid out 22 wider than the table, and the first column is expected to start at
        // 11.
        const DisplayList list = layOut(InvoiceTableRowsView{{item}, 0, Qt::green}.body(),
                                        InvoiceTableColumns::totalWidth + 22);
        // left adds up the widths of the earlier columns.
        double left = 11;
        for (int i = 0; i < column; ++i)
            left += InvoiceTableColumns::widths[i];
        const double right = left + InvoiceTableColumns::widths[column];
        // The cell is the first text starting inside the column's span.
        const auto cell = std::find_if(list.begin(), list.end(), [&](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::text && i.rect.left() >= left - 0.01 &&
                   i.rect.left() < right;
        });
        QVERIFY(cell != list.end());
        if (whole)
            QCOMPARE(cell->text, value);
        else
            QVERIFY(cell->text.endsWith(QChar(0x2026)));
        // Columns 0 to 4 must stay cellGap clear of the next column; the total column may reach
        // its own right edge.
        const double room = column < 5 ? right - InvoiceTableColumns::cellGap : right;
        QVERIFY2(cell->rect.right() <= room + 0.01,
                 qPrintable(QStringLiteral("%1 > %2").arg(cell->rect.right()).arg(room)));
        // What a drawn text takes at its drawn size stays within its box.
        QVERIFY(QFontMetricsF(cell->font).horizontalAdvance(cell->text) * cell->scale <=
                cell->rect.width() + 0.05);
        // The total sits flush with the column's right edge.
        if (column == 5)
            QVERIFY(qAbs(cell->rect.right() - right) < 0.01);
    }

    // A word of a script the typeface does not cover is set wholly in a face that does,
    // so its letters match; Latin words around it keep the typeface. Emoji are drawn from
    // the bundled emoji face, never as empty boxes.
    void foreignWords_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("foreign"); // the parts set in another face
        QTest::addColumn<int>("mode");
        const int wrapped = int(Layout::TextMode::wrapped);
        const int oneLine = int(Layout::TextMode::oneLine);
        QTest::newRow("cyrillic with ya")
            << QStringLiteral("Заявка моя") << QStringList{QStringLiteral("Заявка моя")} << wrapped;
        QTest::newRow("latin then cyrillic")
            << QStringLiteral("Invoice for Заря") << QStringList{QStringLiteral("Заря")} << oneLine;
        // As in this row, a comma after the Cyrillic letter goes into the other face's piece:
        // "я,".
        QTest::newRow("cyrillic between latin")
            << QStringLiteral("Item я, Item") << QStringList{QStringLiteral("я,")} << wrapped;
        QTest::newRow("greek") << QStringLiteral("Ελλάδα Δοκιμή")
                               << QStringList{QStringLiteral("Ελλάδα Δοκιμή")} << oneLine;
        QTest::newRow("latin accents")
            << QStringLiteral("Café Ærøskøbing") << QStringList{} << wrapped;
        QTest::newRow("emoji") << QStringLiteral("Thanks \U0001F64F \u2615") << QStringList{}
                               << wrapped;
    }

    void foreignWords()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, foreign);
        QFETCH(int, mode);
        const DisplayList list = layOut(TemplateStyle::label(
            content, TemplateStyle::Weight::regular, 8, Qt::black, Layout::TextMode(mode)));
        QStringList other;
        QString joined;
        for (const DisplayItem &item : list) {
            if (item.kind != DisplayItem::Kind::text)
                continue;
            joined += item.text;
            // The first family decides whether the item is set in the bundled typeface.
            const bool ownFace = item.font.families().value(0) == QuorvelFonts::family();
            if (!ownFace)
                other << item.text;
            // What Qt draws for the item: no glyph of a foreign word from the typeface, and
            // no missing glyph at all.
            QTextLayout layout(item.text, item.font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QString face = run.rawFont().familyName();
                if (!ownFace)
                    QVERIFY2(face != QuorvelFonts::family(), qPrintable(item.text));
                // Glyph index 0 is a font's missing-glyph box, so none may occur.
                for (quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0, qPrintable(item.text + u' ' + face));
            }
        }
        // The pieces, joined, must spell the content, with nothing dropped or repeated.
        QCOMPARE(joined, content);
        // Exactly the expected pieces, in order, may come from other faces.
        QCOMPARE(other, foreign);
    }

    // A wrapped text holding a word far longer than its line breaks where Qt breaks the
    // whole text at once, line for line; its letters all come out, in order, each line
    // within the width. Where a figure may break depends on what follows it: "(12.50)−"
    // may break after "(12." while nothing follows the minus, not once a figure does.
    void longWordsBreakAsTheWholeText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("width");
        // One 3000-letter word, reused by several rows.
        const QString word(3000, u'x');
        QTest::newRow("one word") << word << 200.0;
        QTest::newRow("one word of 40,000 letters") << QString(40'000, u'x') << 200.0;
        QTest::newRow("a long word last, after a blank")
            << QStringLiteral("Reference ") + word << 200.0;
        QTest::newRow("one word, narrow letters") << QString(4000, u'i') << 200.0;
        QTest::newRow("one word, a narrow column") << word << 31.0;
        QTest::newRow("words around it") << QStringLiteral("Payment due on receipt ") + word +
                                                QStringLiteral(" thank you kindly")
                                         << 180.0;
        QTest::newRow("line breaks around it")
            << QStringLiteral("First line\n") + word + QStringLiteral("\nlast line\n") << 240.0;
        QTest::newRow("figures and signs")
            << QStringLiteral("12,345.67/(89)-").repeated(200) << 150.0;
        QTest::newRow("two long words") << word + u' ' + QString(2500, u'M') << 260.0;
        QTest::newRow("a dotted leader, then an amount less another")
            << QString(215, u'.') + QStringLiteral(" (12.50)\u22124.10 thank you") << 402.0;
        QTest::newRow("a dotted leader, then a larger amount less another")
            << QString(205, u'.') + QStringLiteral(" (1,234.56)\u22127.80 thank you") << 385.0;
    }
    void longWordsBreakAsTheWholeText()
    {
        QFETCH(QString, content);
        QFETCH(double, width);
        const DisplayList list =
            layOut(TemplateStyle::label(content, TemplateStyle::Weight::regular, 9, Qt::black,
                                        Layout::TextMode::wrapped),
                   width);
        const QStringList lines = allTexts(list);
        QVERIFY(!lines.isEmpty());
        // Every line's right edge stays within the width, with half a point allowed.
        for (const DisplayItem &item : list) {
            if (item.kind == DisplayItem::Kind::text)
                QVERIFY2(item.rect.right() <= width + 0.5, qPrintable(item.text));
        }

        // The first item's font stands for the label's font, and facesOf supplies the stretches
        // set in other faces.
        const QStringList expected =
            wholeTextLines(content, list.front().font, width, facesOf(content));
        // The counts are compared first, giving a short failure message before the full lists.
        QCOMPARE(lines.size(), expected.size());
        QCOMPARE(lines, expected);
    }

    // Narrow letters before a long word put many letters on a line; what may break where
    // inside figures, and after a Hebrew letter's hyphen (maqaf), depends on the letters
    // before a line's start and after its end, along a row of figures many letters away: at
    // every width up to a page's the lines are still those of the whole text.
    void longWordsBreakAsTheWholeTextAtEveryWidth_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // One 1500-letter word, reused by several rows.
        const QString word(1500, u'x');
        QTest::newRow("a dotted leader before it") << QString(800, u'.') + u' ' + word << 40 << 540;
        QTest::newRow("narrow letters and signs before it")
            << QStringLiteral("l.'").repeated(270) + u' ' + word << 40 << 540;
        QTest::newRow("narrow words before it")
            << QStringLiteral("l.'l.'l.'l.'l.'l.'l.'l.'l.'l.' ").repeated(30) + word << 40 << 540;
        QTest::newRow("amounts in brackets, each less the next")
            << QStringLiteral(
                   "(12.50)\u2212(3.20)\u2212(4.75)\u2212(1.05)\u2212(18.40)\u2212(7.25)\u2212")
                   .repeated(14)
            << 40 << 540;
        QTest::newRow("figures between slashes")
            << QStringLiteral("1,234.56/246.91/1,481.47/\u221212.50/").repeated(12) << 40 << 540;
        QTest::newRow("Hebrew words joined by maqaf")
            << QStringLiteral("חֶשְׁבּוֹנִית־מַס־קַבָּלָה־בֵּית־סֵפֶר־תִּיכוֹן־עִירוֹנִי־").repeated(9) << 40 << 540;
    }
    void longWordsBreakAsTheWholeTextAtEveryWidth()
    {
        QFETCH(QString, content);
        QFETCH(int, from);
        QFETCH(int, to);
        const Layout::NodePtr label = TemplateStyle::label(content, TemplateStyle::Weight::regular,
                                                           9, Qt::black, Layout::TextMode::wrapped);
        const QList<QTextLayout::FormatRange> faces = facesOf(content);
        // Every whole width from 40 to 540 is tried on the same label node: 501 layouts per row.
        for (int width = from; width <= to; ++width) {
            const DisplayList list = layOut(label, width);
            const QStringList lines = allTexts(list);
            QVERIFY(!lines.isEmpty());
            const QStringList expected = wholeTextLines(content, list.front().font, width, faces);
            // differs becomes the index of the first differing line, used only in the message.
            qsizetype differs = 0;
            while (differs < lines.size() && differs < expected.size() &&
                   lines[differs] == expected[differs])
                ++differs;
            // The message names the width, the 1-based line and the lengths of both versions of
            // that line.
            QVERIFY2(lines == expected,
                     qPrintable(QStringLiteral("width %1, line %2: %3 letters, Qt's %4")
                                    .arg(width)
                                    .arg(differs + 1)
                                    .arg(lines.value(differs).size())
                                    .arg(expected.value(differs).size())));
        }
    }

    void summaryTexts_data()
    {
        QTest::addColumn<QString>("freeField");
        QTest::addColumn<QString>("shown"); // empty: no additional details
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << QStringLiteral("  \n ") << QString();
        // The leading blanks and the final line break are trimmed away.
        QTest::newRow("padded") << QStringLiteral("  Thank you\n") << QStringLiteral("Thank you");
    }

    void summaryTexts()
    {
        QFETCH(QString, freeField);
        QFETCH(QString, shown);
        // USD with a subtotal of 100, the note under test, and 2.34, which must show as "USD
        // 2.34".
        const InvoiceSummaryModel summary{
            QStringLiteral("USD"), 100, QStringLiteral("0"), QString(), freeField, 2.34};
        const DisplayList list = layOut(InvoiceSummaryView{summary}.body(), 300);
        QVERIFY(text(list, QStringLiteral("USD 100.0")));
        // Both "0%" and a bare "%" must be drawn: a percentage sign follows even an empty value.
        QVERIFY(text(list, QStringLiteral("0%")));
        QVERIFY(text(list, QStringLiteral("%")));
        QVERIFY(text(list, QStringLiteral("Discount:")));
        QCOMPARE(text(list, QStringLiteral("USD 2.34"))->font.weight(), QFont::Bold);
        // The TOTAL label is in regular weight while its amount is bold.
        QCOMPARE(text(list, QStringLiteral("TOTAL"))->font.weight(), QFont::Normal);
        // Values sit at the right edge of the column, labels at the left.
        QVERIFY(qAbs(text(list, QStringLiteral("USD 100.0"))->rect.right() - 300) < 0.5);
        QCOMPARE(text(list, QStringLiteral("Subtotal"))->rect.left(), 0.0);
        // Separators are fills exactly one point high.
        const int separators =
            int(std::count_if(list.begin(), list.end(), [](const DisplayItem &i) {
                return i.kind == DisplayItem::Kind::fill && i.rect.height() == 1;
            }));
        if (shown.isEmpty()) {
            QVERIFY(!text(list, QStringLiteral("Additional details")));
            // Two separators without the additional details, three with them.
            QCOMPARE(separators, 2);
        } else {
            QVERIFY(text(list, QStringLiteral("Additional details")));
            QVERIFY(text(list, shown));
            QCOMPARE(separators, 3);
        }
    }

    void closingBlocks()
    {
        const InvoiceTemplateModel model = document(0);
        for (bool isWithItems : {true, false}) {
            // Both closing blocks are checked, with and without rows above them.
            const DisplayList image = layOut(
                ImageSummaryView{model.header, model.summary, Qt::yellow, isWithItems}.body());
            const QList<QRectF> box = markers(image, BlockMarkers::summaryBox);
            // Without rows the box starts 100 down; with rows it starts at the top.
            QCOMPARE(box[0].top(), isWithItems ? 0.0 : 100.0);
            // The box runs from 72 + 96 = 168 to the full 535 width.
            QCOMPARE(box[0].left(), 72.0 + 96);
            QCOMPARE(box[0].right(), 535.0);
            const DisplayList textBlock = layOut(
                TextSummaryView{model.header, model.summary, Qt::yellow, isWithItems}.body());
            QCOMPARE(markers(textBlock, BlockMarkers::summaryBox)[0].top(),
                     isWithItems ? 0.0 : 100.0);
            QVERIFY(text(textBlock, QStringLiteral("Due Date:")));
            QVERIFY(text(textBlock, QStringLiteral("19 Mar, 2025")));
        }
    }

    void logos_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("fallback");
        // Absent stores nullopt, so the empty data is never used.
        QTest::newRow("absent") << QByteArray() << false << true;
        QTest::newRow("not an image") << QByteArray("plain text, no picture") << true << true;
        QTest::newRow("wide raster") << png(300, 100) << true << false;
        QTest::newRow("huge raster") << png(6000, 4000) << true << false;
        QTest::newRow("svg") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' "
                                           "height='10'><rect width='10' height='10'/></svg>")
                             << true << false;
        // Stored before logos were judged by their content.
        QTest::newRow("a PDF") << HostileImages::pdfOfRectangles(10) << true << true;
        // A JPEG of a few hundred bytes whose header declares 15000 by 15000. Like the PDF and the
        // SVG of 30,000 elements, it must give the fallback.
        QTest::newRow("a JPEG of 400 bytes declaring 15000 x 15000, progressive")
            << HostileImages::jpegDeclaring(15000, true) << true << true;
        QTest::newRow("an SVG of 30,000 elements")
            << HostileImages::svgOfElements(30'000) << true << true;
    }

    // Stored logos are drawn stretched to 72 by 72; anything that is no image falls back to
    // the catalogue's logo.
    void logos()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, present);
        QFETCH(bool, fallback);
        InvoiceHeaderModel header = document(0).header;
        // Only the absent row stores nullopt; every other row stores its bytes.
        header.logo = present ? std::optional<QByteArray>(data) : std::nullopt;
        const DisplayList list =
            layOut(ImageSummaryView{header, document(0).summary, Qt::blue, true}.body());
        // The first image item is taken as the logo.
        const auto image = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::image;
        });
        QVERIFY(image != list.end());
        QCOMPARE(image->rect.size(), QSizeF(72, 72));
        QVERIFY(image->image);
        // Compared with ==: the fallback is the very image TemplateStyle::logo gives for no logo.
        if (fallback)
            QCOMPARE(image->image, TemplateStyle::logo(std::nullopt));
        else
            QVERIFY(image->image != TemplateStyle::logo(std::nullopt));
        // A stored logo is drawn from pixels (an SVG's, the picture reader's), a raster one
        // from enough of them.
        if (!fallback)
            QVERIFY(!image->image->isVector());
        // A raster logo keeps at least 300 pixels on its longer side, so the 300 by 100 PNG keeps
        // all of them. SVGs are left out of this check.
        if (!fallback && !data.contains("<svg"))
            QVERIFY(qMax(image->image->sourceSize().width(), image->image->sourceSize().height()) >=
                    300);
    }

    // Scaled content is laid out in its room enlarged, so it fills the room as it would
    // unscaled, and all it draws shrinks towards the room's top-left corner.
    void scaledContent()
    {
        const QString words = QStringLiteral("Payment within fourteen days of the invoice date");
        Layout::FrameSpec wide;
        wide.fillWidth = true;
        wide.height = 10;
        auto content = [&] {
            return Layout::vstack(
                Layout::HAlign::leading, 4,
                {Layout::frame(Layout::fill(Qt::red), wide),
                 TemplateStyle::label(words, TemplateStyle::Weight::regular, 8, Qt::black)});
        };
        const Layout::NodePtr plain = content();
        // A scale of 1 returns the node itself.
        QCOMPARE(Layout::scaled(plain, 1), plain);
        // The words' width on one line, with ample room.
        const double natural = text(layOut(plain, 1000), words)->rect.width();
        // Unscaled in a room narrower than the words, they wrap; at half the size in the same
        // room they take one line of half their width.
        const double room = natural * 0.75;
        const DisplayList unscaled = layOut(content(), room);
        QVERIFY(!text(unscaled, words));
        const Layout::NodePtr half =
            Layout::padding(Layout::scaled(content(), 0.5), QMarginsF(20, 30, 0, 0));
        // At scale 0.5 the content is laid out in twice the room, 300 in the example, so the words
        // fit one line and are drawn 100 wide. The extra 20 covers the left padding.
        const DisplayList list = layOut(half, room + 20);
        const DisplayItem *line = text(list, words);
        QVERIFY(line);
        QCOMPARE(line->scale, 0.5);
        QVERIFY(qAbs(line->rect.width() - natural / 2) < 0.01);
        QCOMPARE(line->rect.left(), 20.0);
        // Drawn at half size: the 10-point bar and 4-point spacing above the text shrink to 7,
        // added to the 30 of top padding.
        QCOMPARE(line->rect.top(), 30.0 + (10 + 4) / 2.0);
        QVERIFY(line->baseline > line->rect.top() && line->baseline < line->rect.bottom());
        const auto bar = std::find_if(list.begin(), list.end(), [](const DisplayItem &i) {
            return i.kind == DisplayItem::Kind::fill;
        });
        // The fill-width bar is laid out twice the room wide and 10 high, so it draws room wide
        // and 5 high.
        QCOMPARE(bar->rect, QRectF(20, 30, room, 5));
        const double lineHeight = text(layOut(plain, 1000), words)->rect.height();
        // The measured height is the 30 of padding plus half of bar, spacing and line together.
        QVERIFY(qAbs(half->measure(QSizeF(room + 20, 842)).height() -
                     (30 + (10 + 4 + lineHeight) / 2)) < 0.01);
    }

    void wrappedTextsDoNotOverlap_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("bankLines");
        for (TemplateType type : allCases<TemplateType>()) {
            // For each template: 3 rows with one bank line, and 30 rows with eight.
            QTest::addRow("%s 3 rows", qPrintable(rawValue(type))) << type << 3 << 1;
            QTest::addRow("%s 30 rows, 8 bank lines", qPrintable(rawValue(type)))
                << type << 30 << 8;
        }
    }

    // Texts that wrap take exactly the lines they were measured with: no line of a wrapped
    // name, bank details or free text runs into the text below it.
    void wrappedTextsDoNotOverlap()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, rows);
        QFETCH(int, bankLines);
        InvoiceTemplateModel model = document(rows);
        model.header.businessProfile.name =
            QStringLiteral("Northern Lights Consulting and Bookkeeping Services of the Greater "
                           "Metropolitan Area");
        model.header.billTo.name = QStringLiteral("Harbour Lights Shipping and Chandlery Limited");
        QStringList bank;
        for (int i = 0; i < bankLines; ++i)
            bank << QStringLiteral("Harbour Bank of the North Atlantic Coast, Branch %1").arg(i);
        model.header.billTo.bankDetails = bank.join(u'\n');
        model.header.businessProfile.bankDetails = bank.join(u'\n');
        model.summary.freeField = QStringLiteral("Payment within fourteen days of the invoice "
                                                 "date, by bank transfer to the account above. ")
                                      .repeated(4);
        const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
        // Every page is checked, since 30 rows may take several.
        for (int p = 0; p < pages.pageCount; ++p) {
            const DisplayList list = pages.pageBuilder(p)->displayList();
            std::vector<const DisplayItem *> lines;
            for (const DisplayItem &item : list) {
                if (item.kind == DisplayItem::Kind::text)
                    lines.push_back(&item);
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                for (size_t j = i + 1; j < lines.size(); ++j) {
                    const QRectF both = lines[i]->rect.intersected(lines[j]->rect);
                    // An overlap below half a square point counts as touching edges, not as
                    // overlap.
                    QVERIFY2(both.width() * both.height() < 0.5,
                             qPrintable(QStringLiteral("page %1: \"%2\" overlaps \"%3\"")
                                            .arg(p)
                                            .arg(lines[i]->text, lines[j]->text)));
                }
            }
        }
    }

    // Page text does not follow the application's font or any text-size setting.
    void fixedTextSizes()
    {
        const DisplayList before = page(TemplateType::classic, document(3), 0)->displayList();
        QFont big = QGuiApplication::font();
        big.setPointSize(30);
        // QGuiApplication::setFont stays in effect for the slots that run after this one in the
        // same process.
        QGuiApplication::setFont(big);
        const DisplayList after = page(TemplateType::classic, document(3), 0)->displayList();
        // The two lists are compared item by item: same count, same rects, same pixel sizes.
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].rect, before[i].rect);
            QCOMPARE(after[i].font.pixelSize(), before[i].font.pixelSize());
        }
        const DisplayItem *row = text(before, QStringLiteral("Item 1"));
        // Row text is 8 pixels in the bundled family, with the PreferNoShaping strategy set.
        QCOMPARE(row->font.pixelSize(), 8);
        QCOMPARE(row->font.family(), QuorvelFonts::family());
        QVERIFY(row->font.styleStrategy() & QFont::PreferNoShaping);
        // The title is 26 pixels, DemiBold.
        QCOMPARE(text(before, QStringLiteral("INVOICE"))->font.pixelSize(), 26);
        QCOMPARE(text(before, QStringLiteral("INVOICE"))->font.weight(), QFont::DemiBold);
    }

    // ---- the fit check -------------------------------------------------------------------

    void fit_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("bankLines");
        QTest::addColumn<int>("freeText");
        // expected lists the rows on each page; the closing block is on the last page.
        QTest::addColumn<QList<int>>("expected");
        // Nine rows stay on one page; a closing block that cannot fit below them, even with
        // the page set tighter and smaller, moves on with the last row.
        QTest::newRow("classic 9") << TemplateType::classic << 9 << 0 << 0 << QList<int>{9};
        QTest::newRow("classic 2") << TemplateType::classic << 2 << 0 << 0 << QList<int>{2};
        QTest::newRow("minimal 9") << TemplateType::minimal << 9 << 0 << 0 << QList<int>{9};
        QTest::newRow("classic 9, 3000 characters")
            << TemplateType::classic << 9 << 0 << 3000 << QList<int>{8, 1};
        QTest::newRow("minimal 9, 3000 characters")
            << TemplateType::minimal << 9 << 0 << 3000 << QList<int>{8, 1};
        // The row split stands when everything fits.
        QTest::newRow("corporate 35")
            << TemplateType::corporate << 35 << 0 << 0 << QList<int>{13, 21, 1};
        // A tall header pushes rows off the first page.
        QTest::newRow("minimal 12, 8 bank lines")
            << TemplateType::minimal << 12 << 8 << 0 << QList<int>{9, 3};
        QTest::newRow("classic 13, 8 bank lines")
            << TemplateType::classic << 13 << 8 << 0 << QList<int>{12, 1};
        // A long free text pushes the closing block off a full last page, with a row.
        QTest::newRow("topDark 28, 2000 characters")
            << TemplateType::topDark << 28 << 0 << 2000 << QList<int>{13, 14, 1};
    }

    void fit()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, rows);
        QFETCH(int, bankLines);
        QFETCH(int, freeText);
        QFETCH(QList<int>, expected);
        InvoiceTemplateModel model = document(rows);
        QStringList bank;
        for (int i = 1; i <= bankLines; ++i)
            bank << QStringLiteral("Bank line %1").arg(i);
        model.header.businessProfile.bankDetails = bank.join(u'\n');
        model.header.billTo.bankDetails = bank.join(u'\n');
        if (freeText > 0)
            model.summary.freeField = QStringLiteral("Lorem ipsum dolor sit amet ")
                                          .repeated(freeText / 27 + 1)
                                          .left(freeText);
        const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
        // The rows per page must match exactly.
        QCOMPARE(pages.pageBuilder.pageSizes(), expected);
        // An overflow of at most 0 on every page means nothing spills past it.
        for (int i = 0; i < pages.pageCount; ++i)
            QVERIFY(PDFSaveService().overflow(*pages.pageBuilder(i)) <= 0);
    }

    // A document the row split makes one page stays one page: the space above the closing
    // block narrows first (never below 24 points), the page is then set tighter, and then
    // its content drawn smaller, each only as far as it must. What does not fit even at the
    // least scale moves on with the last row, the page set as usual.

    void singlePageFit_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<Content>("content");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("setting");
        struct Case
        {
            TemplateType type;
            Content content;
            int rows;
            QList<int> expected;
            Setting setting;
        };
        using enum TemplateType;
        const Content sample;
        const Content lean{true};
        // Content{} is the sample and {true} is lean. {false, 0, 20} sets twenty bank lines
        // through the third field. The last row, with no rows and a note too long, gives two pages
        // with no rows on either.
        const Case cases[] = {
            {classic, sample, 8, {8}, Setting::regular},
            {classic, sample, 9, {9}, Setting::tighter},
            {classic, lean, 9, {9}, Setting::regular},
            {classic, {false, 1200}, 9, {9}, Setting::smaller},
            {classic, {false, 3000}, 9, {8, 1}, Setting::regular},
            {topDark, sample, 8, {8}, Setting::regular},
            {topDark, sample, 9, {9}, Setting::tighter},
            {topDark, {false, 0, 20}, 9, {8, 1}, Setting::regular},
            {cleanWhite, sample, 7, {7}, Setting::regular},
            {cleanWhite, sample, 8, {8}, Setting::tighter},
            {cleanWhite, sample, 9, {9}, Setting::tighter},
            {cleanWhite, {false, 0, 20}, 9, {9}, Setting::smaller},
            {corporate, sample, 8, {8}, Setting::regular},
            {corporate, sample, 9, {9}, Setting::tighter},
            {corporate, lean, 9, {9}, Setting::regular},
            {corporate, {false, 2000}, 9, {9}, Setting::smaller},
            {minimal, sample, 6, {6}, Setting::regular},
            {minimal, sample, 7, {7}, Setting::tighter},
            {minimal, sample, 9, {9}, Setting::tighter},
            {minimal, lean, 9, {9}, Setting::tighter},
            {minimal, {false, 0, 8}, 9, {9}, Setting::smaller},
            {minimal, {false, 1500}, 9, {8, 1}, Setting::regular},
            {minimal, {false, 4500}, 0, {0, 0}, Setting::regular},
        };
        for (const Case &c : cases)
            QTest::addRow("%s %s %d", qPrintable(rawValue(c.type)),
                          qPrintable(contentName(c.content)), c.rows)
                << c.type << c.content << c.rows << c.expected << int(c.setting);
    }

    void singlePageFit()
    {
        QFETCH(TemplateType, type);
        QFETCH(Content, content);
        QFETCH(int, rows);
        QFETCH(QList<int>, expected);
        QFETCH(int, setting);
        const InvoiceTemplateModel model = document(rows, content);
        const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
        // The row split after fitting must match expected exactly.
        QCOMPARE(pages.pageBuilder.pageSizes(), expected);
        for (int i = 0; i < pages.pageCount; ++i)
            QVERIFY(PDFSaveService().overflow(*pages.pageBuilder(i)) <= 0);
        // fit holds the summary gap, tightness and content scale chosen for this document.
        const PageFit fit = pages.pageBuilder.fit();
        switch (Setting(setting)) {
        case Setting::regular:
            QCOMPARE(fit.tightness, 0.0);
            QCOMPARE(fit.contentScale, 1.0);
            break;
        case Setting::tighter:
            QVERIFY(fit.tightness > 0 && fit.tightness <= 1);
            QCOMPARE(fit.contentScale, 1.0);
            break;
        case Setting::smaller:
            QCOMPARE(fit.tightness, 1.0);
            QVERIFY(fit.contentScale >= PDFSaveService::minimumContentScale);
            QVERIFY(fit.contentScale < 1);
            break;
        }
        // Only as tight, and only as small, as the page needs: a little less does not fit.
        auto excessWith = [&](PageFit trial) {
            return PDFSaveService().overflow(*PDFSaveService::buildPage(
                0, pages.pageBuilder.viewModel(), Qt::green, expected, trial));
        };
        if (Setting(setting) == Setting::tighter)
            QVERIFY(excessWith({fit.summaryGap, fit.tightness - 0.05, 1}) > 0);
        if (Setting(setting) == Setting::smaller)
            QVERIFY(excessWith({fit.summaryGap, 1, fit.contentScale + 0.02}) > 0);

        // The last page carries the closing block and as many rows as expected's last entry.
        const DisplayList closing = pages.pageBuilder(pages.pageCount - 1)->displayList();
        const QList<QRectF> rowsThere = markers(closing, BlockMarkers::tableRow);
        const QList<QRectF> box = markers(closing, BlockMarkers::summaryBox);
        QCOMPARE(box.size(), 1);
        QCOMPARE(rowsThere.size(), expected.last());
        // Only a single page with rows has a gap between rows and box to measure.
        if (expected.size() == 1 && rows > 0) {
            // The space above the block narrows, never below 24 points (at the page's scale).
            QVERIFY(box[0].top() - rowsThere.last().bottom() >= 24 * fit.contentScale - 0.01);
            // The gap setting is below the 100 a last page otherwise keeps.
            QVERIFY(fit.summaryGap < 100);
        }
    }

    // The page of a one-page document, however it was set, draws everything on the paper
    // above the last 20 points, no text over another text or the logo, every row and the
    // whole note, and no text smaller than the least scale of the small print.
    void onePageWithinThePaper_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<Content>("content");
        QTest::addColumn<int>("rows");
        for (TemplateType type : allCases<TemplateType>()) {
            // The sample, lean content, a note of 1200 and twelve bank lines, each with 9 rows.
            for (const Content &content :
                 {Content{}, Content{true}, Content{false, 1200}, Content{false, 0, 12}})
                QTest::addRow("%s %s", qPrintable(rawValue(type)), qPrintable(contentName(content)))
                    << type << content << 9;
            QTest::addRow("%s no rows, note 2400", qPrintable(rawValue(type)))
                << type << Content{false, 2400} << 0;
        }
    }

    void onePageWithinThePaper()
    {
        QFETCH(TemplateType, type);
        QFETCH(Content, content);
        QFETCH(int, rows);
        const InvoiceTemplateModel model = document(rows, content);
        const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
        QCOMPARE(pages.pageCount, 1);
        const DisplayList list = pages.pageBuilder(0)->displayList();
        // The allowed area ends bottomMargin above the paper's foot, extended by
        // bottomMarginAllowance.
        const QRectF paper(
            0, 0, 595, 842 - PDFSaveService::bottomMargin + PDFSaveService::bottomMarginAllowance);
        std::vector<const DisplayItem *> lines;
        std::vector<const DisplayItem *> images;
        QString allText;
        for (const DisplayItem &item : list) {
            // Markers only outline blocks and are not drawn, so they are skipped.
            if (item.kind == DisplayItem::Kind::marker)
                continue;
            // 0.05 of tolerance absorbs rounding at the edges.
            QVERIFY2(paper.adjusted(-0.05, -0.05, 0.05, 0.05).contains(item.rect),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 %4x%5")
                                    .arg(item.text)
                                    .arg(item.rect.x())
                                    .arg(item.rect.y())
                                    .arg(item.rect.width())
                                    .arg(item.rect.height())));
            if (item.kind == DisplayItem::Kind::image)
                images.push_back(&item);
            if (item.kind != DisplayItem::Kind::text)
                continue;
            lines.push_back(&item);
            allText += item.text + u' ';
            // The drawn size is pixel size times scale; 8-pixel text at the least scale is the
            // floor.
            QVERIFY2(item.font.pixelSize() * item.scale >=
                         8 * PDFSaveService::minimumContentScale - 0.01,
                     qPrintable(item.text));
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            for (size_t j = i + 1; j < lines.size(); ++j) {
                const QRectF both = lines[i]->rect.intersected(lines[j]->rect);
                QVERIFY2(both.width() * both.height() < 0.5,
                         qPrintable(QStringLiteral("\"%1\" overlaps \"%2\"")
                                        .arg(lines[i]->text, lines[j]->text)));
            }
            // No text may touch an image, the logo included.
            for (const DisplayItem *image : images)
                QVERIFY2(!lines[i]->rect.intersects(image->rect), qPrintable(lines[i]->text));
        }
        for (int i = 1; i <= rows; ++i)
            QVERIFY(text(list, QStringLiteral("Item %1").arg(i)));
        QVERIFY(text(list, QStringLiteral("TOTAL")));
        // Counts the note's repeated word as in the PDF test: equal counts mean the whole note is
        // drawn once.
        QCOMPARE(allText.count(QStringLiteral("fourteen")),
                 model.summary.freeField.count(QStringLiteral("fourteen")));
        // When bank lines are set, the last of them must be drawn, so none is cut off.
        if (content.bankLines > 0)
            QVERIFY(text(list, QStringLiteral("Bank line %1").arg(content.bankLines)));
    }

    // Over row counts and with notes of several lengths, the page that carries the closing
    // block also holds rows, unless the row split itself ends on an empty page.
    void closingBlockKeepsRows_data()
    {
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("noteLength");
        for (TemplateType type : allCases<TemplateType>()) {
            for (int length : {9, 600, 1500})
                QTest::addRow("%s note %d", qPrintable(rawValue(type)), length) << type << length;
        }
    }

    void closingBlockKeepsRows()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, noteLength);
        // Row counts 1 to 45 cover documents of one, two and three pages for each note length.
        for (int n = 1; n <= 45; ++n) {
            InvoiceTemplateModel model = document(n);
            // The 30-character sentence is repeated and cut: 600 gives 21 copies, 630 characters,
            // cut to 600, and 9 leaves "Payment w".
            model.summary.freeField = QStringLiteral("Payment within fourteen days. ")
                                          .repeated(noteLength / 30 + 1)
                                          .left(noteLength);
            const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
            const QList<int> split = PageSplit::pageSizes(n, type);
            const QList<int> sizes = pages.pageBuilder.pageSizes();
            // where labels failures with the row count and the sizes, e.g. "14 rows: 13,1".
            const QString where = QStringLiteral("%1 rows: %2").arg(n).arg([&] {
                QStringList parts;
                for (int s : sizes)
                    parts << QString::number(s);
                return parts.join(u',');
            }());
            // The closing block's page must hold rows unless the plain split also ends on an empty
            // page.
            QVERIFY2(sizes.last() > 0 || split.last() == 0, qPrintable(where));
            // Fitting may add at most one page to the split.
            QVERIFY2(sizes.size() <= split.size() + 1, qPrintable(where));
            const DisplayList last = pages.pageBuilder(pages.pageCount - 1)->displayList();
            // The last page holds exactly one closing block.
            QCOMPARE(markers(last, BlockMarkers::closingBlock).size(), 1);
            for (int i = 0; i < pages.pageCount; ++i)
                QVERIFY2(PDFSaveService().overflow(*pages.pageBuilder(i)) <= 0, qPrintable(where));
        }
    }

    void fitNeverLosesTheClosingBlock()
    {
        for (TemplateType type : allCases<TemplateType>()) {
            // Counts around one page, just past it, and many pages.
            for (int n : {0, 4, 8, 9, 10, 13, 29, 60}) {
                const MadePages pages = PDFSaveService().makePages(type, document(n), Qt::green);
                const DisplayList last = pages.pageBuilder(pages.pageCount - 1)->displayList();
                QCOMPARE(markers(last, BlockMarkers::closingBlock).size(), 1);
                int blocks = 0;
                for (int i = 0; i < pages.pageCount; ++i)
                    blocks +=
                        int(markers(pages.pageBuilder(i)->displayList(), BlockMarkers::closingBlock)
                                .size());
                // Across all pages there is exactly one closing block, so no other page holds one.
                QCOMPARE(blocks, 1);
            }
        }
        // Zero rows still give one page.
        QCOMPARE(pageCount(TemplateType::classic, document(0)), 1);
    }
};

// As in the PDF test, QTEST_MAIN supplies main(), and the .moc include serves the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(TestTemplateLayout)
#include "tst_templatelayout.moc"
