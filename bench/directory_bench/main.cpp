// Directory benchmark: a store of 10,000 clients and 10,000 catalogue lines in a temporary
// data folder, opened as the process-wide store; then the time to open the client list
// (view model built and its first list ready) and to save a new client from the client form
// (the store's disk sync included, with the list open beneath it taking the new row), each
// with the resident memory. The catalogue's figures follow when they are built in.
#include "AddNewClientViewModel.h"
#include "BenchFigures.h"
#include "BenchStore.h"
#include "ClientsListViewModel.h"
#include "CoreDataManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

// The items-and-services figures, over the same data folder (its CoreDataModel.sqlite is
// the process-wide store, already open).
void printCatalogueFigures(const QString &dataFolder);

namespace {

constexpr int storedClients = 10'000;
constexpr int storedLines = 10'000;

struct Figure
{
    double median = 0;
    double worst = 0;
};

Figure summarise(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? Figure{} : Figure{values.at(values.size() / 2), values.last()};
}

void print(const char *what, const Figure &figure, const char *target)
{
    std::printf("%-50s median %8.3f ms  worst %8.3f ms  (target %s)  RSS %.1f MB\n", what,
                figure.median, figure.worst, target, residentMegabytes());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataFolder);
    const QString path = CoreDataManager::defaultDatabasePath();
    BenchStoreContents contents;
    contents.clients = storedClients;
    contents.catalogueLines = storedLines;
    contents.currencies = catalogueCurrencies();
    if (!fillBenchStore(path, contents)) {
        std::fprintf(stderr, "could not fill the store\n");
        return 1;
    }

    std::printf("directory_bench: %d clients, %d catalogue lines stored; RSS %.1f MB\n",
                storedClients, storedLines, residentMegabytes());
    QElapsedTimer timer;
    timer.start();
    CoreDataManager *store = CoreDataManager::shared();
    std::printf("%-58s %8.3f ms  RSS %.1f MB\n", "store opened (once per process, at start-up)",
                timer.nsecsElapsed() / 1e6, residentMegabytes());

    // Opening the client list: the view model built and its first list ready.
    QList<double> opening;
    for (int run = 0; run < 30; ++run) {
        timer.restart();
        ClientsListViewModel list(ClientViewType::editClient, nullptr, store);
        const bool ready = list.clients()->count() == storedClients;
        opening.append(timer.nsecsElapsed() / 1e6);
        if (!ready) {
            std::fprintf(stderr, "the client list is not complete\n");
            return 1;
        }
    }
    print("open the client list (view model + first list)", summarise(opening), "< 30 ms");

    // Saving a new client from the form, with the list beneath it taking the new row.
    ClientsListViewModel openList(ClientViewType::editClient, nullptr, store);
    QList<double> saving;
    for (int run = 0; run < 50; ++run) {
        AddNewClientViewModel form(store, AddNewClientViewModel::ViewState::initial());
        form.setClientName(QStringLiteral("Benchmark client %1").arg(run));
        form.setEmail(QStringLiteral("bench%1@client.example").arg(run));
        form.setPhoneNumber(QStringLiteral("+47 22 00 00 00"));
        form.setCity(QStringLiteral("Oslo"));
        bool saved = false;
        timer.restart();
        form.saveClient([&saved] { saved = true; });
        saving.append(timer.nsecsElapsed() / 1e6);
        if (!saved) {
            std::fprintf(stderr, "a client was not saved\n");
            return 1;
        }
    }
    print("save a client (disk sync included)", summarise(saving), "< 3 ms");

    // The same save straight through the store, to tell the form's share from the disk's.
    QList<double> storeOnly;
    for (int run = 0; run < 50; ++run) {
        ClientInput input;
        input.id = QUuid::createUuid();
        input.clientName = QStringLiteral("Store client %1").arg(run);
        input.email = QStringLiteral("store%1@client.example").arg(run);
        timer.restart();
        store->createClient(input);
        storeOnly.append(timer.nsecsElapsed() / 1e6);
    }
    print("  of which the store's write and sync alone", summarise(storeOnly), "-");

    printCatalogueFigures(dataFolder);
    return 0;
}
