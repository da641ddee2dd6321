/*
 * Keeps the window's navigation path as a list of items it parents, emitting pathChanged on every
 * change so the stack view can follow. Removal cuts the list first, then hands each removed item
 * to release, which either parks it until releaseRemovedItems or deletes it once its page has been
 * destroyed. The back check combines the stack depth with the position of the tab shell in the
 * path.
 */
#include "Coordinator.h"

#include "DestinationTable.h"

#include <QDebug>
#include <QQmlEngine>

namespace {
// Changing it emits nothing; QML reads the new value at the next pathChanged.
int swipeThreshold = 3;
} // namespace

int navigationSwipeThreshold()
{
    return swipeThreshold;
}

void setNavigationSwipeThreshold(int threshold)
{
    swipeThreshold = threshold;
}

Coordinator::Coordinator(QObject *parent) : QObject(parent) {}

Coordinator::~Coordinator() = default;

// Parented to the engine, so the engine's lifetime bounds the singleton's.
Coordinator *Coordinator::create(QQmlEngine *engine, QJSEngine *)
{
    return new Coordinator(engine);
}

QStringList Coordinator::pathIds() const
{
    QStringList ids;
    ids.reserve(m_path.size());
    for (const NavigationPathItem *item : m_path)
        ids.append(item->id());
    return ids;
}

QVariantList Coordinator::pathForQml() const
{
    QVariantList items;
    items.reserve(m_path.size());
    for (NavigationPathItem *item : m_path)
        items.append(QVariant::fromValue(item));
    return items;
}

NavigationPathItem *Coordinator::itemAt(int index) const
{
    // Out-of-range indexes, negative ones included, give null.
    return index >= 0 && index < m_path.size() ? m_path.at(index) : nullptr;
}

NavigationPathItem *Coordinator::push(const QString &id, NavigationPathItem::Builder destination)
{
    auto *item = new NavigationPathItem(id, std::move(destination), this);
    m_path.append(item);
    emit pathChanged();
    return item;
}

bool Coordinator::push(const QString &id, const QVariantMap &arguments)
{
    DestinationTable::Factory factory = DestinationTable::factory(id);
    if (!factory) {
        qWarning().noquote() << QStringLiteral("No screen is known by the id ") + id;
        return false;
    }
    // The factory and the arguments are captured by value, so the builder stays usable after this
    // call returns.
    push(id, [factory, arguments](NavigationPathItem *item) { return factory(arguments, item); });
    return true;
}

QVariantMap Coordinator::buildPage(const QString &id, QObject *owner) const
{
    const NavigationDestination built = DestinationTable::page(id, owner);
    return {{QStringLiteral("component"), built.component},
            {QStringLiteral("properties"), built.properties}};
}

void Coordinator::removeFrom(qsizetype index)
{
    // The path is cut and the signal sent before any item is released, so listeners see the new
    // path while the removed items still exist.
    const QList<NavigationPathItem *> removed = m_path.mid(index);
    m_path.resize(index);
    emit pathChanged();
    for (NavigationPathItem *item : removed)
        release(item);
}

void Coordinator::release(NavigationPathItem *item)
{
    // An item whose page is still alive always waits for that page, whatever the hold setting.
    if (!item->page() && m_holdRemovedItems)
        m_removed.append(item);
    else
        destroyAfterPage(item);
}

void Coordinator::destroyAfterPage(NavigationPathItem *item)
{
    // Destroying the page unparents and destroys its items one by one, each with its
    // bindings still alive: the view model goes only after the whole page has.
    if (QObject *page = item->page())
        connect(page, &QObject::destroyed, item, &QObject::deleteLater);
    else
        item->deleteLater();
}

void Coordinator::pop()
{
    if (m_path.isEmpty())
        return;
    removeFrom(m_path.size() - 1);
}

void Coordinator::popTo(const QString &id)
{
    for (qsizetype i = 0; i < m_path.size(); ++i) {
        if (m_path.at(i)->id() == id) {
            // When the match is already the top screen, nothing is removed and no signal is sent.
            if (i + 1 < m_path.size())
                removeFrom(i + 1);
            return;
        }
    }
}

bool Coordinator::canGoBack() const
{
    // The stack holds the splash screen beneath the path.
    const qsizetype stackSize = m_path.size() + 1;
    // With the threshold at 2 and a path of TabBarView then a detail screen, the stack is 3 and
    // the tab shell sits at index 0, below the last index 1, so back is allowed. With TabBarView
    // alone the stack is 2 and back is refused.
    if (stackSize <= navigationSwipeThreshold())
        return false;
    for (qsizetype i = 0; i < m_path.size(); ++i) {
        if (m_path.at(i)->id() == tabBarViewId())
            return i < m_path.size() - 1;
    }
    return true;
}

bool Coordinator::goBack()
{
    if (!canGoBack())
        return false;
    pop();
    return true;
}

void Coordinator::setHoldRemovedItems(bool hold)
{
    if (hold == m_holdRemovedItems)
        return;
    m_holdRemovedItems = hold;
    // Turning the hold off releases everything parked while it was on.
    if (!hold)
        releaseRemovedItems();
    emit holdRemovedItemsChanged();
}

void Coordinator::releaseRemovedItems()
{
    // The list is emptied before any item is handled, so nothing is released twice.
    const QList<NavigationPathItem *> removed = std::exchange(m_removed, {});
    for (NavigationPathItem *item : removed)
        destroyAfterPage(item);
}
