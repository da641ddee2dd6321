#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The overlays that are up over the window (alerts, sheets, menus, pickers, the calendar,
// the crop view), in the order they came up. The desktop Back does nothing while one is
// up; the newest one has the keyboard. An overlay adds itself when it shows and removes
// itself when it goes (or is destroyed).
class ModalOverlays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QObject *top READ top NOTIFY countChanged)

public:
    explicit ModalOverlays(QObject *parent = nullptr);

    int count() const { return int(m_overlays.size()); }
    QObject *top() const { return m_overlays.isEmpty() ? nullptr : m_overlays.last().data(); }

    // An overlay already up moves to the top.
    Q_INVOKABLE void add(QObject *overlay);

public slots:
    void remove(QObject *overlay);

signals:
    void countChanged();

private:
    void drop(QObject *overlay);

    QList<QPointer<QObject>> m_overlays;
};
