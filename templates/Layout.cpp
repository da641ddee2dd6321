#include "Layout.h"

#include "ImageContent.h"
#include "PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace Layout {

// ---- images -------------------------------------------------------------------------------

ImageSource::~ImageSource() = default;

std::shared_ptr<const ImageSource> ImageSource::fromData(const QByteArray &data, int maxPixels)
{
    // Only the picture formats a logo may be, judged by the bytes (a logo stored as a PDF
    // would be drawn by Qt's PDF reader at any cost). A logo of the program's own making is
    // decoded here; any other (an SVG, a photo stored by an earlier version) is read by the
    // picture reader once for its content, never here: its pixels are drawn.
    if (ImageContent::formatOf(data).isEmpty())
        return nullptr;
    PictureReader::Picture picture =
        PictureReader::readStored(data, QSize(maxPixels, maxPixels), Qt::KeepAspectRatio);
    if (picture.status != PictureReader::Status::read)
        return nullptr;
    std::shared_ptr<ImageSource> source(new ImageSource);
    source->m_size = picture.size;
    source->m_raster = std::move(picture.image);
    return source;
}

std::shared_ptr<const ImageSource> ImageSource::fromFile(const QString &path)
{
    // The program's own pictures (its resources): an SVG is drawn as vectors.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    std::shared_ptr<ImageSource> source(new ImageSource);
    if (ImageContent::formatOf(data) == "svg") {
        auto renderer = std::make_unique<QSvgRenderer>(data);
        if (!renderer->isValid())
            return nullptr;
        source->m_size = renderer->defaultSize();
        source->m_svg = std::move(renderer);
        return source;
    }
    source->m_raster = QImage::fromData(data);
    if (source->m_raster.isNull())
        return nullptr;
    source->m_size = source->m_raster.size();
    return source;
}

void ImageSource::draw(QPainter &painter, const QRectF &rect) const
{
    if (m_svg) {
        m_svg->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_svg->render(&painter, rect);
    } else if (!m_raster.isNull()) {
        painter.drawImage(rect, m_raster);
    }
}

// ---- node base ----------------------------------------------------------------------------

QSizeF Node::measure(const QSizeF &proposal) const
{
    for (int i = 0; i < m_cacheCount; ++i) {
        if (m_cache[i].proposal == proposal)
            return m_cache[i].size;
    }
    const QSizeF size = computeSize(proposal);
    m_cache[m_cacheNext] = {proposal, size};
    m_cacheNext = (m_cacheNext + 1) % cacheSize;
    m_cacheCount = std::min(m_cacheCount + 1, cacheSize);
    return size;
}

QSizeF Node::proposalFor(const QSizeF &size) const
{
    for (int k = 1; k <= m_cacheCount; ++k) {
        const CacheEntry &entry = m_cache[(m_cacheNext - k + cacheSize) % cacheSize];
        if (entry.size == size && entry.proposal.width() < unbounded &&
            entry.proposal.height() < unbounded)
            return entry.proposal;
    }
    return size;
}

namespace {

double finiteOr(double value, double fallback)
{
    return value >= unbounded ? fallback : value;
}

double alignedOffset(HAlign alignment, double room, double size)
{
    switch (alignment) {
    case HAlign::leading:
        return 0;
    case HAlign::center:
        return (room - size) / 2;
    case HAlign::trailing:
        return room - size;
    }
    return 0;
}

double alignedOffset(VAlign alignment, double room, double size)
{
    switch (alignment) {
    case VAlign::top:
        return 0;
    case VAlign::center:
        return (room - size) / 2;
    case VAlign::bottom:
        return room - size;
    }
    return 0;
}

Nodes present(Nodes children)
{
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
    return children;
}

// ---- stacks -------------------------------------------------------------------------------

class Stack : public Node
{
public:
    Stack(bool vertical, double spacing, Nodes children)
        : m_vertical(vertical), m_spacing(spacing), m_children(present(std::move(children)))
    {}

protected:
    double along(const QSizeF &size) const { return m_vertical ? size.height() : size.width(); }
    double across(const QSizeF &size) const { return m_vertical ? size.width() : size.height(); }
    QSizeF make(double alongValue, double acrossValue) const
    {
        return m_vertical ? QSizeF(acrossValue, alongValue) : QSizeF(alongValue, acrossValue);
    }

    // The size of every child when the stack is offered `proposal`.
    std::vector<QSizeF> allocate(const QSizeF &proposal) const
    {
        const size_t count = m_children.size();
        std::vector<QSizeF> sizes(count);
        if (count == 0)
            return sizes;
        const double acrossOffer = across(proposal);
        double remaining = along(proposal) - m_spacing * double(count - 1);
        std::vector<size_t> order;
        std::vector<double> flexibility(count, 0);
        size_t spacers = 0;
        for (size_t i = 0; i < count; ++i) {
            if (m_children[i]->isSpacer()) {
                ++spacers;
                remaining -= m_children[i]->spacerMinLength();
                continue;
            }
            order.push_back(i);
            const double most = along(m_children[i]->measure(make(unbounded, acrossOffer)));
            const double least = along(m_children[i]->measure(make(0, acrossOffer)));
            flexibility[i] = most - least;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return flexibility[a] < flexibility[b]; });
        const bool bounded = along(proposal) < unbounded;
        size_t left = order.size();
        for (size_t i : order) {
            const double offer =
                bounded ? std::max(0.0, remaining / double(left)) : double(unbounded);
            sizes[i] = m_children[i]->measure(make(offer, acrossOffer));
            remaining -= along(sizes[i]);
            --left;
        }
        if (spacers > 0) {
            const double share = bounded ? std::max(0.0, remaining) / double(spacers) : 0.0;
            for (size_t i = 0; i < count; ++i) {
                if (m_children[i]->isSpacer()) {
                    const double length = m_children[i]->spacerMinLength() + share;
                    sizes[i] = make(length, 0);
                }
            }
        }
        return sizes;
    }

    QSizeF computeSize(const QSizeF &proposal) const override
    {
        const std::vector<QSizeF> sizes = allocate(proposal);
        double total = sizes.empty() ? 0 : m_spacing * double(sizes.size() - 1);
        double widest = 0;
        for (const QSizeF &size : sizes) {
            total += along(size);
            widest = std::max(widest, across(size));
        }
        return make(total, widest);
    }

    bool m_vertical;
    double m_spacing;
    Nodes m_children;
};

class VStack final : public Stack
{
public:
    VStack(HAlign alignment, double spacing, Nodes children)
        : Stack(true, spacing, std::move(children)), m_alignment(alignment)
    {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const std::vector<QSizeF> sizes = allocate(proposalFor(rect.size()));
        double y = rect.top();
        for (size_t i = 0; i < m_children.size(); ++i) {
            const QSizeF &size = sizes[i];
            if (!m_children[i]->isSpacer()) {
                const double x =
                    rect.left() + alignedOffset(m_alignment, rect.width(), size.width());
                m_children[i]->place(QRectF(x, y, size.width(), size.height()), out);
            }
            y += size.height() + m_spacing;
        }
    }

private:
    HAlign m_alignment;
};

class HStack final : public Stack
{
public:
    HStack(VAlign alignment, double spacing, Nodes children)
        : Stack(false, spacing, std::move(children)), m_alignment(alignment)
    {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const std::vector<QSizeF> sizes = allocate(proposalFor(rect.size()));
        double rowHeight = 0;
        for (const QSizeF &size : sizes)
            rowHeight = std::max(rowHeight, size.height());
        double x = rect.left();
        for (size_t i = 0; i < m_children.size(); ++i) {
            const QSizeF &size = sizes[i];
            if (!m_children[i]->isSpacer()) {
                // Centred children centre on the row, which is centred in the rectangle.
                const double y = rect.top() + alignedOffset(m_alignment, rect.height(), rowHeight) +
                                 alignedOffset(m_alignment, rowHeight, size.height());
                m_children[i]->place(QRectF(x, y, size.width(), size.height()), out);
            }
            x += size.width() + m_spacing;
        }
    }

private:
    VAlign m_alignment;
};

class ZStack final : public Node
{
public:
    ZStack(Alignment alignment, Nodes children)
        : m_alignment(alignment), m_children(present(std::move(children)))
    {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const QSizeF proposal = proposalFor(rect.size());
        for (const NodePtr &child : m_children) {
            const QSizeF size = child->measure(proposal);
            const double x =
                rect.left() + alignedOffset(m_alignment.horizontal, rect.width(), size.width());
            const double y =
                rect.top() + alignedOffset(m_alignment.vertical, rect.height(), size.height());
            child->place(QRectF(x, y, size.width(), size.height()), out);
        }
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        QSizeF result(0, 0);
        for (const NodePtr &child : m_children)
            result = result.expandedTo(child->measure(proposal));
        return result;
    }

private:
    Alignment m_alignment;
    Nodes m_children;
};

class Spacer final : public Node
{
public:
    explicit Spacer(double minLength) : m_minLength(minLength) {}
    bool isSpacer() const override { return true; }
    double spacerMinLength() const override { return m_minLength; }
    void place(const QRectF &, DisplayList &) const override {}

protected:
    QSizeF computeSize(const QSizeF &) const override { return {m_minLength, m_minLength}; }

private:
    double m_minLength;
};

// ---- frames and decorations ---------------------------------------------------------------

class Frame final : public Node
{
public:
    Frame(NodePtr child, FrameSpec sizing) : m_child(std::move(child)), m_sizing(sizing) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const QSizeF size = m_child->measure(childProposal(proposalFor(rect.size())));
        const double x =
            rect.left() + alignedOffset(m_sizing.alignment.horizontal, rect.width(), size.width());
        const double y =
            rect.top() + alignedOffset(m_sizing.alignment.vertical, rect.height(), size.height());
        m_child->place(QRectF(x, y, size.width(), size.height()), out);
    }

protected:
    QSizeF childProposal(const QSizeF &proposal) const
    {
        return {m_sizing.width.value_or(proposal.width()),
                m_sizing.height.value_or(proposal.height())};
    }

    QSizeF computeSize(const QSizeF &proposal) const override
    {
        if (m_sizing.width && m_sizing.height)
            return {*m_sizing.width, *m_sizing.height};
        const QSizeF child = m_child->measure(childProposal(proposal));
        double width = child.width();
        if (m_sizing.width)
            width = *m_sizing.width;
        else if (m_sizing.proposedWidth && proposal.width() < unbounded)
            width = proposal.width();
        else if (m_sizing.fillWidth)
            width = std::max(child.width(), proposal.width());
        double height = child.height();
        if (m_sizing.height)
            height = *m_sizing.height;
        else if (m_sizing.fillHeight)
            height = std::max(child.height(), proposal.height());
        height = std::max(height, m_sizing.minHeight);
        return {width, height};
    }

private:
    NodePtr m_child;
    FrameSpec m_sizing;
};

class Padding final : public Node
{
public:
    Padding(NodePtr child, QMarginsF insets) : m_child(std::move(child)), m_insets(insets) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        m_child->place(rect.marginsRemoved(m_insets), out);
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        const double horizontal = m_insets.left() + m_insets.right();
        const double vertical = m_insets.top() + m_insets.bottom();
        const QSizeF inner(std::max(0.0, proposal.width() - horizontal),
                           std::max(0.0, proposal.height() - vertical));
        const QSizeF child = m_child->measure(inner);
        return {child.width() + horizontal, child.height() + vertical};
    }

private:
    NodePtr m_child;
    QMarginsF m_insets;
};

class Background final : public Node
{
public:
    Background(NodePtr child, QColor color) : m_child(std::move(child)), m_color(color) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        DisplayItem item;
        item.kind = DisplayItem::Kind::fill;
        item.rect = rect;
        item.color = m_color;
        out.push_back(std::move(item));
        m_child->place(rect, out);
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override { return m_child->measure(proposal); }

private:
    NodePtr m_child;
    QColor m_color;
};

// Takes all the room it is offered (none along an unbounded dimension) and draws one item
// over it: a filled rectangle or an image; nothing when it has no item.
class RoomFiller final : public Node
{
public:
    explicit RoomFiller(std::optional<DisplayItem> item) : m_item(std::move(item)) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        if (!m_item)
            return;
        DisplayItem item = *m_item;
        item.rect = rect;
        out.push_back(std::move(item));
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        return {finiteOr(proposal.width(), 0), finiteOr(proposal.height(), 0)};
    }

private:
    std::optional<DisplayItem> m_item;
};

class Marker final : public Node
{
public:
    Marker(QString name, NodePtr child) : m_name(std::move(name)), m_child(std::move(child)) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        DisplayItem item;
        item.kind = DisplayItem::Kind::marker;
        item.rect = rect;
        item.text = m_name;
        out.push_back(std::move(item));
        m_child->place(rect, out);
    }
    bool isSpacer() const override { return m_child->isSpacer(); }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override { return m_child->measure(proposal); }

private:
    QString m_name;
    NodePtr m_child;
};

class Scaled final : public Node
{
public:
    Scaled(NodePtr child, double factor) : m_child(std::move(child)), m_factor(factor) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const QSizeF inner = m_child->measure(enlarged(proposalFor(rect.size())));
        DisplayList drawn;
        m_child->place(QRectF(QPointF(0, 0), inner), drawn);
        const double f = m_factor;
        for (DisplayItem &item : drawn) {
            const QRectF r = item.rect;
            item.rect = QRectF(rect.left() + r.left() * f, rect.top() + r.top() * f, r.width() * f,
                               r.height() * f);
            if (item.kind == DisplayItem::Kind::text) {
                item.baseline = rect.top() + item.baseline * f;
                item.scale *= f;
            }
            out.push_back(std::move(item));
        }
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        return m_child->measure(enlarged(proposal)) * m_factor;
    }

private:
    QSizeF enlarged(const QSizeF &proposal) const
    {
        auto grow = [&](double length) { return length >= unbounded ? length : length / m_factor; };
        return {grow(proposal.width()), grow(proposal.height())};
    }

    NodePtr m_child;
    double m_factor;
};

// ---- text ---------------------------------------------------------------------------------

// Font metrics are shared by every text of the same font.
const QFontMetricsF &metricsFor(const QFont &font)
{
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font));
    return *it.value();
}

// Control characters would draw as boxes or break lines; one-line texts show line breaks
// as blanks, wrapped texts break there.
QString cleaned(QString content, TextMode mode)
{
    // A Windows line end is one break, not two.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : content) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = mode == TextMode::wrapped ? QChar::LineSeparator : QChar(u' ');
        else if (c == u'\t' || c.category() == QChar::Other_Control)
            c = u' ';
    }
    return content;
}

// ---- faces for foreign words ------------------------------------------------------------

// The writing system of a script, for asking the font database which faces cover it; Any
// for scripts it has none for.
QFontDatabase::WritingSystem writingSystemFor(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Greek:
        return QFontDatabase::Greek;
    case QChar::Script_Cyrillic:
        return QFontDatabase::Cyrillic;
    case QChar::Script_Armenian:
        return QFontDatabase::Armenian;
    case QChar::Script_Hebrew:
        return QFontDatabase::Hebrew;
    case QChar::Script_Arabic:
        return QFontDatabase::Arabic;
    case QChar::Script_Syriac:
        return QFontDatabase::Syriac;
    case QChar::Script_Thaana:
        return QFontDatabase::Thaana;
    case QChar::Script_Devanagari:
        return QFontDatabase::Devanagari;
    case QChar::Script_Bengali:
        return QFontDatabase::Bengali;
    case QChar::Script_Gurmukhi:
        return QFontDatabase::Gurmukhi;
    case QChar::Script_Gujarati:
        return QFontDatabase::Gujarati;
    case QChar::Script_Oriya:
        return QFontDatabase::Oriya;
    case QChar::Script_Tamil:
        return QFontDatabase::Tamil;
    case QChar::Script_Telugu:
        return QFontDatabase::Telugu;
    case QChar::Script_Kannada:
        return QFontDatabase::Kannada;
    case QChar::Script_Malayalam:
        return QFontDatabase::Malayalam;
    case QChar::Script_Sinhala:
        return QFontDatabase::Sinhala;
    case QChar::Script_Thai:
        return QFontDatabase::Thai;
    case QChar::Script_Lao:
        return QFontDatabase::Lao;
    case QChar::Script_Tibetan:
        return QFontDatabase::Tibetan;
    case QChar::Script_Myanmar:
        return QFontDatabase::Myanmar;
    case QChar::Script_Georgian:
        return QFontDatabase::Georgian;
    case QChar::Script_Khmer:
        return QFontDatabase::Khmer;
    case QChar::Script_Han:
        return QFontDatabase::SimplifiedChinese;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return QFontDatabase::Japanese;
    case QChar::Script_Hangul:
        return QFontDatabase::Korean;
    case QChar::Script_Ogham:
        return QFontDatabase::Ogham;
    case QChar::Script_Runic:
        return QFontDatabase::Runic;
    case QChar::Script_Nko:
        return QFontDatabase::Nko;
    default:
        return QFontDatabase::Any;
    }
}

// Whether a face is made for a script: holding a letter or two of it is not enough (a face
// may map a lone letter of another alphabet to a glyph of its own design).
bool covers(const QString &family, QChar::Script script)
{
    if (script == QChar::Script_Latin || script == QChar::Script_Common ||
        script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return true;
    thread_local QHash<QPair<QString, int>, bool> known;
    const QPair<QString, int> key(family, int(script));
    auto it = known.find(key);
    if (it == known.end()) {
        const QFontDatabase::WritingSystem system = writingSystemFor(script);
        it = known.insert(key, system != QFontDatabase::Any &&
                                   QFontDatabase::writingSystems(family).contains(system));
    }
    return it.value();
}

// The face for a word in `script`, which `font`'s own face does not cover: the system's
// general face when it covers the script, otherwise the first proportional face that does.
// The rest of `font`'s fallbacks (the emoji face) stay behind it.
QFont fallbackFont(const QFont &font, QChar::Script script)
{
    thread_local QHash<int, QString> chosen;
    auto it = chosen.find(int(script));
    if (it == chosen.end()) {
        const QString general =
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        const QFontDatabase::WritingSystem system = writingSystemFor(script);
        QString family = general;
        if (system != QFontDatabase::Any &&
            !QFontDatabase::writingSystems(general).contains(system)) {
            const QStringList candidates = QFontDatabase::families(system);
            for (const QString &candidate : candidates) {
                if (!QFontDatabase::isFixedPitch(candidate) &&
                    !covers(candidate, QChar::Script_Han)) {
                    family = candidate;
                    break;
                }
            }
            if (family == general && !candidates.isEmpty())
                family = candidates.first();
        }
        it = chosen.insert(int(script), family);
    }
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    families[0] = it.value();
    QFont result(font);
    result.setFamilies(families);
    return result;
}

// ---- text ---------------------------------------------------------------------------------

class Text final : public Node
{
public:
    Text(QString content, QFont font, QColor color, TextMode mode)
        : m_content(cleaned(std::move(content), mode)), m_font(std::move(font)), m_color(color),
          m_mode(mode), m_metrics(metricsFor(m_font))
    {
        m_lineHeight = m_metrics.height();
        findRuns();
        if (m_mode != TextMode::wrapped || !m_content.contains(QChar::LineSeparator))
            m_naturalWidth = advance(0, int(m_content.size()));
        else
            m_naturalWidth = -1; // worked out by a line layout
    }

    void place(const QRectF &rect, DisplayList &out) const override
    {
        const int length = int(m_content.size());
        if (m_mode == TextMode::shrinkToFit) {
            if (m_naturalWidth <= rect.width() + 0.01 || m_naturalWidth <= 0) {
                emitRange(0, length, rect.left(), rect.top(), out);
                return;
            }
            // Smaller, centred on the line's middle, the whole text within the room.
            const double scale = std::max(rect.width(), 0.0) / m_naturalWidth;
            const double top = rect.top() + m_lineHeight * (1 - scale) / 2;
            emitRange(0, length, rect.left(), top, out, scale);
            return;
        }
        if (m_mode == TextMode::oneLine) {
            if (m_naturalWidth <= rect.width() + 0.01)
                emitRange(0, length, rect.left(), rect.top(), out);
            else if (m_runs.empty())
                emitLine(m_metrics.elidedText(m_content, Qt::ElideRight, rect.width() + 0.01),
                         m_font, rect.left(), rect.top(), rect.width(), out);
            else
                emitElided(rect, out);
            return;
        }
        if (m_naturalWidth >= 0 && m_naturalWidth <= rect.width() + 0.01) {
            emitRange(0, length, rect.left(), rect.top(), out);
            return;
        }
        // Break the lines at the width the text was offered when it took this size, not at
        // the (narrower) width of its widest line: breaking there again can push a word on
        // to one more line than was measured, which would then overlap what follows.
        const QSizeF offered = proposalFor(rect.size());
        const double width =
            offered == rect.size() ? rect.width() + 0.05 : std::max(offered.width(), rect.width());
        const auto lines = breakLines(width);
        double y = rect.top();
        for (const auto &line : lines) {
            emitRange(line.start, line.start + line.length, rect.left(), y, out);
            y += m_lineHeight;
        }
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        const double width = proposal.width();
        if (m_mode != TextMode::wrapped)
            return {std::min(m_naturalWidth, width), m_lineHeight};
        if (m_naturalWidth >= 0 && m_naturalWidth <= width + 0.01)
            return {m_naturalWidth, m_lineHeight};
        if (width < 1) // only asked to learn how far the text can shrink
            return {0, m_lineHeight};
        const auto lines = breakLines(width);
        double widest = 0;
        for (const auto &line : lines)
            widest = std::max(widest, line.width);
        return {std::min(widest, width), m_lineHeight * double(std::max<size_t>(lines.size(), 1))};
    }

private:
    struct Line
    {
        int start;
        int length; // without the blanks and breaks that end it
        double width;
    };

    // A stretch of the text set in a face other than the text's own.
    struct Run
    {
        int start;
        int end;
        QFont font;
    };

    // A word (a stretch between blanks) that holds a letter of a script the text's face
    // does not cover is set wholly in a face that does, so that its letters match.
    void findRuns()
    {
        const QString family =
            m_font.families().isEmpty() ? m_font.family() : m_font.families().first();
        const int length = int(m_content.size());
        int i = 0;
        while (i < length) {
            while (i < length && isBreak(m_content[i]))
                ++i;
            const int start = i;
            std::optional<QChar::Script> foreign;
            while (i < length && !isBreak(m_content[i])) {
                char32_t code = m_content[i].unicode();
                if (QChar::isHighSurrogate(code) && i + 1 < length &&
                    m_content[i + 1].isLowSurrogate()) {
                    code = QChar::surrogateToUcs4(m_content[i], m_content[i + 1]);
                    ++i;
                }
                ++i;
                const QChar::Script script = QChar::script(code);
                if (!foreign && !covers(family, script))
                    foreign = script;
            }
            m_longestWord = std::max(m_longestWord, i - start);
            if (!foreign)
                continue;
            QFont face = fallbackFont(m_font, *foreign);
            // Neighbouring foreign words in the same face make one stretch, blanks included.
            if (!m_runs.empty() && m_runs.back().font == face &&
                onlyBreaks(m_runs.back().end, start))
                m_runs.back().end = i;
            else
                m_runs.push_back({start, i, std::move(face)});
        }
    }

    static bool isBreak(QChar c) { return c == u' ' || c == QChar::LineSeparator; }

    bool onlyBreaks(int from, int to) const
    {
        for (int i = from; i < to; ++i) {
            if (!isBreak(m_content[i]))
                return false;
        }
        return true;
    }

    // The stretches of [from, to) with their faces, in order.
    template <typename Visit> void forEachPart(int from, int to, Visit visit) const
    {
        int position = from;
        for (const Run &run : m_runs) {
            if (run.end <= position)
                continue;
            if (run.start >= to)
                break;
            if (run.start > position)
                visit(position, run.start, m_font);
            const int end = std::min(run.end, to);
            visit(std::max(run.start, position), end, run.font);
            position = end;
        }
        if (position < to)
            visit(position, to, m_font);
    }

    double advance(int from, int to) const
    {
        double width = 0;
        forEachPart(from, to, [&](int a, int b, const QFont &face) {
            width += metricsFor(face).horizontalAdvance(m_content.mid(a, b - a));
        });
        return width;
    }

    // The line layout of the whole text, each stretch in its face.
    std::unique_ptr<QTextLayout> wholeLayout() const
    {
        auto layout = std::make_unique<QTextLayout>(m_content, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        if (!m_runs.empty()) {
            QList<QTextLayout::FormatRange> formats;
            for (const Run &run : m_runs) {
                QTextLayout::FormatRange range;
                range.start = run.start;
                range.length = run.end - run.start;
                range.format.setFont(run.font);
                formats << range;
            }
            layout->setFormats(formats);
        }
        return layout;
    }

    // The lines of the text broken at `width`. The page split builds and measures a page's
    // nodes many times over: a long text keeps its lines per width, so it is broken once.
    std::vector<Line> breakLines(double width) const
    {
        if (m_content.size() < longText)
            return breakLinesAnew(width);
        struct Key
        {
            QString content;
            QString font;
            double width;
            bool operator==(const Key &) const = default;
        };
        struct KeyHash
        {
            size_t operator()(const Key &key) const
            {
                return qHashMulti(0, key.content, key.font, key.width);
            }
        };
        thread_local std::unordered_map<Key, std::vector<Line>, KeyHash> known;
        Key key{m_content, m_font.key(), width};
        auto it = known.find(key);
        if (it == known.end()) {
            if (known.size() >= 32)
                known.clear();
            it = known.emplace(std::move(key), breakLinesAnew(width)).first;
        }
        return it->second;
    }

    // The text is laid out whole, so that every break is decided as Qt decides it for the
    // whole text: what may break where (figures, Hebrew hyphens, Thai words, flags) depends
    // on the letters on both sides of a line's end and start, often many letters away.
    //
    // Qt's line breaker, filling a line by words, first walks the line's first word to its
    // end; a word longer than the line does not fit, so the line is filled again letter by
    // letter (WrapAnywhere). In a word of many thousand letters every line would cost the
    // whole rest of the word. A line whose first word runs far past what the line holds is
    // therefore filled letter by letter straight away: the word does not fit, and Qt's own
    // second pass gives the same line.
    std::vector<Line> breakLinesAnew(double width) const
    {
        std::vector<Line> lines;
        const int length = int(m_content.size());
        const double lineWidth = std::min(width, double(unbounded));
        std::unique_ptr<QTextLayout> layout = wholeLayout();
        const QTextOption byWords = layout->textOption();
        QTextOption byLetters = byWords;
        byLetters.setWrapMode(QTextOption::WrapAnywhere);
        layout->beginLayout();
        // Where Qt's line breaker ends a word: before a blank or at a line break opportunity
        // (Unicode's line breaking, which QTextLayout breaks by too).
        std::vector<int> wordEnds;
        if (m_longestWord > longWord) {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, m_content);
            qsizetype next = breaks.toNextBoundary();
            for (int i = 1; i < length; ++i) {
                while (next >= 0 && next < i)
                    next = breaks.toNextBoundary();
                if (next == i || m_content[i].isSpace())
                    wordEnds.push_back(i);
            }
            wordEnds.push_back(length);
        }
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            const int start = line.textStart();
            bool fillByWords = true;
            // (A line starting with blanks, as after a line break, is left to Qt.)
            if (!wordEnds.empty() && start < length && !m_content[start].isSpace() &&
                !isBreak(m_content[start])) {
                const int wordEnd = *std::upper_bound(wordEnds.begin(), wordEnds.end(), start);
                if (wordEnd - start > longWord) {
                    layout->setTextOption(byLetters);
                    line.setLineWidth(lineWidth);
                    layout->setTextOption(byWords);
                    // A first word ending within twice what the line holds (and some) is
                    // walked as Qt walks it, which costs little; it may even fit.
                    fillByWords = wordEnd - start <= 2 * line.textLength() + 64;
                }
            }
            if (fillByWords)
                line.setLineWidth(lineWidth);
            int taken = line.textLength();
            while (taken > 0 && isBreak(m_content[start + taken - 1]))
                --taken;
            lines.push_back({start, taken, std::min(line.naturalTextWidth(), width)});
        }
        layout->endLayout();
        return lines;
    }

    // One line of [from, to) from `x`, each stretch in its face, all scaled by `scale`.
    void emitRange(int from, int to, double x, double top, DisplayList &out, double scale = 1) const
    {
        if (m_runs.empty()) {
            const QString part = m_content.mid(from, to - from);
            emitLine(part, m_font, x, top, m_metrics.horizontalAdvance(part) * scale, out, scale);
            return;
        }
        double offset = 0;
        forEachPart(from, to, [&](int a, int b, const QFont &face) {
            const QString part = m_content.mid(a, b - a);
            const double width = metricsFor(face).horizontalAdvance(part);
            emitLine(part, face, x + offset * scale, top, width * scale, out, scale);
            offset += width;
        });
    }

    // A one-line text of several faces, cut with an ellipsis to fit the rectangle.
    void emitElided(const QRectF &rect, DisplayList &out) const
    {
        const QString ellipsis(QChar(0x2026));
        const int length = int(m_content.size());
        // The longest start that leaves room for the ellipsis (in the face of the stretch it
        // follows), never splitting a surrogate pair.
        auto fits = [&](int cut) {
            QFont face = m_font;
            forEachPart(cut > 0 ? cut - 1 : 0, std::max(cut, 1),
                        [&](int, int, const QFont &f) { face = f; });
            return advance(0, cut) + metricsFor(face).horizontalAdvance(ellipsis) <=
                   rect.width() + 0.01;
        };
        int low = 0;
        int high = length;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0 && low < length && m_content[low].isLowSurrogate())
            --low;
        emitRange(0, low, rect.left(), rect.top(), out);
        QFont face = m_font;
        forEachPart(low > 0 ? low - 1 : 0, std::max(low, 1),
                    [&](int, int, const QFont &f) { face = f; });
        const double x = rect.left() + advance(0, low);
        emitLine(ellipsis, face, x, rect.top(), metricsFor(face).horizontalAdvance(ellipsis), out);
    }

    void emitLine(const QString &line, const QFont &face, double x, double top, double width,
                  DisplayList &out, double scale = 1) const
    {
        if (line.isEmpty())
            return;
        DisplayItem item;
        item.kind = DisplayItem::Kind::text;
        item.rect = QRectF(x, top, width, m_lineHeight * scale);
        item.color = m_color;
        item.text = line;
        item.font = face;
        item.baseline = top + m_metrics.ascent() * scale;
        item.scale = scale;
        out.push_back(std::move(item));
    }

    QString m_content;
    QFont m_font;
    QColor m_color;
    TextMode m_mode;
    const QFontMetricsF &m_metrics;
    std::vector<Run> m_runs; // empty: the whole text in m_font
    // The letters of the longest stretch between blanks; beyond longWord a line whose first
    // word is far longer than the line is filled letter by letter (see breakLinesAnew()).
    int m_longestWord = 0;
    static constexpr int longWord = 200;
    // Texts at least this long keep their broken lines (see breakLines()).
    static constexpr int longText = 1000;
    double m_lineHeight = 0;
    double m_naturalWidth = 0;
};

} // namespace

NodePtr vstack(HAlign alignment, double spacing, Nodes children)
{
    return std::make_shared<VStack>(alignment, spacing, std::move(children));
}

NodePtr hstack(VAlign alignment, double spacing, Nodes children)
{
    return std::make_shared<HStack>(alignment, spacing, std::move(children));
}

NodePtr zstack(Alignment alignment, Nodes children)
{
    return std::make_shared<ZStack>(alignment, std::move(children));
}

NodePtr spacer(double minLength)
{
    return std::make_shared<Spacer>(minLength);
}

NodePtr frame(NodePtr child, FrameSpec sizing)
{
    return std::make_shared<Frame>(std::move(child), sizing);
}

NodePtr fixedFrame(NodePtr child, double width, double height, Alignment alignment)
{
    FrameSpec sizing;
    sizing.width = width;
    sizing.height = height;
    sizing.alignment = alignment;
    return frame(std::move(child), sizing);
}

NodePtr padding(NodePtr child, QMarginsF insets)
{
    return std::make_shared<Padding>(std::move(child), insets);
}

NodePtr background(NodePtr child, QColor color)
{
    return std::make_shared<Background>(std::move(child), color);
}

NodePtr fill(QColor color)
{
    DisplayItem item;
    item.kind = DisplayItem::Kind::fill;
    item.color = color;
    return std::make_shared<RoomFiller>(std::move(item));
}

NodePtr text(QString content, QFont font, QColor color, TextMode mode)
{
    return std::make_shared<Text>(std::move(content), std::move(font), color, mode);
}

NodePtr image(std::shared_ptr<const ImageSource> source)
{
    if (!source)
        return std::make_shared<RoomFiller>(std::nullopt);
    DisplayItem item;
    item.kind = DisplayItem::Kind::image;
    item.image = std::move(source);
    return std::make_shared<RoomFiller>(std::move(item));
}

NodePtr marker(QString name, NodePtr child)
{
    return std::make_shared<Marker>(std::move(name), std::move(child));
}

NodePtr scaled(NodePtr child, double factor)
{
    if (!(factor > 0) || factor >= 1)
        return child;
    return std::make_shared<Scaled>(std::move(child), factor);
}

DisplayList layoutPage(const NodePtr &root, const QSizeF &pageSize)
{
    DisplayList list;
    const QSizeF size = root->measure(pageSize);
    // The page frame: content shorter than the page starts at the top, centred across.
    const double x = (pageSize.width() - size.width()) / 2;
    root->place(QRectF(x, 0, size.width(), size.height()), list);
    return list;
}

double contentHeight(const NodePtr &root, const QSizeF &pageSize)
{
    return root->measure(pageSize).height();
}

void paint(const DisplayList &list, QPainter &painter)
{
    QFont current;
    bool hasFont = false;
    for (const DisplayItem &item : list) {
        switch (item.kind) {
        case DisplayItem::Kind::fill:
            painter.fillRect(item.rect, item.color);
            break;
        case DisplayItem::Kind::text:
            if (!hasFont || !(item.font == current)) {
                painter.setFont(item.font);
                current = item.font;
                hasFont = true;
            }
            painter.setPen(item.color);
            if (item.scale < 1) {
                painter.save();
                painter.translate(item.rect.left(), item.baseline);
                painter.scale(item.scale, item.scale);
                painter.drawText(QPointF(0, 0), item.text);
                painter.restore();
            } else {
                painter.drawText(QPointF(item.rect.left(), item.baseline), item.text);
            }
            break;
        case DisplayItem::Kind::image:
            if (item.image)
                item.image->draw(painter, item.rect);
            break;
        case DisplayItem::Kind::marker:
            break;
        }
    }
}

} // namespace Layout
