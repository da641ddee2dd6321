#include "Layout.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Layout {

// ---- images -------------------------------------------------------------------------------

ImageSource::~ImageSource() = default;

std::shared_ptr<const ImageSource> ImageSource::fromData(const QByteArray &data, int maxPixels)
{
    if (data.isEmpty())
        return nullptr;
    std::shared_ptr<ImageSource> source(new ImageSource);
    const QByteArray head = data.left(512).trimmed();
    if (head.startsWith('<') && data.contains("<svg")) {
        auto renderer = std::make_unique<QSvgRenderer>(data);
        if (renderer->isValid()) {
            source->m_size = renderer->defaultSize();
            source->m_svg = std::move(renderer);
            return source;
        }
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxPixels || size.height() > maxPixels))
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;
    if (decoded.width() > maxPixels || decoded.height() > maxPixels)
        decoded =
            decoded.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    source->m_size = size.isValid() ? size : decoded.size();
    source->m_raster = std::move(decoded);
    return source;
}

std::shared_ptr<const ImageSource> ImageSource::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromData(file.readAll());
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

class Fill final : public Node
{
public:
    explicit Fill(QColor color) : m_color(color) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        DisplayItem item;
        item.kind = DisplayItem::Kind::fill;
        item.rect = rect;
        item.color = m_color;
        out.push_back(std::move(item));
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        return {finiteOr(proposal.width(), 0), finiteOr(proposal.height(), 0)};
    }

private:
    QColor m_color;
};

class Image final : public Node
{
public:
    explicit Image(std::shared_ptr<const ImageSource> source) : m_source(std::move(source)) {}

    void place(const QRectF &rect, DisplayList &out) const override
    {
        if (!m_source)
            return;
        DisplayItem item;
        item.kind = DisplayItem::Kind::image;
        item.rect = rect;
        item.image = m_source;
        out.push_back(std::move(item));
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        return {finiteOr(proposal.width(), 0), finiteOr(proposal.height(), 0)};
    }

private:
    std::shared_ptr<const ImageSource> m_source;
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

class Text final : public Node
{
public:
    Text(QString content, QFont font, QColor color, TextMode mode)
        : m_content(cleaned(std::move(content), mode)), m_font(std::move(font)), m_color(color),
          m_mode(mode), m_metrics(metricsFor(m_font))
    {
        m_lineHeight = m_metrics.height();
        if (m_mode != TextMode::wrapped || !m_content.contains(QChar::LineSeparator))
            m_naturalWidth = m_metrics.horizontalAdvance(m_content);
        else
            m_naturalWidth = -1; // worked out by a line layout
    }

    void place(const QRectF &rect, DisplayList &out) const override
    {
        if (m_mode == TextMode::shrinkToFit) {
            if (m_naturalWidth <= rect.width() + 0.01 || m_naturalWidth <= 0) {
                emitLine(m_content, rect.left(), rect.top(), m_naturalWidth, out);
                return;
            }
            // Smaller, centred on the line's middle, the whole text within the room.
            const double scale = std::max(rect.width(), 0.0) / m_naturalWidth;
            const double top = rect.top() + m_lineHeight * (1 - scale) / 2;
            emitLine(m_content, rect.left(), top, rect.width(), out, scale);
            return;
        }
        if (m_mode == TextMode::oneLine) {
            QString shown = m_content;
            if (m_naturalWidth > rect.width() + 0.01)
                shown = m_metrics.elidedText(m_content, Qt::ElideRight, rect.width() + 0.01);
            emitLine(shown, rect.left(), rect.top(), rect.width(), out);
            return;
        }
        if (m_naturalWidth >= 0 && m_naturalWidth <= rect.width() + 0.01) {
            emitLine(m_content, rect.left(), rect.top(), m_naturalWidth, out);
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
            emitLine(line.text, rect.left() + line.x, y, line.width, out);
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
        QString text;
        double x;
        double width;
    };

    std::vector<Line> breakLines(double width) const
    {
        std::vector<Line> lines;
        QTextLayout layout(m_content, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::min(width, double(unbounded)));
            QString part = m_content.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back() == u' '))
                part.chop(1);
            lines.push_back({part, 0, std::min(line.naturalTextWidth(), width)});
        }
        layout.endLayout();
        return lines;
    }

    void emitLine(const QString &line, double x, double top, double width, DisplayList &out,
                  double scale = 1) const
    {
        if (line.isEmpty())
            return;
        DisplayItem item;
        item.kind = DisplayItem::Kind::text;
        item.rect = QRectF(x, top, width, m_lineHeight * scale);
        item.color = m_color;
        item.text = line;
        item.font = m_font;
        item.baseline = top + m_metrics.ascent() * scale;
        item.scale = scale;
        out.push_back(std::move(item));
    }

    QString m_content;
    QFont m_font;
    QColor m_color;
    TextMode m_mode;
    const QFontMetricsF &m_metrics;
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
    return std::make_shared<Fill>(color);
}

NodePtr text(QString content, QFont font, QColor color, TextMode mode)
{
    return std::make_shared<Text>(std::move(content), std::move(font), color, mode);
}

NodePtr image(std::shared_ptr<const ImageSource> source)
{
    return std::make_shared<Image>(std::move(source));
}

NodePtr marker(QString name, NodePtr child)
{
    return std::make_shared<Marker>(std::move(name), std::move(child));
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
