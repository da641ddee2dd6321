/*
 * Checks the app's image and colour catalogue. ImageResource and ColorResource list their entries,
 * which must be unique and found again by name; each image must also be an SVG resource that
 * renders. The Assets QML singleton is matched to these lists through its meta-object properties,
 * every image is drawn to prove it leaves visible pixels, and a contact sheet and a few
 * illustrations are saved as PNG files for viewing. Each setting row's icon is checked against the
 * catalogue.
 */
#include "AssetResource.h"
#include "Assets.h"
#include "SettingType.h"

#include <QFile>
#include <QMetaProperty>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

class tst_Assets : public QObject
{
    Q_OBJECT

private slots:
    void everyImageIsADrawableResource();
    void qmlSingletonMatchesTheSymbols();
    void everyImageDrawsSomething();
    void settingRowIcons();
};

void tst_Assets::everyImageIsADrawableResource()
{
    const QList<ImageResource> images = ImageResource::all();
    QVERIFY(!images.isEmpty());
    // Each name is its own, and looking it up finds that image.
    const QSet<ImageResource> imageSet(images.cbegin(), images.cend());
    QCOMPARE(imageSet.size(), images.size());
    const QList<ColorResource> colours = ColorResource::all();
    const QSet<ColorResource> colourSet(colours.cbegin(), colours.cend());
    QCOMPARE(colourSet.size(), colours.size());
    for (const ColorResource &colour : colours)
        QVERIFY2(ColorResource::named(colour.name) == colour, qPrintable(colour.name));
    for (const ImageResource &image : images) {
        QVERIFY2(ImageResource::named(image.name) == image, qPrintable(image.name));
        QVERIFY2(QFile::exists(image.path()), qPrintable(image.name + " -> " + image.path()));
        QSvgRenderer renderer(image.path());
        QVERIFY2(renderer.isValid(), qPrintable(image.name));
        // A file can parse and still report no size; that is refused here.
        QVERIFY2(!renderer.defaultSize().isEmpty(), qPrintable(image.name));
    }
}

void tst_Assets::qmlSingletonMatchesTheSymbols()
{
    Assets assets;
    const QMetaObject *meta = assets.metaObject();
    QStringList colourNames;
    QStringList imageNames;
    // propertyOffset skips the properties inherited from QObject, such as objectName, so only the
    // ones Assets declares are checked.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVERIFY(property.isConstant());
        const QVariant value = property.read(&assets);
        // Colour properties hold a valid QColor; every other property must be a qrc URL to a
        // resource that exists.
        if (property.metaType() == QMetaType::fromType<QColor>()) {
            QVERIFY2(value.value<QColor>().isValid(), property.name());
            colourNames << QString::fromLatin1(property.name());
        } else {
            QCOMPARE(property.metaType(), QMetaType::fromType<QUrl>());
            const QUrl url = value.toUrl();
            QCOMPARE(url.scheme(), QStringLiteral("qrc"));
            // A qrc URL maps to a resource path by putting ':' in front of its path, for example
            // qrc:/a.svg becomes :/a.svg.
            QVERIFY2(QFile::exists(u':' + url.path()), property.name());
            imageNames << QString::fromLatin1(property.name());
        }
    }
    // Only the counts tie the singleton to the catalogue; names are not compared one by one.
    QCOMPARE(colourNames.size(), ColorResource::all().size());
    QCOMPARE(imageNames.size(), ImageResource::all().size());
}

// Whether anything of the picture was drawn (any pixel not fully transparent).
static bool hasDrawnPixels(const QImage &picture)
{
    // Scans row by row and stops at the first pixel with non-zero alpha; an empty image gives
    // false.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                return true;
    return false;
}

void tst_Assets::everyImageDrawsSomething()
{
    // Each image drawn into a cell of its own must leave something on it; together they
    // make one sheet of the catalogue, for a person to look at.
    const QList<ImageResource> images = ImageResource::all();
    const int cell = 120;
    const int columns = 6;
    // Rows are rounded up, so 13 images in 6 columns make 3 rows, and each row is 20 pixels taller
    // than a cell to leave room for the label.
    QImage sheet(columns * cell, int((images.size() + columns - 1) / columns) * (cell + 20),
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < images.size(); ++i) {
        // Each image gets a 100 by 100 box, inset 10 pixels within its 120 pixel cell.
        const QRect box((i % columns) * cell + 10, (i / columns) * (cell + 20) + 10, cell - 20,
                        cell - 20);
        QSvgRenderer renderer(images[i].path());
        QSizeF size = renderer.defaultSize();
        // Fits the box and keeps proportions, so a 24 by 48 image becomes 50 by 100.
        size.scale(box.size(), Qt::KeepAspectRatio);
        // expandedTo keeps a collapsed size at least one pixel on each side.
        QImage drawn(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        // Cleared to transparent first, so hasDrawnPixels sees only what the renderer drew.
        drawn.fill(Qt::transparent);
        QPainter own(&drawn);
        renderer.render(&own);
        own.end();
        QVERIFY2(hasDrawnPixels(drawn), qPrintable(images[i].name + " draws nothing"));
        // Centres the drawn image in its box.
        painter.drawImage(
            QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2),
            drawn);
        painter.setPen(Qt::darkGray);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        // The name goes in an 18 pixel strip under the box, wrapped when it is long.
        painter.drawText(QRect(box.left() - 8, box.bottom() + 2, cell - 4, 18),
                         Qt::AlignCenter | Qt::TextWordWrap, images[i].name);
    }
    painter.end();
    // A failed save fails the test.
    QVERIFY(sheet.save(QStringLiteral(QUORVEL_ARTIFACTS_DIR "/asset-catalogue.png")));

    // The drawn illustrations at their own size.
    for (const ImageResource &image :
         {ImageResource::icon(), ImageResource::onboard1(), ImageResource::onboard2(),
          ImageResource::onboard3(), ImageResource::onboard4()}) {
        QSvgRenderer renderer(image.path());
        // boundedTo caps width and height at 512 each, so a 1024 by 300 image is drawn at 512 by
        // 300.
        QImage picture(renderer.defaultSize().boundedTo(QSize(512, 512)), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        renderer.render(&p);
        p.end();
        QVERIFY2(hasDrawnPixels(picture), qPrintable(image.name + " draws nothing"));
        // The PNG file name is the SVG file name with .svg replaced by .png.
        QVERIFY(picture.save(QStringLiteral(QUORVEL_ARTIFACTS_DIR "/asset-") +
                             QString(ImageResource::fileName(image.name)).replace(".svg", ".png")));
    }
}

QTEST_MAIN(tst_Assets)
// Every row's icon is one of the catalogue's images, its own, drawable, and reachable from
// QML by the row's raw value (and by nothing else).
void tst_Assets::settingRowIcons()
{
    QSet<QString> seen;
    // Each raw value must map back to its own SettingType.
    for (SettingType type : EnumCases<SettingType>::all) {
        const QString row = rawValue(type);
        QCOMPARE(fromRawValue<SettingType>(row), std::optional<SettingType>(type));
        const ImageResource &image = icon(type);
        QCOMPARE(iconName(type), image.name);
        QVERIFY2(ImageResource::all().contains(image), qPrintable(row));
        // seen holds the icon names used so far, so two rows sharing an icon fail here.
        QVERIFY2(!seen.contains(image.name), qPrintable(row + " shares its icon"));
        seen.insert(image.name);
        QVERIFY2(QSvgRenderer(image.path()).isValid(), qPrintable(image.path()));
        QCOMPARE(Assets::settingIcon(row), image.url());
        // Lookup by raw value is case-sensitive: the upper-case form gives an empty URL.
        QCOMPARE(Assets::settingIcon(row.toUpper()), QUrl());
    }
}

#include "tst_assets.moc"
