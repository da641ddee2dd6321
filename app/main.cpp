#include "QuorvelApp.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QuorvelApp::describe();
    QGuiApplication application(argc, argv);
    QuorvelApp app(application);
    return app.exec();
}
