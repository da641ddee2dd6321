#include "QuorvelApp.h"

#include "CoreDataManager.h"
#include "DirectoryScreens.h"
#include "DocumentScreens.h"
#include "InvoiceDataBaseService.h"
#include "QuorvelFonts.h"
#include "SceneDelegate.h"
#include "ShellScreens.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DirectoryPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_AppPlugin)

namespace {

// Once the window has shown its first frame, the store makes the objects it left for later
// a slice at a time between events, so that neither the first frame nor the first screen
// that needs them waits.
void prepareStoreAfterFirstFrame(QQuickWindow *window)
{
    auto started = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, started] {
        if (*started)
            return;
        *started = true;
        auto *timer = new QTimer(window);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            CoreDataManager *store = CoreDataManager::shared();
            if (!store->isOpen() || store->prepareItemObjects(4096)) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    });
}

} // namespace

void QuorvelApp::describe()
{
    QGuiApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
}

QUrl QuorvelApp::rootComponent()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/App/CoordinatorView.qml"));
}

void QuorvelApp::registerScreens()
{
    registerDirectoryScreens();
    registerDocumentScreens();
    registerShellScreens();
}

QuorvelApp::QuorvelApp(QGuiApplication &application) : m_application(application)
{
    describe();
    m_appDelegate.didFinishLaunching();

    const SceneConfiguration configuration =
        m_appDelegate.configurationForConnectingSceneSession(QStringLiteral("windowApplication"));
    m_sceneDelegate = configuration.makeDelegate();
    // The lists are read once the scene is active, after the first frame: until then the
    // pages show no empty state.
    InvoiceDataBaseService::shared()->setLoading(true);

    if (QuorvelFonts::load())
        QGuiApplication::setFont(QFont(QuorvelFonts::family()));

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    registerScreens();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    // The start-up benchmark asks to be told when the first frame is on screen.
    if (qEnvironmentVariableIsSet("QUORVEL_REPORT_FIRST_FRAME")) {
        QObject::connect(m_engine.get(), &QQmlApplicationEngine::objectCreated, m_engine.get(),
                         [](QObject *object, const QUrl &) {
                             auto *window = qobject_cast<QQuickWindow *>(object);
                             if (!window)
                                 return;
                             auto reported = std::make_shared<bool>(false);
                             QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                              [reported] {
                                                  if (*reported)
                                                      return;
                                                  *reported = true;
                                                  std::fprintf(stderr, "quorvel: first frame\n");
                                                  std::fflush(stderr);
                                              });
                         });
    }
    m_engine->load(rootComponent());
    if (!m_engine->rootObjects().isEmpty()) {
        if (auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first()))
            prepareStoreAfterFirstFrame(window);
    }
    m_sceneDelegate->attach(&m_application);
}

QuorvelApp::~QuorvelApp()
{
    // The window goes before the store it shows.
    m_engine.reset();
    m_sceneDelegate.reset();
}

bool QuorvelApp::isLoaded() const
{
    return !m_engine->rootObjects().isEmpty();
}

int QuorvelApp::exec()
{
    if (!isLoaded())
        return 1;
    return m_application.exec();
}
