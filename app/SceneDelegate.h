#pragma once

#include <QObject>

#include <functional>

class CoreDataManager;
class InvoiceDataBaseService;
class QGuiApplication;

// The window's life: the document lists are read once the scene is attached and again each
// time the application becomes active after that; when it stops being active, and when it
// quits, the store is saved.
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

    // Follows the application's state changes and its quitting, and starts the first read
    // of the lists, whatever the application's state: a window that opens behind another
    // program's is not active until it is clicked, and it shows the lists all the same.
    void attach(QGuiApplication *application);

public slots:
    // Starts the reload of the document lists and returns at once.
    void sceneDidBecomeActive();
    // Saves the store and prints how it went.
    void sceneDidEnterBackground();
    void sceneWillResignActive();

    void applicationStateChanged(Qt::ApplicationState state);

private:
    // Starts the reload of the document lists and returns at once.
    void readLists();

    CoreDataManager *m_coreDataManager;
    InvoiceDataBaseService *m_dataBaseService;
    std::function<void()> m_save;
    bool m_wasActive = false;
    // The read started by attach() stands for the first activation's.
    bool m_firstActivationIsRead = false;
};
