#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Scrolls an item into view when it (or a child) gets active focus: every enclosing Flickable
// moves just far enough to show the whole item above what covers the view's bottom (a panel,
// the on-screen keyboard).
//
//     CustomTextField { FocusReveal.enabled: true }
//     Flickable { FocusReveal.bottomInset: panel.height }
class FocusReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Set FocusReveal.enabled on a field")
    QML_ATTACHED(FocusReveal)

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)

public:
    // Room kept between the item and the edges of the view's shown part.
    static constexpr qreal margin = 12;

    explicit FocusReveal(QObject *item = nullptr);
    static FocusReveal *qmlAttachedProperties(QObject *item);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);

    // Scrolls the views holding the item, innermost first, until it shows whole.
    static void reveal(QQuickItem *item);

signals:
    void enabledChanged();
    void bottomInsetChanged();

private:
    void watchWindow(QQuickWindow *window);
    void focusMoved();
    void revealIfFocused();
    bool holdsFocus() const;

    bool m_enabled = false;
    bool m_hadFocus = false;
    qreal m_bottomInset = 0;
    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_keyboardConnection;
};
