/*
 * Checks how templates split invoice rows across pages. GeneralTemplateViewModel's
 * paginatedItems() and pageStartIndices() are compared with fixed worked examples and a sweep of 0
 * to 200 rows. PDFSaveService::makePages() is checked for which page view each index builds and
 * that every built page fits. Documents come from Fixtures::document(), so only the row count
 * varies, plus header and summary text in one test. reassembles() walks any PageBuilder and
 * collects rows from whichever page kind comes back, so lost, doubled or reordered rows show up.
 */
#include "CustomColors.h"
#include "GeneralTemplateViewModel.h"
#include "PDFSaveService.h"
#include "QuorvelFonts.h"
#include "TemplateFixtures.h"

#include <QTest>

using namespace Fixtures;

// Lets TemplateType be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(TemplateType)

namespace {

// One entry per page holding its row count, e.g. 14 classic rows give {13, 1}.
QList<int> sizesOf(const PaginatedItems &pages)
{
    QList<int> sizes;
    for (const auto &page : pages.pages)
        sizes << int(page.size());
    return sizes;
}

// Wraps a brace list so that data rows can stream a QList<int>.
QList<int> list(std::initializer_list<int> values)
{
    return QList<int>(values);
}

// Every row exactly once and in order, when the pages are put back together.
bool reassembles(const QList<InvoiceItemRowModel> &input, const PageBuilder &builder)
{
    QList<InvoiceItemRowModel> joined;
    for (int i = 0; i < builder.pageCount(); ++i) {
        // Each call builds a new page view. The casts pick where that page keeps its rows: the
        // template model's items on first and last pages, and items on continuation pages.
        const std::unique_ptr<PageView> page = builder(i);
        if (auto *first = dynamic_cast<const FirstPageFields *>(page.get()))
            joined << first->templateModel.items;
        else if (auto *last = dynamic_cast<const LastPageFields *>(page.get()))
            joined << last->templateModel.items;
        else if (auto *middle = dynamic_cast<const ContinuationPageFields *>(page.get()))
            joined << middle->items;
    }
    // QList equality compares size, order and each row, so a missing, doubled or swapped row
    // fails.
    return joined == input;
}

} // namespace

class TestPageSplit : public QObject
{
    Q_OBJECT

private slots:
    // A failed QVERIFY in initTestCase stops the whole run, so no page is measured without the
    // fonts.
    void initTestCase() { QVERIFY(QuorvelFonts::load()); }

    // Gives each page's row count and each page's first-row index, once for minimal and once for
    // all other templates. For 35 classic rows the first page takes 13, a continuation takes 21
    // starting at 13, and the last page holds 1 starting at 34. Minimal's first page takes 12.
    void workedExamples_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("classicPages");
        QTest::addColumn<QList<int>>("classicStarts");
        QTest::addColumn<QList<int>>("minimalPages");
        QTest::addColumn<QList<int>>("minimalStarts");
        // Even 0 rows give one page, starting at 0.
        QTest::newRow("0") << 0 << list({0}) << list({0}) << list({0}) << list({0});
        QTest::newRow("9") << 9 << list({9}) << list({0}) << list({9}) << list({0});
        // At 10 rows every row still fits on the first page, but an empty last page follows,
        // starting at 10.
        QTest::newRow("10") << 10 << list({10, 0}) << list({0, 10}) << list({10, 0})
                            << list({0, 10});
        QTest::newRow("13") << 13 << list({13, 0}) << list({0, 13}) << list({12, 1})
                            << list({0, 12});
        QTest::newRow("14") << 14 << list({13, 1}) << list({0, 13}) << list({12, 2})
                            << list({0, 12});
        // Classic fits 28 rows as 13 + 15 on two pages. Minimal's 12 + 16 leaves 16 after its
        // first page, so they go to a continuation page and an empty third page starts at 28.
        QTest::newRow("28") << 28 << list({13, 15}) << list({0, 13}) << list({12, 16, 0})
                            << list({0, 12, 28});
        // Classic now also has 16 left after its first page, more than the 15 its last pages hold
        // in these examples, so a continuation page and an empty last page follow.
        QTest::newRow("29") << 29 << list({13, 16, 0}) << list({0, 13, 29}) << list({12, 17, 0})
                            << list({0, 12, 29});
        QTest::newRow("34") << 34 << list({13, 21, 0}) << list({0, 13, 34}) << list({12, 21, 1})
                            << list({0, 12, 33});
        QTest::newRow("35") << 35 << list({13, 21, 1}) << list({0, 13, 34}) << list({12, 21, 2})
                            << list({0, 12, 33});
        QTest::newRow("50") << 50 << list({13, 21, 16, 0}) << list({0, 13, 34, 50})
                            << list({12, 21, 17, 0}) << list({0, 12, 33, 50});
        // 13 + 21 · 3 = 76 classic rows, leaving 1 for the last page at index 76.
        QTest::newRow("77") << 77 << list({13, 21, 21, 21, 1}) << list({0, 13, 34, 55, 76})
                            << list({12, 21, 21, 21, 2}) << list({0, 12, 33, 54, 75});
    }

    void workedExamples()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, classicPages);
        QFETCH(QList<int>, classicStarts);
        QFETCH(QList<int>, minimalPages);
        QFETCH(QList<int>, minimalStarts);
        const InvoiceTemplateModel model = document(rows);
        // Every template except minimal is held to the classic columns.
        for (TemplateType type : allCases<TemplateType>()) {
            const GeneralTemplateViewModel viewModel(model, type, color(CustomColors::green));
            const bool minimal = type == TemplateType::minimal;
            const PaginatedItems pages = viewModel.paginatedItems();
            QCOMPARE(sizesOf(pages), minimal ? minimalPages : classicPages);
            QCOMPARE(viewModel.pageStartIndices(), minimal ? minimalStarts : classicStarts);
            // Only documents of up to 9 rows count as a single page.
            QCOMPARE(pages.isSinglePage, rows <= 9);
        }
    }

    // For every row count the pages put back together are the input; the page sizes keep
    // to the capacities and the start indices are running sums.
    void sweep()
    {
        for (TemplateType type : {TemplateType::classic, TemplateType::minimal}) {
            // First-page capacity per template, as in the worked examples.
            const int capacity = type == TemplateType::minimal ? 12 : 13;
            for (int n = 0; n <= 200; ++n) {
                const InvoiceTemplateModel model = document(n);
                const GeneralTemplateViewModel viewModel(model, type, color(CustomColors::blue));
                const PaginatedItems pages = viewModel.paginatedItems();
                QList<InvoiceItemRowModel> joined;
                for (const auto &page : pages.pages)
                    joined << page;
                QCOMPARE(joined, model.items);
                const QList<int> sizes = sizesOf(pages);
                // Above 9 rows, the first page is filled up to its capacity, middle pages hold 16
                // to 21 rows and the last page 0 to 15. At or below 9 rows there is exactly one
                // page.
                if (n > 9) {
                    QVERIFY(sizes.size() >= 2);
                    QCOMPARE(sizes.first(), std::min(n, capacity));
                    for (qsizetype i = 1; i + 1 < sizes.size(); ++i)
                        QVERIFY2(sizes[i] >= 16 && sizes[i] <= 21, qPrintable(QString::number(n)));
                    QVERIFY(sizes.last() >= 0 && sizes.last() <= 15);
                } else {
                    QCOMPARE(sizes, list({n}));
                }
                // pageStartIndices() must agree with PageSplit::startIndices() and with the
                // running sum below, e.g. sizes {13, 21, 1} give {0, 13, 34}.
                QCOMPARE(viewModel.pageStartIndices(), PageSplit::startIndices(sizes));
                int sum = 0;
                for (qsizetype i = 0; i < sizes.size(); ++i) {
                    QCOMPARE(viewModel.pageStartIndices()[i], sum);
                    sum += sizes[i];
                }
            }
        }
    }

    // The page builder gives the first page (with the summary only when it is the only
    // page), then continuation pages, then the last page.
    void pageBuilderKinds_data()
    {
        // typeName() strings are compared literally. The classic and minimal middle views are
        // named …ContinuationView, while the others are …ContinuationPageView.
        QTest::addColumn<TemplateType>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("classic 1")
            << TemplateType::classic << 1 << QStringList{"ClassicTemplateFirstPageView"};
        // Corporate uses the classic split, so 14 rows give {13, 1}: two pages and no continuation
        // page.
        QTest::newRow("corporate 14")
            << TemplateType::corporate << 14
            << QStringList{"CorporateTemplateFirstPageView", "CorporateTemplateLastPageView"};
        QTest::newRow("topDark 29")
            << TemplateType::topDark << 29
            << QStringList{"TopDarkTemplateFirstPageView", "TopDarkTemplateContinuationPageView",
                           "TopDarkTemplateLastPageView"};
        QTest::newRow("cleanWhite 35") << TemplateType::cleanWhite << 35
                                       << QStringList{"CleanWhiteTemplateFirstPageView",
                                                      "CleanWhiteTemplateContinuationPageView",
                                                      "CleanWhiteTemplateLastPageView"};
        QTest::newRow("minimal 28")
            << TemplateType::minimal << 28
            << QStringList{"MinimalTemplateFirstPageView", "MinimalTemplateContinuationView",
                           "MinimalTemplateLastPageView"};
        QTest::newRow("classic 77")
            << TemplateType::classic << 77
            << QStringList{"ClassicTemplateFirstPageView", "ClassicTemplateContinuationView",
                           "ClassicTemplateContinuationView", "ClassicTemplateContinuationView",
                           "ClassicTemplateLastPageView"};
    }

    void pageBuilderKinds()
    {
        QFETCH(TemplateType, type);
        QFETCH(int, rows);
        QFETCH(QStringList, kinds);
        const InvoiceTemplateModel model = document(rows);
        // makePages() returns the page count and a PageBuilder that builds page i on request.
        const MadePages pages = PDFSaveService().makePages(type, model, color(CustomColors::mint));
        QCOMPARE(pages.pageCount, int(kinds.size()));
        // These starts are checked against each continuation and last page's own startIndex.
        const QList<int> starts = pages.pageBuilder.pageStartIndices();
        for (int i = 0; i < pages.pageCount; ++i) {
            const std::unique_ptr<PageView> page = pages.pageBuilder(i);
            QCOMPARE(page->typeName(), kinds[i]);
            if (auto *first = dynamic_cast<const FirstPageFields *>(page.get())) {
                // The summary goes on the first page only when that page is the whole document.
                QCOMPARE(first->isWithSummary, pages.pageCount == 1);
                QCOMPARE(first->templateModel.header, model.header);
                QCOMPARE(first->templateModel.summary, model.summary);
            } else if (auto *last = dynamic_cast<const LastPageFields *>(page.get())) {
                QCOMPARE(last->startIndex, starts[i]);
                QCOMPARE(last->templateModel.id, model.id);
                QCOMPARE(last->templateModel.header, model.header);
            } else if (auto *middle = dynamic_cast<const ContinuationPageFields *>(page.get())) {
                QCOMPARE(middle->startIndex, starts[i]);
            }
        }
        // Rows read back through the built pages must equal the input exactly.
        QVERIFY(reassembles(model.items, pages.pageBuilder));
        // An index past the last page gives no page rather than reading past the split.
        QVERIFY(!pages.pageBuilder(pages.pageCount));
    }

    // After the check that every page holds its content, every row is still on exactly one
    // page, in order, for ordinary documents and for ones with tall headers and summaries.
    void fittedPagesKeepEveryRow_data()
    {
        // A tall document enlarges the bill-to bank details, the business name and the note, so
        // header and summary take more height than the sample's.
        QTest::addColumn<bool>("tall");
        QTest::newRow("ordinary") << false;
        QTest::newRow("tall header and summary") << true;
    }

    void fittedPagesKeepEveryRow()
    {
        QFETCH(bool, tall);
        for (TemplateType type : allCases<TemplateType>()) {
            // Counts sit around the split points of the worked examples: 9/10 (end of single
            // pages), 12/13/14 (first-page capacity), 28/29 and 34/35 (last-page limit), plus
            // larger counts.
            for (int n : {0, 1, 5, 6, 7, 9, 10, 12, 13, 14, 28, 29, 34, 35, 50, 77, 120}) {
                InvoiceTemplateModel model = document(n);
                if (tall) {
                    model.header.billTo.bankDetails =
                        QStringLiteral("Line 1\nLine 2\nLine 3\nLine 4\nLine 5\nLine 6\nLine "
                                       "7\nLine 8");
                    model.header.businessProfile.name =
                        QStringLiteral("Northern Lights Consulting and Bookkeeping Services ")
                            .repeated(3);
                    // 2000 characters with no space in the note.
                    model.summary.freeField = QString(2000, u'w');
                }
                const MadePages pages = PDFSaveService().makePages(type, model, Qt::green);
                QVERIFY(pages.pageCount >= 1);
                QVERIFY(reassembles(model.items, pages.pageBuilder));
                for (int i = 0; i < pages.pageCount; ++i) {
                    // Reads a freshly built page's height only for the failure message, which also
                    // names the template, the row count and the page index.
                    const double height = pages.pageBuilder(i)->contentHeight();
                    QVERIFY2(PDFSaveService().overflow(*pages.pageBuilder(i)) <= 0,
                             qPrintable(QStringLiteral("%1 %2 rows, page %3: %4")
                                            .arg(rawValue(type))
                                            .arg(n)
                                            .arg(i)
                                            .arg(height)));
                }
            }
        }
    }
};

QTEST_MAIN(TestPageSplit)
#include "tst_pagesplit.moc"
