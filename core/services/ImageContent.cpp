#include "ImageContent.h"

#include "SafeSvg.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <time.h>
#include <unistd.h>

namespace ImageContent {

namespace {

bool startsWith(const QByteArray &data, qsizetype at, const char *magic, qsizetype length)
{
    return data.size() >= at + length && std::equal(magic, magic + length, data.constData() + at);
}

// What the frame header of a JPEG declares, and whether the decoder keeps every coefficient
// of the picture while reading it (a progressive file, or one whose first scan does not
// hold every colour component).
struct JpegFrame
{
    QSize size;
    bool wholeBuffer = false;
    qint64 coefficientBytes = 0;
};

int be16(const QByteArray &data, qsizetype at)
{
    return (uchar(data.at(at)) << 8) | uchar(data.at(at + 1));
}

std::optional<JpegFrame> jpegFrame(const QByteArray &data)
{
    JpegFrame frame;
    bool seenFrame = false;
    int components = 0;
    struct Sampling
    {
        int h = 1, v = 1;
    };
    QList<Sampling> sampling;
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (uchar(data.at(at)) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(data.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const int length = be16(data, at + 2);
        if (length < 2 || at + 2 + length > data.size())
            return std::nullopt;
        const qsizetype body = at + 4;
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && !seenFrame) {
            if (length < 8)
                return std::nullopt;
            seenFrame = true;
            frame.size = QSize(be16(data, body + 3), be16(data, body + 1));
            components = uchar(data.at(body + 5));
            if (length < 8 + 3 * components)
                return std::nullopt;
            for (int c = 0; c < components; ++c) {
                const uchar factors = uchar(data.at(body + 6 + 3 * c + 1));
                sampling.append({std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
            }
            // Progressive frames: SOF2, SOF6, SOF10, SOF14.
            frame.wholeBuffer = (marker & 0x03) == 0x02;
        } else if (marker == 0xDA) { // the first scan
            if (!seenFrame || length < 3)
                return std::nullopt;
            if (uchar(data.at(body)) < components)
                frame.wholeBuffer = true;
            break;
        }
        at += 2 + length;
    }
    if (!seenFrame)
        return std::nullopt;
    int maxH = 1, maxV = 1;
    for (const Sampling &s : std::as_const(sampling)) {
        maxH = std::max(maxH, s.h);
        maxV = std::max(maxV, s.v);
    }
    for (const Sampling &s : std::as_const(sampling)) {
        const qint64 blocksWide = (qint64(frame.size.width()) * s.h / maxH + 7) / 8;
        const qint64 blocksHigh = (qint64(frame.size.height()) * s.v / maxV + 7) / 8;
        frame.coefficientBytes += blocksWide * blocksHigh * 64 * 2;
    }
    return frame;
}

// Whether reading a raster picture of this format and declared size stays within the
// bounds, when it is read scaled down (`scaled`) or whole.
bool fitsBounds(const QByteArray &data, const QByteArray &format, const QSize &size, bool scaled)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (format == "jpeg") {
        const std::optional<JpegFrame> frame = jpegFrame(data);
        if (frame && frame->wholeBuffer && frame->coefficientBytes > maxDecodingBytes)
            return false;
        if (!scaled)
            return pixels * 4 <= maxDecodingBytes;
        return pixels <= maxJpegPixels;
    }
    // Every other reader holds the whole picture before it is scaled.
    return pixels * 4 <= maxDecodingBytes;
}

QSize fitted(const QSize &own, const QSize &box, Qt::AspectRatioMode mode)
{
    if (!box.isValid() || box.isEmpty())
        return own;
    return own.scaled(box, mode).expandedTo(QSize(1, 1));
}

} // namespace

// ---- the drawing budget of an SVG ----------------------------------------------------------
//
// How long an SVG takes to draw does not follow from its size in bytes or elements: one path
// drawn with a dashed pen of tiny dashes, or thousands of long lines a pixel wide, takes
// minutes at the size of a logo and a fraction of a second at a quarter of it. So an SVG is
// drawn small first, then larger, up to the size asked for (sizeSteps), and before each
// step the time it would take is foreseen from the step before, grown with the pixels; a
// picture whose foreseen time would pass the budget is refused before it is drawn.
//
// One thing does not grow with the pixels: a stroke thinner than a pixel is drawn by a
// thin-line stroker whose cost follows its length only, while the same stroke a pixel wide
// or more is turned into an outline and filled, which costs far more for long, crossing or
// dashed lines (a step of twice the size may take a hundred times as long). So a first,
// cheap pass records every stroke without drawing (CostCanvas), and the cost of each stroke
// that turns wide at a step is foreseen from its outline and added to that step.

namespace {

// Processor time of the calling thread: other work on the machine does not count.
double threadSeconds()
{
#if defined(_POSIX_THREAD_CPUTIME) && _POSIX_THREAD_CPUTIME >= 0
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
#endif
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.nsecsElapsed()) / 1e9;
}

// The sizes an SVG is drawn at, as parts of the size asked for: the last is the picture.
constexpr std::array<double, 4> sizeSteps = {1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0};
// Steps smaller than this on their long side are not drawn.
constexpr int smallestStep = 32;

// The outline of a wide stroke is filled by a rasteriser that sweeps the picture in bands;
// when many edges cross one band, its cells overflow and the band is swept again in halves,
// each time over every edge. A band holds about this many cells...
constexpr double cellsPerBand = 4000;
// ...and a unit of that work (a cell, or an edge swept once) takes at most about this long.
constexpr double secondsPerUnit = 60e-9;

// The work of filling the outline of a wide stroke of a path with `points` points and
// `length` pixels, `height` pixels high, `width` pixels wide, `dashes` dashes.
double wideStrokeUnits(double points, double length, double height, double width, double dashes)
{
    const double edges = 2 * points + 4 * dashes;
    const double cells = 2 * length + 2 * width * (dashes + points);
    const double sweeps = std::clamp(cells / cellsPerBand, 1.0, std::max(1.0, height + 2 * width));
    return cells + edges * sweeps + dashes;
}

// A paint engine that draws nothing: it records, for each step of sizeSteps, the work of the
// strokes that are thinner than a pixel at the step before and wide at that step.
class CostEngine : public QPaintEngine
{
public:
    CostEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // The work foreseen for the strokes turning wide at each step.
    std::array<double, sizeSteps.size()> wideningUnits{};

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPath(const QPainterPath &path) override { stroke(path); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        stroke(path);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}

private:
    void stroke(const QPainterPath &path)
    {
        if (m_pen.style() == Qt::NoPen || m_pen.isCosmetic() || m_pen.widthF() <= 0)
            return;
        // The width at the full size; thinner than a pixel at every step, it is never wide.
        const double width = m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
        if (!std::isfinite(width) || width < 1)
            return;
        double points = 0;
        double length = 0;
        QRectF bounds;
        for (const QPolygonF &polygon : path.toSubpathPolygons(m_transform)) {
            points += polygon.size();
            for (qsizetype i = 1; i < polygon.size(); ++i)
                length += QLineF(polygon.at(i - 1), polygon.at(i)).length();
            bounds |= polygon.boundingRect();
        }
        double pattern = 0;
        if (m_pen.style() != Qt::SolidLine) {
            for (qreal dash : m_pen.dashPattern())
                pattern += std::max<qreal>(dash, 0);
        }
        for (size_t step = 0; step < sizeSteps.size(); ++step) {
            const double part = sizeSteps[step];
            const double before = step == 0 ? 0 : sizeSteps[step - 1];
            if (width * part < 1 || width * before >= 1)
                continue;
            // The first step it is wide at; lengths shrink with the step.
            const double dashes = pattern > 0 ? length / (pattern * width) : 0;
            const double units = wideStrokeUnits(points, length * part, bounds.height() * part,
                                                 width * part, dashes);
            wideningUnits[step] += std::isfinite(units) ? units : 1e300;
            break;
        }
    }

    QPen m_pen;
    QTransform m_transform;
};

// A canvas of a given size that CostEngine paints on. It counts as a picture, which may be
// painted off the GUI thread.
class CostCanvas : public QPaintDevice
{
public:
    explicit CostCanvas(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    int devType() const override { return QInternal::Picture; }
    const CostEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / 96);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable CostEngine m_engine;
};

QImage drawn(QSvgRenderer &renderer, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

// The SVG drawn at `pixels` within `budget` of processor time, in steps; null when it would
// take longer.
QImage drawnWithinBudget(QSvgRenderer &renderer, const QSize &pixels,
                         std::chrono::milliseconds budget)
{
    const double allowed = double(budget.count()) / 1000;
    const double start = threadSeconds();
    CostCanvas canvas(pixels);
    {
        QPainter painter(&canvas);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    const std::array<double, sizeSteps.size()> &widening = canvas.engine().wideningUnits;
    const int longSide = std::max(pixels.width(), pixels.height());
    double lastPart = 0;
    double lastSeconds = 0;
    // Strokes turning wide at a step not drawn are foreseen at the next one drawn.
    double wideningSeconds = 0;
    QImage image;
    for (size_t step = 0; step < sizeSteps.size(); ++step) {
        const double part = sizeSteps[step];
        const bool last = step + 1 == sizeSteps.size();
        wideningSeconds += widening[step] * secondsPerUnit;
        if (!last && longSide * part < smallestStep)
            continue;
        double foreseen = wideningSeconds;
        wideningSeconds = 0;
        if (lastPart > 0)
            foreseen += lastSeconds * (part / lastPart) * (part / lastPart);
        const double before = threadSeconds();
        if (!std::isfinite(foreseen) || before - start + foreseen > allowed)
            return {};
        const QSize size =
            last ? pixels
                 : QSize(qRound(pixels.width() * part), qRound(pixels.height() * part))
                       .expandedTo(QSize(1, 1));
        image = drawn(renderer, size);
        if (image.isNull())
            return {};
        lastSeconds = threadSeconds() - before;
        lastPart = part;
    }
    return image;
}

struct DrawnSvg
{
    Picture picture;
    QByteArray cleaned;
};

DrawnSvg drawSvgWithin(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode,
                       std::chrono::milliseconds budget)
{
    DrawnSvg result;
    Picture &picture = result.picture;
    picture.format = "svg";
    SafeSvg::Cleaned cleaned = SafeSvg::clean(data);
    if (cleaned.outcome != SafeSvg::Outcome::cleaned) {
        picture.status =
            cleaned.outcome == SafeSvg::Outcome::tooLarge ? Status::tooLarge : Status::notAnImage;
        return result;
    }
    QSvgRenderer renderer(cleaned.svg);
    QSizeF own = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
    if (own.isEmpty())
        own = renderer.viewBoxF().size();
    if (!renderer.isValid() || own.isEmpty())
        return result;
    picture.size = own.toSize().expandedTo(QSize(1, 1));
    const QSize pixels = box.isValid() && !box.isEmpty()
                             ? own.scaled(QSizeF(box), mode).toSize().expandedTo(QSize(1, 1))
                             : picture.size;
    if (qint64(pixels.width()) * pixels.height() * 4 > maxDecodingBytes) {
        picture.status = Status::tooLarge;
        return result;
    }
    QImage image = drawnWithinBudget(renderer, pixels, budget);
    if (image.isNull()) {
        picture.status = Status::tooLarge;
        return result;
    }
    picture.image = std::move(image);
    picture.status = Status::read;
    result.cleaned = std::move(cleaned.svg);
    return result;
}

} // namespace

Picture drawSvg(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode,
                std::chrono::milliseconds budget)
{
    return drawSvgWithin(data, box, mode, budget).picture;
}

QByteArray drawableSvg(const QByteArray &data, const QSize &box, std::chrono::milliseconds budget)
{
    return drawSvgWithin(data, box, Qt::KeepAspectRatio, budget).cleaned;
}

QByteArray formatOf(const QByteArray &data)
{
    if (startsWith(data, 0, "\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith(data, 0, "\xFF\xD8\xFF", 3))
        return "jpeg";
    if (startsWith(data, 0, "GIF87a", 6) || startsWith(data, 0, "GIF89a", 6))
        return "gif";
    // "BM", then the file size and two reserved words that are zero.
    if (startsWith(data, 0, "BM", 2) && startsWith(data, 6, "\0\0\0\0", 4))
        return "bmp";
    if (startsWith(data, 0, "RIFF", 4) && startsWith(data, 8, "WEBP", 4))
        return "webp";
    if (startsWith(data, 0, "II*\0", 4) || startsWith(data, 0, "MM\0*", 4))
        return "tiff";
    // An ISO media file whose brand is one of HEIF's.
    if (startsWith(data, 4, "ftyp", 4) && data.size() >= 12) {
        static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc",
                                             "hevx", "mif1", "msf1", "heif"};
        for (const char *brand : brands) {
            if (startsWith(data, 8, brand, 4))
                return "heif";
        }
    }
    if (SafeSvg::isSvg(data))
        return "svg";
    return {};
}

qint64 bytesWhenReadWhole(const QByteArray &data)
{
    const QByteArray format = formatOf(data);
    if (format != "png" && format != "jpeg")
        return -1;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || !fitsBounds(data, format, size, false))
        return -1;
    return qint64(size.width()) * size.height() * 4;
}

Picture read(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    const QByteArray format = formatOf(data);
    if (format.isEmpty())
        return {};
    if (format == "svg")
        return drawSvg(data, box, mode);

    Picture picture;
    picture.format = format;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // That format's reader alone: no other is tried on these bytes.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return picture;
    picture.transformation = reader.transformation();
    const bool turned = picture.transformation & QImageIOHandler::TransformationRotate90;
    picture.size = turned ? stored.transposed() : stored;
    QSize wanted = fitted(picture.size, box, mode);
    const bool scaled = wanted.width() < picture.size.width();
    if (!fitsBounds(data, format, stored, scaled)) {
        picture.status = Status::tooLarge;
        return picture;
    }
    // Scaled in the file's own orientation; the orientation tag is applied after.
    if (scaled)
        reader.setScaledSize(turned ? wanted.transposed() : wanted);
    QImage image = reader.read();
    if (image.isNull())
        return picture;
    picture.image = std::move(image);
    picture.status = Status::read;
    return picture;
}

} // namespace ImageContent
