/*
 * Ties the window's life to the store and the document lists. attach() follows the application's
 * state changes and its quitting, starts one read of the lists, and runs the activation at once
 * when the application is already active. Every activation after that reads the lists again.
 * Stepping out of the active state, and quitting, both run the save operation, which by default is
 * the store's saveContext().
 */
#include "SceneDelegate.h"

#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "StoreError.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

SceneDelegate::SceneDelegate(QObject *parent)
    : SceneDelegate(CoreDataManager::shared(), InvoiceDataBaseService::shared(), parent)
{}

SceneDelegate::SceneDelegate(CoreDataManager *coreDataManager,
                             InvoiceDataBaseService *dataBaseService, QObject *parent)
    : QObject(parent), m_coreDataManager(coreDataManager), m_dataBaseService(dataBaseService),
      m_save([coreDataManager] { coreDataManager->saveContext(); })
{}

void SceneDelegate::attach(QGuiApplication *application)
{
    connect(application, &QGuiApplication::applicationStateChanged, this,
            &SceneDelegate::applicationStateChanged);
    connect(application, &QCoreApplication::aboutToQuit, this,
            &SceneDelegate::sceneDidEnterBackground);
    // Set before the activation below, so that the first sceneDidBecomeActive() skips its read and
    // the lists are read once rather than twice.
    m_firstActivationIsRead = true;
    readLists();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        applicationStateChanged(Qt::ApplicationActive);
}

void SceneDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        m_wasActive = true;
        sceneDidBecomeActive();
        return;
    }
    // A change between two non-active states saves nothing; only the step out of the active state
    // does.
    if (!m_wasActive)
        return;
    // Leaving the active state: the desktop's counterpart of going to the background.
    m_wasActive = false;
    sceneWillResignActive();
    sceneDidEnterBackground();
}

void SceneDelegate::sceneDidBecomeActive()
{
    if (m_firstActivationIsRead) {
        m_firstActivationIsRead = false;
        return;
    }
    readLists();
}

void SceneDelegate::readLists()
{
    QPointer<InvoiceDataBaseService> service(m_dataBaseService);
    // Queued to the next turn of the event loop; the QPointer skips the fetch if the service has
    // been destroyed by then.
    QTimer::singleShot(0, this, [service] {
        if (service)
            service->fetchInvoices();
    });
}

void SceneDelegate::sceneDidEnterBackground()
{
    // Only StoreError is caught here; any other exception leaves this slot.
    try {
        m_save();
        qInfo().noquote() << QStringLiteral("Saved context successfully.");
    } catch (const StoreError &error) {
        qInfo().noquote() << QStringLiteral("Failed save context, with error: ") +
                                 error.localizedDescription();
    }
}

void SceneDelegate::sceneWillResignActive() {}
