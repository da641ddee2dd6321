#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class NavigationPathItem;

// What a pushed screen is made of: its QML component and the initial properties it gets
// (among them the view model its builder created).
struct NavigationDestination
{
    QUrl component;
    QVariantMap properties;
};

// One pushed screen of the navigation path: the id (the screen's type name, which pop-to
// looks for), a shown flag, and the builder of the screen. Objects the builder creates for
// the screen (its view model) are children of the item, so they live while the screen is
// on the path. Two items are equal when their ids are.
class NavigationPathItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Path items are made by the Coordinator")

    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(bool isShown READ isShown CONSTANT)
    // The page the window shows for the item. Once the item leaves the path it is destroyed
    // only after this page is, so that no binding of the page sees its view model go.
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY pageChanged)

public:
    using Builder = std::function<NavigationDestination(NavigationPathItem *item)>;

    NavigationPathItem(const QString &id, Builder destination, QObject *parent = nullptr);

    QString id() const { return m_id; }
    bool isShown() const { return m_isShown; }
    QObject *page() const { return m_page; }
    void setPage(QObject *page);

    // Calls the builder anew.
    NavigationDestination destination();
    // The same for the stack view: {component: url, properties: {...}}.
    Q_INVOKABLE QVariantMap build();

    friend bool operator==(const NavigationPathItem &a, const NavigationPathItem &b)
    {
        return a.m_id == b.m_id;
    }

signals:
    void pageChanged();

private:
    QString m_id;
    bool m_isShown = true;
    Builder m_destination;
    QPointer<QObject> m_page;
};

inline size_t qHash(const NavigationPathItem &item, size_t seed = 0)
{
    return qHash(item.id(), seed);
}
