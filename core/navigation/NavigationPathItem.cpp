/*
 * Implements a navigation path item that builds its screen on demand through the stored builder
 * and tracks the page the window shows for it.
 */
#include "NavigationPathItem.h"

NavigationPathItem::NavigationPathItem(const QString &id, Builder destination, QObject *parent)
    : QObject(parent), m_id(id), m_destination(std::move(destination))
{}

NavigationDestination NavigationPathItem::destination()
{
    // With no builder the destination stays empty, so build() gives an empty component URL and no
    // properties.
    if (!m_destination)
        return {};
    return m_destination(this);
}

QVariantMap NavigationPathItem::build()
{
    const NavigationDestination built = destination();
    return {{QStringLiteral("component"), built.component},
            {QStringLiteral("properties"), built.properties}};
}

void NavigationPathItem::setPage(QObject *page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}
