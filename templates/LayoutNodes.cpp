// The layout nodes (stacks, frames, paddings, fills and their factories), the page's layout
// into a display list and the painting of that list.
#include "Layout.h"

#include <QPainter>

#include <algorithm>

namespace Layout {

// Memoises up to cacheSize proposals in a ring. A repeated proposal returns the stored size
// without calling computeSize, so a stack's repeated probes of the same child cost nothing.
QSizeF Node::measure(const QSizeF &proposal) const
{
    for (int i = 0; i < m_cacheCount; ++i) {
        if (m_cache[i].proposal == proposal)
            return m_cache[i].size;
    }
    const QSizeF size = computeSize(proposal);
    // Writes over the oldest entry once the ring is full: the seventh distinct proposal lands in
    // slot 0 again and evicts the first.
    m_cache[m_cacheNext] = {proposal, size};
    m_cacheNext = (m_cacheNext + 1) % cacheSize;
    m_cacheCount = std::min(m_cacheCount + 1, cacheSize);
    return size;
}

// Walks the ring from the newest entry back and returns the latest bounded proposal that produced
// `size`. Proposals with an unbounded side are skipped, because handing them on to children would
// make them lay out as if unbounded. When no entry matches, the size itself serves as the
// proposal.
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

// Any length at or above `unbounded` counts as no real length, and `fallback` is used instead.
double finiteOr(double value, double fallback)
{
    return value >= unbounded ? fallback : value;
}

// The result is negative when `size` exceeds `room`, so the child overhangs: room 100, size 140,
// centred gives -20, 20 points past each side.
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

// Null children are dropped here, so a left-out conditional child adds neither a size nor a
// spacing gap.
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
        // Two passes. Non-spacers are sized first, least flexible first, each offered an equal
        // share of what is left. Spacers then split the leftover evenly on top of their minimum
        // lengths.
        const size_t count = m_children.size();
        std::vector<QSizeF> sizes(count);
        if (count == 0)
            return sizes;
        const double acrossOffer = across(proposal);
        // Spacing is taken off up front: three children, spacing 10 and a 200 offer leave 180 to
        // share.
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
            // Probing at unbounded and at zero gives how far a child can grow along the axis.
            // These probes also fill the child's cache for later.
            const double most = along(m_children[i]->measure(make(unbounded, acrossOffer)));
            const double least = along(m_children[i]->measure(make(0, acrossOffer)));
            flexibility[i] = most - least;
        }
        // stable_sort keeps children with equal flexibility in their written order, so the first
        // of them gets its share first.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return flexibility[a] < flexibility[b]; });
        // Along an unbounded axis each child is offered unbounded, and the spacers get only their
        // minimum lengths.
        const bool bounded = along(proposal) < unbounded;
        size_t left = order.size();
        for (size_t i : order) {
            // Example with 180 left: a fill and a child that takes 20, both with flexibility 0.
            // The fill is offered 90 and takes 90. The other child is offered 90 and takes 20. The
            // max(0, ...) keeps offers from going negative once the room is overspent.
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
                    // A spacer takes zero across the axis, so it never widens the stack.
                    sizes[i] = make(length, 0);
                }
            }
        }
        return sizes;
    }

    // The stack's size is the sum along the axis, spacing included, and the widest child across
    // it.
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
        // Allocating again under the proposal the stack was measured with reproduces the sizes it
        // reported. Allocating under the rectangle it took could hand the room out differently.
        const std::vector<QSizeF> sizes = allocate(proposalFor(rect.size()));
        double y = rect.top();
        for (size_t i = 0; i < m_children.size(); ++i) {
            const QSizeF &size = sizes[i];
            if (!m_children[i]->isSpacer()) {
                const double x =
                    rect.left() + alignedOffset(m_alignment, rect.width(), size.width());
                m_children[i]->place(QRectF(x, y, size.width(), size.height()), out);
            }
            // Spacers draw nothing but still advance y by their length and the spacing.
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
        // Each child is aligned within a row as tall as the tallest child, and the row within the
        // rectangle. Example: rect 50, row 30, child 10, centred gives 10 + 10 = 20.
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
        // Every child gets the same proposal and is aligned on its own within the whole rectangle.
        // Later children are appended later, so they draw over earlier ones.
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
    // The union of the children's sizes on each side; an empty ZStack takes (0, 0).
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
    // Outside a stack a spacer is a square of its minimum length. Inside one, allocate() sets its
    // length itself and never uses this size.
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
        // The child is measured as in computeSize, then aligned in the rectangle. A child wider
        // than a proposedWidth frame gets a negative offset and overhangs.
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

    // With both sides fixed the child is not measured at all.
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        if (m_sizing.width && m_sizing.height)
            return {*m_sizing.width, *m_sizing.height};
        const QSizeF child = m_child->measure(childProposal(proposal));
        double width = child.width();
        // Precedence on width: a fixed width, then proposedWidth (only when the offer is bounded),
        // then fillWidth. fillWidth under an unbounded offer gives `unbounded`, which is what
        // marks a filling frame as flexible to a stack.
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
        // minHeight applies last, so it also raises a fixed height that is smaller.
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
        // The child is placed in the rectangle shrunk by the insets.
        m_child->place(rect.marginsRemoved(m_insets), out);
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        const double horizontal = m_insets.left() + m_insets.right();
        const double vertical = m_insets.top() + m_insets.bottom();
        // Inner room is clamped at zero. The insets are still added back, so insets larger than
        // the offer make the padding larger than offered.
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

    // The fill is appended before the child's items, so the child draws over it. It covers the
    // whole rectangle given, not just the child's size.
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
        // The stored item is a template: only its rectangle is set at placing time.
        DisplayItem item = *m_item;
        item.rect = rect;
        out.push_back(std::move(item));
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        // Under an unbounded offer the node takes 0, just as under a zero offer. A stack therefore
        // sees a filler's flexibility as 0 and sizes it among the first.
        return {finiteOr(proposal.width(), 0), finiteOr(proposal.height(), 0)};
    }

private:
    std::optional<DisplayItem> m_item;
};

class Marker final : public Node
{
public:
    Marker(QString name, NodePtr child) : m_name(std::move(name)), m_child(std::move(child)) {}

    // The marker item precedes the child's items and records the same rectangle.
    void place(const QRectF &rect, DisplayList &out) const override
    {
        DisplayItem item;
        item.kind = DisplayItem::Kind::marker;
        item.rect = rect;
        item.text = m_name;
        out.push_back(std::move(item));
        m_child->place(rect, out);
    }
    // Forwarded so that a stack still treats a marked spacer as a spacer.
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
        // The child is laid out at the origin into its own list. Each item is then scaled about
        // the origin and moved to the rectangle's corner. Factor 0.5 in a rect at (100, 50) maps
        // an item at (20, 10, 40, 16) to (110, 55, 20, 8).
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
                // Scales multiply, so a 0.5 text inside another 0.5 node is drawn at 0.25.
                item.scale *= f;
            }
            out.push_back(std::move(item));
        }
    }

protected:
    QSizeF computeSize(const QSizeF &proposal) const override
    {
        // Example: offered width 200 at factor 0.5, the child is offered 400. If it takes 300, the
        // node reports 150.
        return m_child->measure(enlarged(proposal)) * m_factor;
    }

private:
    QSizeF enlarged(const QSizeF &proposal) const
    {
        // An unbounded side stays as it is rather than growing past `unbounded`.
        auto grow = [&](double length) { return length >= unbounded ? length : length / m_factor; };
        return {grow(proposal.width()), grow(proposal.height())};
    }

    NodePtr m_child;
    double m_factor;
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

NodePtr image(std::shared_ptr<const ImageSource> source)
{
    // Without a source the node still takes its room but draws nothing.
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
    // `!(factor > 0)` also catches NaN, so NaN, zero, negative and factors of 1 or more all return
    // the child unwrapped.
    if (!(factor > 0) || factor >= 1)
        return child;
    return std::make_shared<Scaled>(std::move(child), factor);
}

DisplayList layoutPage(const NodePtr &root, const QSizeF &pageSize)
{
    DisplayList list;
    // Placing the root with its measured size lets proposalFor() recover pageSize as the proposal
    // its children are laid out under.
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
    // The font is set only when it differs from the last one set. The pen is set for each text.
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
            // Shrunk text is drawn in a coordinate system with its origin at the baseline start,
            // so the glyphs shrink towards that point. save/restore keeps the transform from
            // reaching later items.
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
