// Switching tabs in a real tab shell window: the time from a tab's selection to the next
// frame the window shows, the median over many switches, with the resident memory. The
// first visit of each tab (which makes its page) is reported apart.
#include "BenchFigures.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DestinationTable.h"
#include "InvoiceDataBaseService.h"
#include "NavigationPathItem.h"
#include "QuorvelApp.h"
#include "TabBarViewModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// The program's QML modules, registered as the application has them, so that the shell's
// imports resolve from any working folder.
Q_IMPORT_QML_PLUGIN(Quorvel_AppPlugin)

namespace {

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Waits for the window's next frame; the milliseconds since the timer started, or -1.
double untilNextFrame(QQuickWindow *window, const QElapsedTimer &timer)
{
    QEventLoop loop;
    double elapsed = -1;
    const QMetaObject::Connection frame =
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
            elapsed = timer.nsecsElapsed() / 1e6;
            loop.quit();
        });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window->requestUpdate();
    loop.exec();
    QObject::disconnect(frame);
    return elapsed;
}

} // namespace

void printTabShellFigures(const QString &dataFolder)
{
    QuorvelApp::registerScreens();
    InvoiceDataBaseService *lists = InvoiceDataBaseService::shared();
    if (lists->allInvoices()->rowCount() == 0 && lists->allEstimates()->rowCount() == 0)
        lists->fetchInvoices();
    const qsizetype documents = InvoiceDataBaseService::shared()->allInvoices()->rowCount() +
                                InvoiceDataBaseService::shared()->allEstimates()->rowCount();
    std::printf("tab shell: store %s (%lld documents)\n",
                qPrintable(CoreDataManager::shared()->databasePath()),
                static_cast<long long>(documents));
    if (!dataFolder.isEmpty() && !CoreDataManager::shared()->databasePath().startsWith(dataFolder))
        std::printf("tab shell: note: the process-wide store is not in %s\n",
                    qPrintable(dataFolder));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The window's navigation singleton, as the screens find it.
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport Quorvel.Navigation\n"
                  "QtObject { readonly property QtObject coordinator: Coordinator }",
                  QUrl());
    std::unique_ptr<QObject> probeObject(probe.create());
    auto *coordinator =
        probeObject
            ? qobject_cast<Coordinator *>(probeObject->property("coordinator").value<QObject *>())
            : nullptr;
    if (!coordinator) {
        std::printf("tab shell: no navigation singleton (is the Quorvel.Navigation plugin "
                    "imported?)\n");
        return;
    }
    auto *item = new NavigationPathItem(Coordinator::tabBarViewId(), NavigationPathItem::Builder(),
                                        coordinator);
    const NavigationDestination destination =
        DestinationTable::factory(Coordinator::tabBarViewId())({}, item);

    QQuickWindow window;
    window.resize(390, 844);
    QQmlComponent component(&engine, destination.component);
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties(destination.properties, engine.rootContext()));
    auto *shell = qobject_cast<QQuickItem *>(object.get());
    auto *viewModel =
        destination.properties.value(QStringLiteral("viewModel")).value<TabBarViewModel *>();
    if (!shell || !viewModel) {
        std::printf("tab shell: could not be made: %s\n", qPrintable(component.errorString()));
        return;
    }
    shell->setParentItem(window.contentItem());
    shell->setSize(QSizeF(390, 844));
    window.show();
    QElapsedTimer timer;
    timer.start();
    untilNextFrame(&window, timer);

    // The first visit of each tab makes its page.
    QList<double> firstVisits;
    for (int tab : {1, 2, 3, 0}) {
        timer.restart();
        viewModel->selectTab(tab);
        firstVisits << untilNextFrame(&window, timer);
    }

    // Then the pages only change places.
    constexpr int switches = 200;
    QList<double> times;
    for (int i = 0; i < switches; ++i) {
        // Let the bar's animations settle now and then, as a person would.
        if (i % 20 == 0)
            for (int frame = 0; frame < 20; ++frame) {
                QElapsedTimer idle;
                idle.start();
                untilNextFrame(&window, idle);
            }
        timer.restart();
        viewModel->selectTab((i + 1) % 4);
        times << untilNextFrame(&window, timer);
    }
    std::printf("tab shell: first visit of each tab (estimates, reports, settings, invoices): "
                "%.2f, %.2f, %.2f, %.2f ms\n",
                firstVisits.value(0), firstVisits.value(1), firstVisits.value(2),
                firstVisits.value(3));
    std::printf("tab shell: switching tabs, selection to next frame: median %.2f ms, max %.2f "
                "ms over %d switches (target < 16 ms) | resident %.1f MB\n",
                medianOf(times), *std::max_element(times.cbegin(), times.cend()), switches,
                residentMegabytes());
    std::fflush(stdout);
    shell->setParentItem(nullptr);
    object.reset();
    delete item;
}
