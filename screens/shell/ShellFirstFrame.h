#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickWindow>

// Tells the start-up benchmark when the tab shell is first on screen: with
// QUORVEL_REPORT_FIRST_FRAME set, the first frame the window shows after the shell was
// made prints "quorvel: tab shell first frame" once per process.
class ShellFirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QByteArray message() { return QByteArrayLiteral("quorvel: tab shell first frame"); }

    Q_INVOKABLE static void watch(QQuickWindow *window);
};
