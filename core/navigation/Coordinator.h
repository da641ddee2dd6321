#pragma once

#include "NavigationPathItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How deep the stack (the splash screen included) must be before the back gesture may pop:
// it may when the stack holds more screens than this. The splash routing sets it (2 when it
// opens the tab shell directly, 3 for the onboarding); it starts at 3.
int navigationSwipeThreshold();
void setNavigationSwipeThreshold(int threshold);

// The one navigation path of the window. Push appends a screen, pop removes the top one,
// pop-to removes everything above the first screen with an id; the window's stack view
// follows the path and never pops on its own. In QML: the Coordinator singleton.
class Coordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString tabBarViewId READ tabBarViewIdText CONSTANT)
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
    Q_PROPERTY(QStringList pathIds READ pathIds NOTIFY pathChanged)
    Q_PROPERTY(QVariantList path READ pathForQml NOTIFY pathChanged)
    Q_PROPERTY(int navigationSwipeThreshold READ swipeThreshold NOTIFY pathChanged)
    Q_PROPERTY(bool holdRemovedItems READ holdRemovedItems WRITE setHoldRemovedItems NOTIFY
                   holdRemovedItemsChanged)

public:
    // The id of the tab shell, to which screens return with popTo().
    static QString tabBarViewId() { return QStringLiteral("TabBarView"); }
    QString tabBarViewIdText() const { return tabBarViewId(); }

    explicit Coordinator(QObject *parent = nullptr);
    ~Coordinator() override;
    static Coordinator *create(QQmlEngine *engine, QJSEngine *);

    const QList<NavigationPathItem *> &path() const { return m_path; }
    int depth() const { return int(m_path.size()); }
    QStringList pathIds() const;
    QVariantList pathForQml() const;
    Q_INVOKABLE NavigationPathItem *itemAt(int index) const;
    int swipeThreshold() const { return navigationSwipeThreshold(); }

    // Pushes a screen built by the caller's builder.
    NavigationPathItem *push(const QString &id, NavigationPathItem::Builder destination);
    // Pushes the screen the destination table builds for the id from the arguments; an id
    // the table does not know pushes nothing and returns false.
    Q_INVOKABLE bool push(const QString &id, const QVariantMap &arguments = {});
    // Builds a page hosted inside a screen (see DestinationTable::page):
    // {component: url, properties: {...}}; what it creates lives as long as the owner.
    Q_INVOKABLE QVariantMap buildPage(const QString &id, QObject *owner) const;
    // Removes the top screen; on an empty path it does nothing.
    Q_INVOKABLE void pop();
    // Removes every screen above the first one with the id; nothing when there is none.
    Q_INVOKABLE void popTo(const QString &id);

    // Whether the back gesture (here the mouse Back button and Alt+Left) may pop the top
    // screen: the stack must be deeper than the swipe threshold, and the back action never
    // leaves the tab shell, so nothing at or beneath the first tab shell is uncovered by it.
    Q_INVOKABLE bool canGoBack() const;
    // Pops the top screen when canGoBack(); returns whether it did.
    Q_INVOKABLE bool goBack();

    // A removed item whose page is still shown is destroyed (with its view model) only once
    // the page is gone: the stack view animates the page away and destroys it later, and
    // its bindings read the view model until then. Removed items without a page are
    // destroyed at once, or, with this set, wait for releaseRemovedItems().
    bool holdRemovedItems() const { return m_holdRemovedItems; }
    void setHoldRemovedItems(bool hold);
    Q_INVOKABLE void releaseRemovedItems();

signals:
    void pathChanged();
    void holdRemovedItemsChanged();

private:
    void removeFrom(qsizetype index);
    void release(NavigationPathItem *item);
    void destroyAfterPage(NavigationPathItem *item);

    QList<NavigationPathItem *> m_path;
    QList<NavigationPathItem *> m_removed;
    bool m_holdRemovedItems = false;
};
