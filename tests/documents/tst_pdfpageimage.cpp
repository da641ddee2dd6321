/*
 * Checks that a PDF page drawn as an image fits the page's proportions into the offered size at
 * the given scale, and that a seeded document draws. It also checks that a QML item keeps its
 * earlier picture while it redraws at a zoomed size, and that missing, empty, garbage and
 * out-of-range inputs each give their own status and no image. writePage makes the one-page PDFs
 * that the size tests measure against. Most tests call the static renderPage directly; the zoom
 * test loads the item through a QQmlComponent into a shown QQuickWindow and waits for it.
 */
#include "DocumentSeeds.h"
#include "PDFPageImage.h"

#include <QPainter>
#include <QPdfWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A PDF of one page of the given size in points, drawn with QPdfWriter.
QString writePage(const QString &path, QSizeF points, const QColor &fill)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one device unit is one point, so the rectangle filled below in points
    // covers exactly the page set just after.
    writer.setResolution(72);
    // Without margins the fill starts at the page's corner, so the drawn page is one solid colour
    // with no white border.
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    // The painter is destroyed before the writer when the function returns, which ends the page
    // and finishes the file before the caller reads it.
    QPainter painter(&writer);
    painter.fillRect(QRectF(QPointF(), points), fill);
    return path;
}

} // namespace

// Drawing a PDF page as a picture: its size follows the page's proportions at the shown
// size and scale, and every kind of broken file is told apart from a drawing under way.
class TestPDFPageImage : public QObject
{
    Q_OBJECT

private slots:
    void pictureFitsTheOfferedSpace_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("offered");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("pixels");
        // 297.5 by 421 at scale 2 is 595 by 842 pixels, the page's own size.
        QTest::newRow("A4 into its own shape")
            << QSizeF(595, 842) << QSizeF(297.5, 421) << 2.0 << QSize(595, 842);
        // Height limits: 421 / 842 is 0.5, so the width is 595 × 0.5 = 297.5, which the expected
        // size rounds to 298.
        QTest::newRow("A4 into a wide frame: height decides")
            << QSizeF(595, 842) << QSizeF(1000, 421) << 1.0 << QSize(298, 421);
        // Width limits: 343 / 842 ≈ 0.407, so the height is 595 × 0.407 ≈ 242.4, expected as 242.
        QTest::newRow("landscape into a portrait frame: width decides")
            << QSizeF(842, 595) << QSizeF(343, 485) << 1.0 << QSize(343, 242);
        // Scale 0.5 is raised to 1, so a 100-point square fits 50 by 50 pixels and the pixel ratio
        // stays 1.
        QTest::newRow("scale below 1 still draws at 1")
            << QSizeF(100, 100) << QSizeF(50, 50) << 0.5 << QSize(50, 50);
    }
    void pictureFitsTheOfferedSpace()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, offered);
        QFETCH(qreal, scale);
        QFETCH(QSize, pixels);
        QTemporaryDir dir;
        const QString path = writePage(dir.filePath("page.pdf"), page, QColor(0, 0, 255));
        const PDFPageImage::Rendered rendered = PDFPageImage::renderPage(path, 0, offered, scale);
        QCOMPARE(rendered.status, PDFPageImage::Status::Ready);
        QCOMPARE(rendered.image.size(), pixels);
        // The pixel ratio is expected to be the scale, but never below 1, matching the last data
        // row.
        QCOMPARE(rendered.image.devicePixelRatio(), std::max<qreal>(scale, 1));
        // The page's own drawing, not a blank.
        const QColor centre = rendered.image.pixelColor(pixels.width() / 2, pixels.height() / 2);
        // The page was filled pure blue, so the centre pixel must be strongly blue; on failure the
        // colour's name is printed.
        QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
    }

    void templatePageDraws()
    {
        QTemporaryDir dir;
        FileManagerPDFService files(dir.path());
        const QUrl url = DocumentSeeds::writePdf(files, DocumentSeeds::Document());
        const PDFPageImage::Rendered rendered =
            PDFPageImage::renderPage(url.toLocalFile(), 0, QSizeF(343, 485), 2);
        QCOMPARE(rendered.status, PDFPageImage::Status::Ready);
        QDir().mkpath(QStringLiteral(QUORVEL_ARTIFACTS_DIR "/documents"));
        // The rendered image is painted over a white RGB32 image so any transparent pixels come
        // out white in the saved PNG.
        QImage onWhite(rendered.image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, rendered.image);
        // The picture is kept in the artifacts folder so the rendering can be looked at after the
        // run.
        QVERIFY(onWhite.save(QStringLiteral(QUORVEL_ARTIFACTS_DIR "/documents/thumbnail.png")));
    }

    // The content "valid" is a marker: the test writes a real one-page PDF in its place, so page 1
    // is one past the last page and -1 is below the first.
    void brokenFilesAreToldApart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("pageNumber");
        QTest::addColumn<PDFPageImage::Status>("status");
        // Nothing is written when exists is false, so the path names no file at all.
        QTest::newRow("no file") << QByteArray() << false << 0 << PDFPageImage::Status::Missing;
        QTest::newRow("empty file")
            << QByteArray() << true << 0 << PDFPageImage::Status::Unreadable;
        QTest::newRow("garbage") << QByteArray("%PDF-1.7 then nothing useful") << true << 0
                                 << PDFPageImage::Status::Unreadable;
        QTest::newRow("page past the last")
            << QByteArray("valid") << true << 1 << PDFPageImage::Status::Unreadable;
        QTest::newRow("negative page")
            << QByteArray("valid") << true << -1 << PDFPageImage::Status::Unreadable;
    }
    // A page zoomed in on is drawn again at its new size; until the sharper picture comes,
    // the earlier one stays on screen.
    void zoomedPageIsDrawnAgain_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("three times") << 3.0;
        QTest::newRow("half as large again") << 1.5;
    }
    void zoomedPageIsDrawnAgain()
    {
        QFETCH(qreal, zoom);
        QTemporaryDir dir;
        const QString path = writePage(dir.filePath("page.pdf"), QSizeF(595, 842), Qt::blue);
        qmlRegisterType<PDFPageImage>("PageImageTest", 1, 0, "PDFPageImage");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // 100 by 141.5 has the page's proportions: 100 × 842 / 595 ≈ 141.5.
        component.setData("import PageImageTest\nPDFPageImage { width: 100; height: 141.5 }",
                          QUrl());
        QQuickWindow window;
        window.resize(400, 600);
        // Declared after the window, so the item is destroyed before the window it is parented
        // into.
        std::unique_ptr<QObject> made(component.create());
        auto *page = qobject_cast<PDFPageImage *>(made.get());
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(window.contentItem());
        window.show();
        page->setUrl(QUrl::fromLocalFile(path));
        // Drawing is not finished when setUrl returns, so the test polls until the item reports a
        // picture.
        QTRY_VERIFY(page->hasImage());
        const int before = page->pictureSize().width();

        page->setSize(QSizeF(100, 141.5) * zoom);
        // Straight after the resize the earlier picture is still there and the status stays Ready
        // while the sharper one is drawn.
        QVERIFY(page->hasImage());
        QCOMPARE(page->status(), PDFPageImage::Status::Ready);
        // The new picture's width is expected to be the old one times the zoom, rounded to whole
        // pixels.
        QTRY_COMPARE(page->pictureSize().width(), qRound(before * zoom));
        QCOMPARE(page->status(), PDFPageImage::Status::Ready);
    }

    void brokenFilesAreToldApart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(int, pageNumber);
        QFETCH(PDFPageImage::Status, status);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.pdf");
        if (content == "valid") {
            writePage(path, QSizeF(595, 842), Qt::white);
        } else if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const PDFPageImage::Rendered rendered =
            PDFPageImage::renderPage(path, pageNumber, QSizeF(343, 485), 2);
        QCOMPARE(rendered.status, status);
        // Each failure status comes with a null image.
        QVERIFY(rendered.image.isNull());
    }
};

QTEST_MAIN(TestPDFPageImage)
#include "tst_pdfpageimage.moc"
