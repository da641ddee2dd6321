#include "ModalOverlays.h"

#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QShortcut>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

namespace {

QHash<const QWindow *, QPointer<ModalOverlays>> &watchers()
{
    static QHash<const QWindow *, QPointer<ModalOverlays>> byWindow;
    return byWindow;
}

// The item a left press at the scene point goes to: the topmost item shown and enabled under
// it that takes presses (itself or by a pointer handler, which makes its item take every
// button). A clipping item hides what lies outside it.
QQuickItem *itemTakingPress(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *found = itemTakingPress(*child, scenePoint))
            return found;
    }
    return inside && (item->acceptedMouseButtons() & Qt::LeftButton) ? item : nullptr;
}

} // namespace

ModalOverlays::ModalOverlays(QObject *parent) : QObject(parent) {}

ModalOverlays::~ModalOverlays()
{
    if (m_window && watchers().value(m_window) == this)
        watchers().remove(m_window);
}

ModalOverlays *ModalOverlays::ofWindow(const QWindow *window)
{
    return watchers().value(window);
}

void ModalOverlays::add(QObject *overlay)
{
    if (!overlay)
        return;
    drop(overlay);
    m_overlays.append(overlay);
    overlayChanged();
    connect(overlay, &QObject::destroyed, this, &ModalOverlays::remove, Qt::UniqueConnection);
    // An overlay starting to go uncovers what is under it.
    const QMetaObject *meta = overlay->metaObject();
    if (const int going = meta->indexOfProperty("isGoing"); going >= 0) {
        const QMetaProperty property = meta->property(going);
        if (property.hasNotifySignal())
            connect(overlay, property.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("overlayChanged()")),
                    Qt::UniqueConnection);
    }
    emit countChanged();
}

void ModalOverlays::remove(QObject *overlay)
{
    const qsizetype before = m_overlays.size();
    drop(overlay);
    if (m_overlays.size() != before) {
        ++m_closings;
        overlayChanged();
        emit countChanged();
    }
}

void ModalOverlays::drop(QObject *overlay)
{
    // A destroyed overlay has left a null pointer behind; it goes with the next change.
    m_overlays.removeIf(
        [overlay](const QPointer<QObject> &at) { return at.isNull() || at.data() == overlay; });
}

void ModalOverlays::watchWindow(QObject *window)
{
    auto *w = qobject_cast<QWindow *>(window);
    if (m_window == w)
        return;
    if (m_window && watchers().value(m_window) == this)
        watchers().remove(m_window);
    m_window = w;
    if (m_window) {
        watchers().insert(m_window, this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    watchBackKeys();
}

void ModalOverlays::watchBackKeys()
{
    delete m_backKeys;
    if (!m_window)
        return;
    // The platform's Back (Alt+Left; Backspace too where that is the platform's) and the
    // keyboard's Back key; a focused text field takes its own editing keys first.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Back);
    keys.append(QKeySequence(Qt::Key_Back));
    m_backKeys = new QShortcut(m_window);
    m_backKeys->setKeys(keys);
    connect(m_backKeys, &QShortcut::activated, this, &ModalOverlays::desktopBack);
}

void ModalOverlays::desktopBack()
{
    drop(nullptr);
    if (QObject *overlay = top()) {
        backToOverlay(overlay);
        return;
    }
    emit backRequested();
}

void ModalOverlays::backToOverlay(QObject *overlay)
{
    // The overlay decides: a menu, sheet, picker or the calendar goes as on Escape, an alert
    // waits for its answer; the screen stays either way.
    const QMetaObject *meta = overlay->metaObject();
    if (meta->indexOfMethod("backPressed()") >= 0)
        QMetaObject::invokeMethod(overlay, "backPressed");
    else if (meta->indexOfMethod("escapePressed()") >= 0)
        QMetaObject::invokeMethod(overlay, "escapePressed");
}

ModalOverlays::UnderPointer ModalOverlays::underPointer(const QPointF &scenePoint) const
{
    UnderPointer under;
    under.overlayChanges = m_overlayChanges;
    auto *window = qobject_cast<QQuickWindow *>(m_window.data());
    if (!window)
        return under;
    under.item = itemTakingPress(window->contentItem(), scenePoint);
    if (!under.item)
        return under;
    // Where it lies, its own and its parents' positions added up: a row that moved, a view
    // that scrolled; not a button scaled down while pressed.
    for (QQuickItem *at = under.item; at; at = at->parentItem()) {
        under.position += at->position();
        if (at == under.item)
            continue;
        if (at->inherits("QQuickStackView"))
            under.views.append(qMakePair(QPointer<QQuickItem>(at), at->property("currentItem")));
        else if (at->inherits("QQuickItemView"))
            under.views.append(qMakePair(QPointer<QQuickItem>(at), at->property("count")));
    }
    return under;
}

bool ModalOverlays::sameAsAtBurstStart(const UnderPointer &now) const
{
    const UnderPointer &start = m_burstStart;
    if (!now.item || now.item != start.item || now.position != start.position ||
        now.overlayChanges != start.overlayChanges || now.views.size() != start.views.size())
        return false;
    for (qsizetype i = 0; i < now.views.size(); ++i) {
        if (!now.views.at(i).first || now.views.at(i) != start.views.at(i))
            return false;
    }
    return true;
}

bool ModalOverlays::continuesBurst(const QMouseEvent *press) const
{
    if (m_lastPressTime == 0)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const quint64 since = press->timestamp() - m_lastPressTime;
    const QPointF moved = press->scenePosition() - m_lastPressPosition;
    return press->timestamp() >= m_lastPressTime &&
           since < quint64(hints->mouseDoubleClickInterval()) &&
           moved.manhattanLength() <= hints->mouseDoubleClickDistance();
}

bool ModalOverlays::isComing(QObject *overlay) const
{
    return overlay && overlay->property("isComing").toBool();
}

bool ModalOverlays::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::BackButton)
            break;
        if (event->type() == QEvent::MouseButtonRelease) {
            const bool swallowed = m_swallowing;
            m_swallowing = false;
            return swallowed;
        }
        if (event->type() == QEvent::MouseButtonDblClick)
            return m_swallowing;
        if (mouse->button() != Qt::LeftButton)
            return false;
        drop(nullptr);
        const bool later = continuesBurst(mouse);
        m_lastPressTime = mouse->timestamp();
        m_lastPressPosition = mouse->scenePosition();
        const UnderPointer now = underPointer(mouse->scenePosition());
        if (!later) {
            m_burstStart = now;
            m_burstEnded = false;
        } else if (!m_burstEnded && !sameAsAtBurstStart(now)) {
            m_burstEnded = true;
        }
        m_swallowing = m_burstEnded || isComing(top());
        return m_swallowing;
    }
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
            return false;
        // The press goes to no item or popup: nothing closes on it.
        m_backPressed = true;
        m_pressFoundOverlay = count() > 0;
        m_closingsAtPress = m_closings;
        return true;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
            return false;
        if (!m_backPressed)
            return true;
        m_backPressed = false;
        drop(nullptr);
        if (m_pressFoundOverlay || m_closings != m_closingsAtPress) {
            // The click was for the overlay that was up at its press, or that went during it.
            if (m_pressFoundOverlay && m_closings == m_closingsAtPress && top())
                backToOverlay(top());
            return true;
        }
        emit backRequested();
        return true;
    }
    default:
        return false;
    }
}
