/*
 * Prints a marker line to standard error on the window's first frame swap, once per process and
 * only while the environment variable is set.
 */
#include "ShellFirstFrame.h"

#include <QQuickWindow>

#include <cstdio>

void ShellFirstFrame::watch(QQuickWindow *window)
{
    static bool watched = false;
    if (!window || watched || !qEnvironmentVariableIsSet("QUORVEL_REPORT_FIRST_FRAME"))
        return;
    watched = true;
    // The connection lives on the heap so the lambda can disconnect itself; the disconnect comes
    // first, so later frames print nothing.
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection] {
        QObject::disconnect(*connection);
        delete connection;
        std::fprintf(stderr, "%s\n", message().constData());
        std::fflush(stderr);
    });
}
