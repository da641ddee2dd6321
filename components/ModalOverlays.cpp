#include "ModalOverlays.h"

#include <QGuiApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWindow>
#include <QtQml/qqml.h>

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

// Whether the later presses of a burst are the item's own: it takes text (a double-click
// selects a word), it says it counts clicks, or it is a control of Qt's own QML rather than
// the app's (the Quick file dialog opens a folder on a double-click). Every other item, the
// app's buttons first of all, is a command: it acts on the burst's first press only.
bool takesRepeatedClicks(const QQuickItem *item)
{
    if (item->flags() & QQuickItem::ItemAcceptsInputMethod)
        return true;
    if (item->property("countsClicks").toBool())
        return true;
    const QQmlContext *context = qmlContext(item);
    if (!context)
        return false;
    const QUrl declaredIn = context->baseUrl();
    static const QString qtImports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/';
    return declaredIn.toString().startsWith(QLatin1String("qrc:/qt-project.org/")) ||
           (declaredIn.isLocalFile() && declaredIn.toLocalFile().startsWith(qtImports));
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
    connect(overlay, &QObject::destroyed, this, &ModalOverlays::remove, Qt::UniqueConnection);
    emit countChanged();
}

void ModalOverlays::remove(QObject *overlay)
{
    const qsizetype before = m_overlays.size();
    drop(overlay);
    if (m_overlays.size() != before) {
        ++m_closings;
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

QQuickItem *ModalOverlays::receiverAt(const QPointF &scenePoint) const
{
    auto *window = qobject_cast<QQuickWindow *>(m_window.data());
    return window ? itemTakingPress(window->contentItem(), scenePoint) : nullptr;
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
        QQuickItem *receiver = receiverAt(mouse->scenePosition());
        if (!later) {
            m_burstStart = receiver;
            m_burstEnded = false;
        } else if (!m_burstEnded &&
                   (!receiver || receiver != m_burstStart || !takesRepeatedClicks(receiver))) {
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
