#pragma once

// A small layout toolkit for the PDF pages: stacks, spacers, frames, padding, background,
// filled rectangles, text (one line with a tail ellipsis, or wrapped) and images. A node
// tree is measured and placed in page points; placing produces a display list of filled
// rectangles, text lines and images that a painter backend draws, and that tests read.
//
// Sizing follows the usual stack rules: a node is offered a size and answers with the size
// it takes; stacks hand their room to the least flexible children first, and spacers share
// what is left along the stack's axis.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace Layout {

// A decoded image: the program's own SVG kept as vectors, anything else as a raster image.
class ImageSource
{
public:
    ~ImageSource();

    // The pixels of encoded image bytes of a format a logo may be (see ImageContent::formatOf),
    // no larger than `maxPixels` on a side, as PictureReader::readStored() reads them (it
    // waits for the picture reader the first time a content not of the program's own making
    // is seen: such a logo is read on a worker before a document is drawn on the GUI thread);
    // none when they are no such image or the picture reader cannot be started.
    static constexpr int maxLogoPixels = 512;
    static std::shared_ptr<const ImageSource> fromData(const QByteArray &data,
                                                       int maxPixels = maxLogoPixels);
    // Reads one of the program's own images from a file or resource path (an SVG is kept as
    // vectors); none when it is no image.
    static std::shared_ptr<const ImageSource> fromFile(const QString &path);

    bool isVector() const { return m_svg != nullptr; }
    QSize sourceSize() const { return m_size; }
    // Draws the image stretched to `rect` (the aspect ratio is not kept).
    void draw(QPainter &painter, const QRectF &rect) const;

private:
    ImageSource() = default;
    QImage m_raster;
    std::unique_ptr<QSvgRenderer> m_svg;
    QSize m_size;
};

struct DisplayItem
{
    enum class Kind { fill, text, image, marker };
    Kind kind = Kind::fill;
    QRectF rect;         // filled area, text line box, image frame or marked region
    QColor color;        // fill or text colour
    QString text;        // the text line as drawn (after eliding), or the marker's name
    QFont font;          // text only
    double baseline = 0; // text only: y of the baseline
    double scale = 1;    // text only: drawn at this fraction of the font's size
    std::shared_ptr<const ImageSource> image;
};

using DisplayList = std::vector<DisplayItem>;

enum class HAlign { leading, center, trailing };
enum class VAlign { top, center, bottom };

struct Alignment
{
    HAlign horizontal = HAlign::center;
    VAlign vertical = VAlign::center;

    static constexpr Alignment top() { return {HAlign::center, VAlign::top}; }
    static constexpr Alignment topLeading() { return {HAlign::leading, VAlign::top}; }
    static constexpr Alignment leading() { return {HAlign::leading, VAlign::center}; }
    static constexpr Alignment trailing() { return {HAlign::trailing, VAlign::center}; }
    static constexpr Alignment center() { return {HAlign::center, VAlign::center}; }
};

// What a node is offered along a dimension that it may take wholly.
inline constexpr double unbounded = 1e7;

class Node
{
public:
    virtual ~Node() = default;

    // The size the node takes when offered `proposal` (memoised per proposal).
    QSizeF measure(const QSizeF &proposal) const;
    // Lays the node out in `rect` and appends what it draws.
    virtual void place(const QRectF &rect, DisplayList &out) const = 0;
    virtual bool isSpacer() const { return false; }
    virtual double spacerMinLength() const { return 0; }

protected:
    virtual QSizeF computeSize(const QSizeF &proposal) const = 0;
    // The proposal under which the node took `size`: placing a node hands its children the
    // room it was offered, not the (possibly larger) room it took.
    QSizeF proposalFor(const QSizeF &size) const;

private:
    static constexpr int cacheSize = 6;
    struct CacheEntry
    {
        QSizeF proposal;
        QSizeF size;
    };
    mutable CacheEntry m_cache[cacheSize];
    mutable int m_cacheCount = 0;
    mutable int m_cacheNext = 0;
};

using NodePtr = std::shared_ptr<const Node>;
using Nodes = std::vector<NodePtr>; // null entries are left out (conditional children)

// One line cut with a tail ellipsis, wrapped over lines, or one line drawn smaller when it
// is wider than its room (for amounts, which must never be cut).
enum class TextMode { oneLine, wrapped, shrinkToFit };

NodePtr vstack(HAlign alignment, double spacing, Nodes children);
NodePtr hstack(VAlign alignment, double spacing, Nodes children);
NodePtr zstack(Alignment alignment, Nodes children);
NodePtr spacer(double minLength = 0);

struct FrameSpec
{
    std::optional<double> width;  // exact width
    std::optional<double> height; // exact height
    bool fillWidth = false;       // take all the width offered
    bool fillHeight = false;      // take all the height offered
    bool proposedWidth = false;   // take exactly the width offered, even when the child
                                  // is wider (it then overhangs both sides evenly)
    double minHeight = 0;         // grow to at least this height
    Alignment alignment = Alignment::center();
};
NodePtr frame(NodePtr child, FrameSpec sizing);
NodePtr fixedFrame(NodePtr child, double width, double height,
                   Alignment alignment = Alignment::center());
NodePtr padding(NodePtr child, QMarginsF insets); // left, top, right, bottom
NodePtr background(NodePtr child, QColor color);
NodePtr fill(QColor color);
NodePtr text(QString content, QFont font, QColor color, TextMode mode);
NodePtr image(std::shared_ptr<const ImageSource> source);
// Records the region of `child` under `name` in the display list (nothing is drawn).
NodePtr marker(QString name, NodePtr child);
// Draws `child` at `factor` (0 < factor < 1) of its size: the child is laid out in the room
// it is offered enlarged by 1 / factor, so that it fills the room as it would unscaled, and
// all it draws shrinks towards the room's top-left corner (texts at `factor` of their size).
// A factor of 1 or more (or none) gives the child itself.
NodePtr scaled(NodePtr child, double factor);

// Lays `root` out on a page of `pageSize` from its top-left corner.
DisplayList layoutPage(const NodePtr &root, const QSizeF &pageSize);
// The height `root` takes on a page of `pageSize`; above the page height when it overflows.
double contentHeight(const NodePtr &root, const QSizeF &pageSize);

// Draws a display list with a painter.
void paint(const DisplayList &list, QPainter &painter);

} // namespace Layout
