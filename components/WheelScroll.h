#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QWheelEvent;

// The desktop mouse wheel on a scrolling view (a Flickable, ListView, ScrollView's
// flickable): each notch of the wheel moves the content by the desktop's wheel lines
// (three by default) of `lineHeight` each, at once, within the content's bounds. Set on
// the view as an attached property:
//
//     ListView { WheelScroll.enabled: true }
//
// Trackpads and wheels that report pixels keep the view's own scrolling, as does a wheel
// turned with a modifier held (a view may zoom then).
class WheelScroll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Set WheelScroll.enabled on a scrolling view")
    QML_ATTACHED(WheelScroll)

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // The height of one line of text on the screens, in pixels.
    static constexpr qreal lineHeight = 20;

    explicit WheelScroll(QObject *view = nullptr);
    static WheelScroll *qmlAttachedProperties(QObject *view);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The distance, in pixels, a wheel turned by the angle moves the content (positive is
    // down the content); the angle is in eighths of a degree, 120 to a notch.
    static qreal distanceFor(int angleDeltaY);
    // The content position of a scrolling view nearest to `contentY` that its content
    // allows: from the top of its content (less its top margin) to where the end of its
    // content (and bottom margin) meets the view's bottom edge.
    static qreal boundedContentY(const QQuickItem *view, qreal contentY);

signals:
    void enabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool scroll(QQuickItem *view, const QWheelEvent &wheel);

    bool m_enabled = false;
    QPointer<QQuickItem> m_view;
};
