/*
 * Tests ImageCropEngine's decoding, framing geometry and PNG cropping, and CropImageView's use of
 * them, all without a window. Every input is built in memory. quadrants() paints an image whose
 * four quarters differ in colour, so the colour at a pixel shows which part of the source survived
 * a crop or a turn. encoded() turns an image into file bytes, and jpegWithOrientation() adds an
 * EXIF orientation to a JPEG; hostile inputs come from HostileImages. Each data-driven slot pairs
 * a *_data table with a test that fetches one row at a time.
 */
#include "../support/HostileImages.h"
#include "CropImageView.h"
#include "ImageContent.h"
#include "ImageCropEngine.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// Writes the image into an in-memory buffer in the given format; a quality of -1 leaves the
// writer's default. A failed save is not reported and simply yields whatever bytes were written,
// possibly none.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// Left half red, right half blue, top half a little lighter: every quadrant tells.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows in the top half get 60 in the two weaker channels, so the top-left quarter
            // reads (255, 60, 60) and the bottom-right (0, 0, 255), the colours cropToPng_data
            // expects.
            const int light = y < height / 2 ? 60 : 0;
            image.setPixel(x, y, x < width / 2 ? qRgb(255, light, light) : qRgb(light, light, 255));
        }
    }
    return image;
}

// A JPEG whose EXIF orientation says the camera was turned (6: rotate 90 degrees clockwise).
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    const QByteArray jpeg = encoded(image, "JPEG", 95);
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    // The SHORT value goes high byte first, a zero and then the orientation, padded to four bytes;
    // only the low byte of the orientation is written, which covers the values 1 and 6 used here.
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length counts the payload plus its own two bytes: 6 + 26 = 32 payload bytes give
    // 34, written high byte first as 0 and 34.
    const quint16 length = quint16(payload.size() + 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += payload;
    // The new APP1 segment goes right after the first two bytes, the JPEG start-of-image marker,
    // so it precedes every segment the encoder wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

// The crop view's work without a window: reading a photo upright, framing it, the PNG.
class ImageCropEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs refused bytes with the exact message decode() must give: empty input,
    // unreadable input and oversized input each have their own text.
    void decodeRefusesWhatIsNoImage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QByteArray() << "No image was chosen.";
        QTest::newRow("text") << QByteArray("%PDF-1.7 this is a document, not a photo")
                              << "This file is not an image that can be opened.";
        // A 40-byte prefix of a real PNG must be refused as unreadable, not as too large or as
        // nothing chosen.
        QTest::newRow("truncated PNG") << encoded(quadrants(64, 64), "PNG").left(40)
                                       << "This file is not an image that can be opened.";
        // 20000 x 20000 is 400 million pixels, and only the header is supplied, so the refusal has
        // to come from the declared size before any pixels are read.
        QTest::newRow("header of a 400-megapixel PNG")
            << HostileImages::pngDeclaring(20000, 20000) << "This image is too large to open.";
        // Read by the picture reader: an SVG that would keep it past its limit, or that grows
        // past the bounds when read, is refused.
        QTest::newRow("SVG of 8,000 style rules over 4,900 squares")
            << HostileImages::svgOfStyleRules(8000, 4900) << "This image is too large to open.";
        QTest::newRow("SVG of one path of curves a unit wide")
            << HostileImages::svgOfOneCurvedPath(10'000, 1, QByteArray())
            << "This image is too large to open.";
        QTest::newRow("SVG of an entity used 5,000 times")
            << HostileImages::svgOfEntityUses(4000, 5000) << "This image is too large to open.";
    }

    // An SVG that draws in a moment is drawn at the vector side, its own proportions kept.
    void decodeDrawsAnSvgThatDrawsInAMoment_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("a square") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
            "<rect width='20' height='10' fill='red'/></svg>");
        // The replace halves the declared height so this drawing, like the first row, is twice as
        // wide as it is tall.
        QTest::newRow("a few dashed lines") << HostileImages::svgOfOneLongPath(20, 2, "4 4")
                                                   .replace("height=\"1000\"", "height=\"500\"");
    }
    void decodeDrawsAnSvgThatDrawsInAMoment()
    {
        QFETCH(QByteArray, data);
        const ImageCropEngine::DecodedImage decoded = ImageCropEngine::decode(data);
        QVERIFY2(decoded.errorText.isEmpty(), qPrintable(decoded.errorText));
        // Both rows have a 2:1 shape, so the result is svgSide wide and half of that high,
        // whatever size the SVG itself declares.
        QCOMPARE(decoded.image.size(),
                 QSize(ImageCropEngine::svgSide, ImageCropEngine::svgSide / 2));
    }

    void decodeRefusesWhatIsNoImage()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        const ImageCropEngine::DecodedImage decoded = ImageCropEngine::decode(data);
        // A refusal must carry no image, only the message.
        QVERIFY(decoded.image.isNull());
        QCOMPARE(decoded.errorText, message);
    }

    void decodeHonoursTheOrientation()
    {
        const QImage wide = quadrants(80, 40);
        const ImageCropEngine::DecodedImage plain =
            ImageCropEngine::decode(jpegWithOrientation(wide, 1));
        // Orientation 1 leaves the pixels as encoded: the 80 x 40 control case.
        QCOMPARE(plain.image.size(), QSize(80, 40));

        const ImageCropEngine::DecodedImage turned =
            ImageCropEngine::decode(jpegWithOrientation(wide, 6));
        QVERIFY(turned.errorText.isEmpty());
        // Orientation 6 swaps width and height.
        QCOMPARE(turned.image.size(), QSize(40, 80));
        // Turned clockwise, the red left half is now on top.
        const QColor top = turned.image.pixelColor(20, 10);
        const QColor bottom = turned.image.pixelColor(20, 70);
        QVERIFY2(top.red() > 200 && top.blue() < 100, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.red() < 100, qPrintable(bottom.name()));
    }

    void decodeScalesDownA50MegapixelPhoto()
    {
        // 8192 x 6144 is about 50.3 million pixels, and the expected result halves each side to
        // 4096 x 3072; one flat grey value keeps the encoded JPEG small.
        QImage photo(8192, 6144, QImage::Format_Grayscale8);
        photo.fill(128);
        const QByteArray jpeg = encoded(photo, "JPEG", 50);
        // Releases the source pixels before decoding, so only one large image is held at a time.
        photo = QImage();
        const ImageCropEngine::DecodedImage decoded = ImageCropEngine::decode(jpeg);
        QVERIFY(decoded.errorText.isEmpty());
        QCOMPARE(decoded.image.size(), QSize(4096, 3072));
    }

    void geometry_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<qreal>("frame");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QRectF>("expected");

        // The part of the image shown is a square whose side is the shorter image side divided by
        // the zoom: here 100 / 1 = 100, centred at x = (200 - 100) / 2 = 50.
        QTest::newRow("wide image, centred")
            << QSize(200, 100) << 100.0 << 1.0 << QPointF() << QRectF(50, 0, 100, 100);
        // An offset moves the picture, so the window into it moves the other way: 50 - 30 = 20, at
        // one image pixel per frame pixel.
        QTest::newRow("moved right shows the left")
            << QSize(200, 100) << 100.0 << 1.0 << QPointF(30, 0) << QRectF(20, 0, 100, 100);
        // x would be 50 - 500 and is held at 0; a 100-high image leaves no vertical room, so the
        // 40 has no effect.
        QTest::newRow("moved too far is held at the edge")
            << QSize(200, 100) << 100.0 << 1.0 << QPointF(500, 40) << QRectF(0, 0, 100, 100);
        // Side 100 / 2 = 50, centred at (200 - 50) / 2 = 75 and (100 - 50) / 2 = 25.
        QTest::newRow("zoom 2") << QSize(200, 100) << 100.0 << 2.0 << QPointF()
                                << QRectF(75, 25, 50, 50);
        // The expected side of 100 means an effective zoom of 8 for this image and frame, not the
        // 100 asked for.
        QTest::newRow("zoom beyond the limit")
            << QSize(800, 800) << 200.0 << 100.0 << QPointF() << QRectF(350, 350, 100, 100);
        // A zoom below 1 is treated as 1, so the side is 400 and covers the whole image.
        QTest::newRow("zoom below 1 is 1")
            << QSize(400, 400) << 100.0 << 0.1 << QPointF() << QRectF(0, 0, 400, 400);
        // A large upward offset drags the picture as far up as it goes, showing the bottom: y =
        // 300 - 100 = 200.
        QTest::newRow("tall image")
            << QSize(100, 300) << 50.0 << 1.0 << QPointF(0, -1000) << QRectF(0, 200, 100, 100);
        // A NaN offset must still give a finite rectangle; in a square image every held offset
        // gives the whole image.
        QTest::newRow("not a number")
            << QSize(100, 100) << 50.0 << 1.0 << QPointF(qQNaN(), 0) << QRectF(0, 0, 100, 100);
        // No image, or a zero frame, gives an empty QRectF.
        QTest::newRow("no image") << QSize() << 100.0 << 1.0 << QPointF() << QRectF();
        QTest::newRow("no frame") << QSize(100, 100) << 0.0 << 1.0 << QPointF() << QRectF();
    }

    void geometry()
    {
        QFETCH(QSize, image);
        QFETCH(qreal, frame);
        QFETCH(qreal, zoom);
        QFETCH(QPointF, offset);
        QFETCH(QRectF, expected);
        QCOMPARE(ImageCropEngine::sourceRect(image, frame, zoom, offset), expected);
    }

    void cropToPng_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("size"); // empty: no data
        QTest::addColumn<QColor>("colour");

        // Each colour is read at the centre of the crop, well inside one quadrant of the 100 x 100
        // source.
        QTest::newRow("right bottom quadrant")
            << QRectF(50, 50, 50, 50) << QSize(50, 50) << QColor(0, 0, 255);
        QTest::newRow("left top quadrant")
            << QRectF(0, 0, 50, 50) << QSize(50, 50) << QColor(255, 60, 60);
        // The 50 x 50 request at (80, 80) is cut down to the 20 x 20 part that lies inside the
        // image.
        QTest::newRow("clipped to the image")
            << QRectF(80, 80, 50, 50) << QSize(20, 20) << QColor(0, 0, 255);
        // An empty rectangle, one fully outside the image or one with a negative size gives no
        // data at all, not an empty PNG.
        QTest::newRow("empty rectangle") << QRectF(10, 10, 0, 0) << QSize() << QColor();
        QTest::newRow("outside the image") << QRectF(200, 200, 30, 30) << QSize() << QColor();
        QTest::newRow("negative size") << QRectF(50, 50, -20, -20) << QSize() << QColor();
    }

    void cropToPng()
    {
        QFETCH(QRectF, rect);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        const auto png = ImageCropEngine::cropToPng(quadrants(100, 100), rect);
        // An empty expected size marks the rows where no PNG may come back.
        if (size.isEmpty()) {
            QVERIFY(!png);
            return;
        }
        QVERIFY(png);
        // The PNG signature is checked before decoding, so data in any other format fails here.
        QVERIFY(png->startsWith("\x89PNG"));
        const QImage image = QImage::fromData(*png, "PNG");
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), colour);
    }

    void nullImageGivesNoPng()
    {
        // Both the plain encoder and the cropper return nothing for a null image.
        QVERIFY(!ImageCropEngine::encodePng(QImage()));
        QVERIFY(!ImageCropEngine::cropToPng(QImage(), QRectF(0, 0, 10, 10)));
    }

    // The picked logo (a PNG of the program's own making) is shown at once; a picture from
    // elsewhere once the picture reader has read it, off the GUI thread.
    void cropViewFramesAndReturnsPng_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("atOnce");
        // Bytes from ImageContent::ownPng are expected to appear at once, while the JPEG has to
        // wait for the background reader.
        QTest::newRow("the picked logo") << ImageContent::ownPng(quadrants(400, 200)) << true;
        QTest::newRow("a JPEG from elsewhere")
            << encoded(quadrants(400, 200), "JPEG", 100) << false;
    }
    void cropViewFramesAndReturnsPng()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, atOnce);
        // The logo comes back as PNG, cut to what lies under the frame.
        CropImageView view;
        view.setSize(QSizeF(232, 332)); // frame: 200 x 200 in the middle
        view.setImageData(data);
        // Right after setImageData, the JPEG is still loading and has no image, while the logo is
        // already shown.
        QCOMPARE(view.isLoading(), !atOnce);
        QCOMPARE(view.hasImage(), atOnce);
        // QTRY_VERIFY runs the event loop until the background read delivers or the timeout
        // passes.
        QTRY_VERIFY(view.hasImage());
        QVERIFY(!view.isLoading());
        // The frame is the 200 x 200 square centred in the view: (232 - 200) / 2 = 16 and (332 -
        // 200) / 2 = 66.
        QCOMPARE(view.frameRect(), QRectF(16, 66, 200, 200));
        // The 400 x 200 image fills the frame with its 200-high side, centred at x = (400 - 200) /
        // 2 = 100.
        QCOMPARE(view.cropRect(), QRectF(100, 0, 200, 200));

        view.panBy(1000, 0); // as far right as it goes: the left edge of the photo
        QCOMPARE(view.cropRect(), QRectF(0, 0, 200, 200));

        // Zooming about the frame's centre keeps the point under it.
        view.resetFraming();
        view.zoomBy(2, view.frameRect().center());
        QCOMPARE(view.zoom(), 2.0);
        // Zoom 2 halves the side to 100 and keeps the centre, giving (150, 50).
        QCOMPARE(view.cropRect(), QRectF(150, 50, 100, 100));

        // cropRequest packs what cropToPng needs into a QVariant of type CropRequest, so the crop
        // can run apart from the view.
        const QVariant request = view.cropRequest();
        QVERIFY(request.metaType() == QMetaType::fromType<ImageCropEngine::CropRequest>());
        const std::optional<QByteArray> png =
            ImageCropEngine::cropToPng(request.value<ImageCropEngine::CropRequest>());
        QVERIFY(png);
        const QImage cropped = QImage::fromData(*png, "PNG");
        QCOMPARE(cropped.size(), QSize(100, 100));
        // Cropped pixel (25, 75) is image pixel (175, 125), left of the midline at 200 and so red;
        // (75, 75) is (225, 125), right of it and so blue.
        QVERIFY(cropped.pixelColor(25, 75).red() > 200);
        QVERIFY(cropped.pixelColor(75, 75).blue() > 200);
    }

    void cropViewWithoutAnImage()
    {
        CropImageView view;
        view.setSize(QSizeF(300, 300));
        // Undecodable bytes leave the view with no image, the decode message, no crop request, and
        // zoom and pan that do nothing.
        view.setImageData("not an image");
        QVERIFY(!view.hasImage());
        QCOMPARE(view.errorText(), QString("This file is not an image that can be opened."));
        QVERIFY(view.cropRequest().isNull());
        view.zoomBy(3, QPointF(10, 10));
        view.panBy(5, 5);
        QCOMPARE(view.offset(), QPointF());
    }
};

QTEST_MAIN(ImageCropEngineTest)
#include "tst_imagecropengine.moc"
