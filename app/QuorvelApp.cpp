#include "QuorvelApp.h"

#include "CoreDataManager.h"
#include "DirectoryScreens.h"
#include "DocumentScreens.h"
#include "FontSetUp.h"
#include "InvoiceDataBaseService.h"
#include "KeyboardFocus.h"
#include "QuorvelFonts.h"
#include "SceneDelegate.h"
#include "ShellScreens.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DirectoryPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_AppPlugin)

namespace {

// Runs the action once, on the window's first frame.
void afterFirstFrame(QQuickWindow *window, std::function<void()> action)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                   [connection, action = std::move(action)] {
                                       // A frame queued before the disconnect does nothing.
                                       if (!*connection)
                                           return;
                                       QObject::disconnect(*connection);
                                       action();
                                   });
}

// Once the window has shown its first frame and the catalogue is read, the store makes the
// objects it left for later a slice at a time between events, so that neither the first
// frame nor the first screen that needs them waits. Then what the start used and left
// (the rows read, the window's set-up) goes back to the system.
void prepareStoreAfterFirstFrame(QQuickWindow *window)
{
    afterFirstFrame(window, [window] {
        CoreDataManager::shared()->afterCatalogueRead(window, [window] {
            auto *timer = new QTimer(window);
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, window] {
                CoreDataManager *store = CoreDataManager::shared();
                if (!store->isOpen() || store->prepareItemObjects(4096)) {
                    timer->stop();
                    timer->deleteLater();
#ifdef __GLIBC__
                    malloc_trim(0);
#endif
                }
            });
            timer->start();
        });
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

QuorvelApp::QuorvelApp(QGuiApplication &application, QString lockedFolder)
    : m_application(application)
{
    describe();
    // The store is opened and read on a worker while the window is made; the lists wait
    // for it where they first need it.
    CoreDataManager::openSharedInBackground();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The window's QML and its imports are read on the engine's loader thread while the
    // rest is set up; load() below waits for that read and makes the window.
    QQmlComponent reading(m_engine.get(), rootComponent(), QQmlComponent::Asynchronous);
    m_appDelegate.didFinishLaunching();

    const SceneConfiguration configuration =
        m_appDelegate.configurationForConnectingSceneSession(QStringLiteral("windowApplication"));
    m_sceneDelegate = configuration.makeDelegate();
    // The lists are read once the scene is attached, at the first turn of the event loop,
    // whether or not the window is active: until then the pages show no empty state.
    InvoiceDataBaseService::shared()->setLoading(true);

    // The first frame shows no emoji: their face is registered after it.
    FontSetUp::finish();
    if (QuorvelFonts::loadTextFaces())
        QGuiApplication::setFont(QFont(QuorvelFonts::family()));

    KeyboardFocus::install();
    registerScreens();

    m_engine->load(rootComponent());
    const QList<QObject *> roots = m_engine->rootObjects();
    if (auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first())) {
        // The start-up benchmark asks to be told when the first frame is on screen.
        if (qEnvironmentVariableIsSet("QUORVEL_REPORT_FIRST_FRAME")) {
            afterFirstFrame(window, [] {
                std::fprintf(stderr, "quorvel: first frame\n");
                std::fflush(stderr);
            });
        }
        prepareStoreAfterFirstFrame(window);
        afterFirstFrame(window, [] { QuorvelFonts::load(); });
        if (!lockedFolder.isEmpty()) {
            QObject::connect(&m_activation, &InstanceActivation::activationRequested, window,
                             [window] { bringToFront(window); });
            afterFirstFrame(window, [this, folder = std::move(lockedFolder)] {
                if (!m_activation.listen(folder))
                    std::fprintf(stderr, "Quorvel cannot answer later starts: %s\n",
                                 qPrintable(m_activation.errorString()));
            });
        }
    }
    m_sceneDelegate->attach(&m_application);
}

QuorvelApp::~QuorvelApp()
{
    // The window goes before the store it shows.
    m_engine.reset();
    m_sceneDelegate.reset();
}

void QuorvelApp::bringToFront(QWindow *window)
{
    // Out of the task bar as it went in: show() alone would also end a maximised state.
    const Qt::WindowStates states = window->windowStates() & ~Qt::WindowMinimized;
    window->show();
    window->setWindowStates(states);
    window->raise();
    window->requestActivate();
}

bool QuorvelApp::isLoaded() const
{
    return !m_engine->rootObjects().isEmpty();
}

namespace {

// The write end of the pipe the signal handler tells the event loop through.
int signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Only what a handler may do: a full pipe already says it.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuorvelApp::quitOnEndSignals(QCoreApplication &application)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "Quorvel cannot watch for the signals that end it: %s\n",
                     std::strerror(errno));
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        application.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int QuorvelApp::exec()
{
    if (!isLoaded())
        return 1;
    // A logout, a shutdown or Ctrl+C ends the program as closing its window does.
    quitOnEndSignals(m_application);
    const int code = m_application.exec();
    // The window goes before the store it shows; the store is then closed, and its log
    // written back into its file.
    m_engine.reset();
    CoreDataManager::closeShared();
    return code;
}
