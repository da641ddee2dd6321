#include "../support/HostileImages.h"
#include "LogoImageView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

QByteArray photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 90));
    return encoded(image, "jpeg");
}

} // namespace

// The logo of the profile form and of the logo editor: a stored logo may be a photo of many
// megapixels (stored before picked photos were scaled down); it is read off the GUI thread,
// at the size it is shown.
class TestLogoImageView : public QObject
{
    Q_OBJECT

private slots:
    void readsOffTheGuiThreadAtTheShownSize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("ownSize");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("a 6000 x 4000 photo filling the logo circle")
            << photo(6000, 4000) << true << QSize(131, 131) << QSize(6000, 4000) << QSize(196, 131);
        QTest::newRow("a 6000 x 4000 photo fitted in the editor")
            << photo(6000, 4000) << false << QSize(300, 400) << QSize(6000, 4000)
            << QSize(300, 200);
        QTest::newRow("a small picture is not enlarged")
            << photo(40, 20) << true << QSize(131, 131) << QSize(40, 20) << QSize(40, 20);
        QTest::newRow("an SVG is drawn at the shown size")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                          "<rect width='20' height='10' fill='red'/></svg>")
            << false << QSize(131, 131) << QSize(20, 10) << QSize(131, 66);
        QTest::newRow("a PDF is no logo")
            << HostileImages::pdfOfRectangles(10) << true << QSize(131, 131) << QSize() << QSize();
        // Drawn in a moment in the logo circle, minutes at the size of the editor: there it
        // is not drawn at all.
        QTest::newRow("an SVG of curves a unit wide, in the circle")
            << HostileImages::svgOfOneCurvedPath(10'000, 1, QByteArray()) << true << QSize(131, 131)
            << QSize(1000, 1000) << QSize(131, 131);
        QTest::newRow("an SVG of curves a unit wide, in a large editor")
            << HostileImages::svgOfOneCurvedPath(10'000, 1, QByteArray()) << false
            << QSize(1200, 1200) << QSize() << QSize();
        QTest::newRow("an SVG of curves with dashes of 0.001, in a large editor")
            << HostileImages::svgOfOneCurvedPath(10'000, 2, "0.001 0.001") << false
            << QSize(1200, 1200) << QSize() << QSize();
    }
    void readsOffTheGuiThreadAtTheShownSize()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, fill);
        QFETCH(QSize, box);
        QFETCH(QSize, ownSize);
        QFETCH(QSize, decoded);
        LogoImageView view;
        view.setSize(box);
        view.setFill(fill);
        view.setImageData(data);
        // Setting the data returns before the picture is read.
        QVERIFY(!view.hasImage());
        QVERIFY(view.isDecoding());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDecoding(), 30'000);
        QCOMPARE(view.hasImage(), ownSize.isValid());
        QCOMPARE(view.imageSize(), ownSize);
        QCOMPARE(view.decodedSize(), decoded);
    }

    // Shown larger, the picture is read again at the new size; data replaced while a
    // reading is under way shows the latest data only.
    void followsTheSizeAndTheLatestData()
    {
        LogoImageView view;
        view.setSize(QSizeF(131, 131));
        view.setImageData(photo(6000, 4000));
        QTRY_VERIFY(view.hasImage());
        view.setSize(QSizeF(262, 262));
        QTRY_COMPARE(view.decodedSize(), QSize(393, 262));
        QVERIFY(!view.isDecoding());

        view.setImageData(photo(3000, 3000));
        view.setImageData(photo(800, 1600));
        QTRY_VERIFY(!view.isDecoding());
        QCOMPARE(view.imageSize(), QSize(800, 1600));
        QCOMPARE(view.decodedSize(), QSize(262, 524));
        view.setImageData(QByteArray());
        QVERIFY(!view.hasImage());
        QVERIFY(!view.isDecoding());
    }
};

QTEST_MAIN(TestLogoImageView)
#include "tst_logoimageview.moc"
