// Qt's floor for the start-up benchmark: the least a Qt Quick program does to show a
// window, a QML window of the application's size with one text on it. It prints the same
// marker as the application when its first frame is on screen.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 390; height: 844; visible: true; color: \"white\"\n"
                    "    Text { anchors.centerIn: parent; text: \"Bare\" } }\n");
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fprintf(stderr, "quorvel: first frame\n");
            std::fflush(stderr);
        },
        Qt::SingleShotConnection);
    return application.exec();
}
