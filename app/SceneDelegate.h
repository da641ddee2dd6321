#pragma once

#include <QObject>

#include <functional>

class CoreDataManager;
class InvoiceDataBaseService;
class QGuiApplication;

// The window's life: each time the application becomes active the document lists are
// reloaded from the store; when it stops being active, and when it quits, the store is
// saved.
class SceneDelegate : public QObject
{
    Q_OBJECT

public:
    // Over the process-wide store and document lists (taking them opens the store).
    explicit SceneDelegate(QObject *parent = nullptr);
    SceneDelegate(CoreDataManager *coreDataManager, InvoiceDataBaseService *dataBaseService,
                  QObject *parent = nullptr);

    CoreDataManager *coreDataManager() const { return m_coreDataManager; }
    InvoiceDataBaseService *dataBaseService() const { return m_dataBaseService; }

    // Replaces the save that leaving the active state runs (CoreDataManager::saveContext());
    // a save throws StoreError when it fails.
    void setSaveOperation(std::function<void()> save) { m_save = std::move(save); }

    // Follows the application's state changes and its quitting.
    void attach(QGuiApplication *application);

public slots:
    // Starts the reload of the document lists and returns at once.
    void sceneDidBecomeActive();
    // Saves the store and prints how it went.
    void sceneDidEnterBackground();
    void sceneWillResignActive();

    void applicationStateChanged(Qt::ApplicationState state);

private:
    CoreDataManager *m_coreDataManager;
    InvoiceDataBaseService *m_dataBaseService;
    std::function<void()> m_save;
    bool m_wasActive = false;
};
