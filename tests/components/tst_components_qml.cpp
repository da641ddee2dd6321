#include "ContactSheet.h"
#include "ImageContent.h"
#include "ImageCropEngine.h"
#include "KeyboardFocus.h"
#include "QuorvelFonts.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)

// Pictures and paths the component tests need.
class ComponentTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString artifactsDir READ artifactsDir CONSTANT)

    static QImage halves(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, x < width / 2 ? qRgb(230, 60, 60) : qRgb(60, 90, 230));
        return image;
    }

public:
    QString artifactsDir() const
    {
        return QStringLiteral(QUORVEL_ARTIFACTS_DIR) + QStringLiteral("/components");
    }

    // A JPEG photo: left half red, right half blue.
    Q_INVOKABLE QByteArray jpeg(int width, int height) const
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        halves(width, height).save(&buffer, "JPEG", 95);
        return data;
    }
    // The same as a picked logo: a PNG of the program's own making.
    Q_INVOKABLE QByteArray logo(int width, int height) const
    {
        return ImageContent::ownPng(halves(width, height));
    }

    Q_INVOKABLE QByteArray notAnImage() const { return "%PDF-1.7 not a photo"; }

    Q_INVOKABLE QSize pngSize(const QByteArray &png) const
    {
        if (!png.startsWith("\x89PNG"))
            return {};
        return QImage::fromData(png, "PNG").size();
    }

    // The PNG a crop request of the crop view stands for, encoded at once as its host would
    // on a worker; empty for anything else.
    Q_INVOKABLE QByteArray encodeCrop(const QVariant &request) const
    {
        if (request.metaType() != QMetaType::fromType<ImageCropEngine::CropRequest>())
            return {};
        return ImageCropEngine::cropToPng(request.value<ImageCropEngine::CropRequest>())
            .value_or(QByteArray());
    }

    Q_INVOKABLE QString pngColourAt(const QByteArray &png, int x, int y) const
    {
        return QImage::fromData(png, "PNG").pixelColor(x, y).name();
    }

    // One event of a touchpad's scroll at a point of the item: the pixels it moved and the
    // angle the driver reports beside them (positive is up, away from the owner).
    Q_INVOKABLE bool touchpadScroll(QQuickItem *item, qreal x, qreal y, int pixelsY,
                                    int angleY) const
    {
        QQuickWindow *window = item ? item->window() : nullptr;
        if (!window)
            return false;
        const QPointF at = item->mapToScene(QPointF(x, y));
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(0, pixelsY), QPoint(0, angleY),
                          Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QGuiApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QuorvelFonts::load();
        // The name the application gives itself, shown by the headers in the pictures.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        KeyboardFocus::install();
        QDir().mkpath(m_support.artifactsDir());
        // No mail program: the mail presenter shows "Mail not available".
        if (auto *composer = qobject_cast<DesktopMailComposer *>(ContactSheet::shared().composer()))
            composer->setProgram(QStringLiteral("/nonexistent/xdg-email"));
        ContactSheet::shared().setSupportEmail(QStringLiteral("support@quorvel.example"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"), &m_support);
    }

private:
    ComponentTestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(components_qml, Setup)
#include "tst_components_qml.moc"
