/*
 * Replaces a view's wheel handling with fixed line steps. While enabled, the attached object
 * filters wheel events on its view, turns the notch angle into a distance, clamps the result to
 * the content's bounds and sets contentY directly. Events it declines pass on untouched.
 */
#include "WheelScroll.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

// A target that is not a QQuickItem leaves m_view null, and enabling then installs no filter.
WheelScroll::WheelScroll(QObject *view) : QObject(view), m_view(qobject_cast<QQuickItem *>(view)) {}

WheelScroll *WheelScroll::qmlAttachedProperties(QObject *view)
{
    return new WheelScroll(view);
}

void WheelScroll::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_view) {
        if (enabled)
            m_view->installEventFilter(this);
        else
            m_view->removeEventFilter(this);
    }
    emit enabledChanged();
}

qreal WheelScroll::distanceFor(int angleDeltaY)
{
    // A style hint below one still scrolls one line. One notch up (+120) with three lines gives -1
    // × 3 × 20 = -60, moving the content 60 pixels toward its top.
    const int lines = std::max(1, QGuiApplication::styleHints()->wheelScrollLines());
    return -qreal(angleDeltaY) / 120 * lines * lineHeight;
}

qreal WheelScroll::boundedContentY(const QQuickItem *view, qreal contentY)
{
    // Reads Flickable's properties by name; on an item without them each reads as zero. With
    // originY 0, no margins, contentHeight 1000 and a view 400 high, contentY is clamped to
    // 0..600. Content shorter than the view makes bottom equal to top.
    const qreal top = view->property("originY").toReal() - view->property("topMargin").toReal();
    const qreal bottom = std::max(
        top, view->property("originY").toReal() + view->property("contentHeight").toReal() +
                 view->property("bottomMargin").toReal() - view->height());
    return std::clamp(contentY, top, bottom);
}

bool WheelScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_view)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!scroll(m_view, *wheel))
        return false;
    wheel->accept();
    return true;
}

bool WheelScroll::scroll(QQuickItem *view, const QWheelEvent &wheel)
{
    // Pixel deltas come from trackpads and precise wheels; a view with interactive turned off is
    // not scrolled either.
    if (!wheel.pixelDelta().isNull() || wheel.angleDelta().y() == 0 ||
        wheel.modifiers() != Qt::NoModifier || !view->property("interactive").toBool())
        return false;
    const qreal contentY = view->property("contentY").toReal();
    // Both positions get one added before the qFuzzyCompare below, which keeps the test meaningful
    // when they are near zero.
    const qreal target = boundedContentY(view, contentY + distanceFor(wheel.angleDelta().y()));
    // At its end the view leaves the wheel to what lies under it.
    if (qFuzzyCompare(target + 1, contentY + 1))
        return false;
    view->setProperty("contentY", target);
    return true;
}
