#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quorvel"));
    InvoiceDataBaseService::shared()->fetchInvoices();
    QQuickWindow window;
    window.setTitle(QStringLiteral("Quorvel"));
    window.resize(390, 844);
    window.show();
    return app.exec();
}
