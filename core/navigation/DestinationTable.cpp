/*
 * Holds two id-keyed registries of factories, one for pushed screens and one for hosted pages.
 * Each is a function-local static hash created on first use, so registrations made at any time
 * during start-up find it ready.
 */
#include "DestinationTable.h"

#include <QDebug>
#include <QHash>

namespace {

QHash<QString, DestinationTable::Factory> &factories()
{
    static QHash<QString, DestinationTable::Factory> table;
    return table;
}

} // namespace

QStringList DestinationTable::ids()
{
    QStringList ids = factories().keys();
    ids.sort();
    return ids;
}

DestinationTable::Factory DestinationTable::factory(const QString &id)
{
    // An unknown id yields an empty std::function, which Coordinator::push tests for.
    return factories().value(id);
}

void DestinationTable::registerDestination(const QString &id, Factory factory)
{
    // Registering an id again replaces its earlier factory.
    if (factory)
        factories().insert(id, std::move(factory));
    else
        factories().remove(id);
}

namespace {
QHash<QString, DestinationTable::PageFactory> &pageFactories()
{
    static QHash<QString, DestinationTable::PageFactory> table;
    return table;
}
} // namespace

QStringList DestinationTable::pageIds()
{
    QStringList ids = pageFactories().keys();
    ids.sort();
    return ids;
}

void DestinationTable::registerPage(const QString &id, PageFactory factory)
{
    // An empty factory is stored as it is, and page() then treats that id as unknown.
    pageFactories().insert(id, std::move(factory));
}

NavigationDestination DestinationTable::page(const QString &id, QObject *owner)
{
    if (const PageFactory factory = pageFactories().value(id))
        return factory(owner);
    qWarning().noquote() << QStringLiteral("No page is known by the id ") + id;
    return {};
}
