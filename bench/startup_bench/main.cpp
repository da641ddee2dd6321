// Starts the real executable headless and prints the time to a first frame and the
// resident memory one second after it, beside the same figures of Qt's floor: a bare Qt
// Quick window (startup_bench_bare) started the same way, one run of each in turn.
//
//   startup_bench [runs] [path to quorvel]
//       a first start: the time to the first frame of the splash screen.
//   startup_bench --shell [runs] [documents...]
//       a store of N documents (10,000 and 100,000 unless given) in a data folder of its
//       own, with onboarding and the first profile done, so the application opens the tab
//       shell: the time to the shell's first frame.
#include "BenchFigures.h"
#include "BenchStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// What the first start may cost beside the bare window, and the shell over 10,000
// documents; the memory neither may pass.
constexpr double firstStartRatioTarget = 2.0;
constexpr double shellRatioTarget = 3.0;
constexpr double firstStartMemoryTarget = 56;
constexpr double shellMemoryTarget = 82;

const QByteArray firstFrameMarker = "quorvel: first frame";
const QByteArray shellFrameMarker = "quorvel: tab shell first frame";

// A home of its own, so the runs neither read nor write the user's data.
QProcessEnvironment environmentIn(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUORVEL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    return environment;
}

struct Run
{
    double frameMs = -1;
    // When the window's first frame (the splash screen) came, in the same run.
    double windowFrameMs = -1;
    double memoryMb = -1;
    QByteArray errors;
};

// One start of the program: the time until it prints the marker, and its memory a second
// later.
Run measure(const QString &program, const QProcessEnvironment &environment,
            const QByteArray &marker)
{
    Run run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        run.errors = "cannot start " + program.toLocal8Bit();
        return run;
    }
    while (run.frameMs < 0 && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        run.errors += process.readAllStandardError();
        if (run.windowFrameMs < 0 && run.errors.contains(firstFrameMarker))
            run.windowFrameMs = timer.nsecsElapsed() / 1e6;
        if (run.errors.contains(marker))
            run.frameMs = timer.nsecsElapsed() / 1e6;
    }
    if (run.frameMs >= 0) {
        QThread::msleep(1000);
        run.memoryMb = residentMegabytes(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

// The medians of the runs of one program.
struct Figures
{
    QList<double> frames;
    QList<double> memories;

    void add(const Run &run)
    {
        frames.append(run.frameMs);
        memories.append(run.memoryMb);
    }
    double frame() const { return median(frames); }
    double memory() const { return median(memories); }
};

struct Turn
{
    Run bare;
    Run ours;
};

// The bare window's figures and the program's, from starts of one and the other in turn.
struct Comparison
{
    Figures floor;
    Figures ours;

    // One start of each; none, with the output of the one that showed no frame on stderr,
    // when either did not show it.
    std::optional<Turn> next(const QString &bare, const QString &program,
                             const QProcessEnvironment &environment, const QByteArray &marker)
    {
        // What was printed so far is on screen while the programs start.
        std::fflush(stdout);
        Turn turn{measure(bare, environment, firstFrameMarker),
                  measure(program, environment, marker)};
        for (const Run *each : {&turn.bare, &turn.ours}) {
            if (each->frameMs < 0) {
                std::fprintf(stderr, "startup_bench: %s showed no frame (%s)\n%s\n",
                             qPrintable(each == &turn.ours ? program : bare), marker.constData(),
                             each->errors.constData());
                return std::nullopt;
            }
        }
        floor.add(turn.bare);
        ours.add(turn.ours);
        return turn;
    }
};

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

int splashStart(int runs, const QString &program, const QString &bare)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = environmentIn(home);
    std::printf("startup_bench: %d runs of %s and of the bare window (offscreen)\n", runs,
                qPrintable(program));
    std::printf("%5s %22s %22s %8s %16s %16s\n", "run", "bare first frame (ms)", "first frame (ms)",
                "ratio", "bare memory (MB)", "memory (MB)");
    Comparison comparison;
    for (int index = 1; index <= runs; ++index) {
        const std::optional<Turn> turn =
            comparison.next(bare, program, environment, firstFrameMarker);
        if (!turn)
            return 1;
        std::printf("%5d %22.1f %22.1f %7.2fx %16.1f %16.1f\n", index, turn->bare.frameMs,
                    turn->ours.frameMs, turn->ours.frameMs / turn->bare.frameMs,
                    turn->bare.memoryMb, turn->ours.memoryMb);
    }
    const Figures &floor = comparison.floor;
    const Figures &ours = comparison.ours;
    const double ratio = ours.frame() / floor.frame();
    std::printf("median first frame: %.1f ms, bare window %.1f ms: %.2fx (target at most "
                "%.1fx: %s)\n",
                ours.frame(), floor.frame(), ratio, firstStartRatioTarget,
                verdict(ratio <= firstStartRatioTarget));
    std::printf("median memory after 1 s: %.1f MB, bare window %.1f MB (target at most %.0f MB: "
                "%s)\n",
                ours.memory(), floor.memory(), firstStartMemoryTarget,
                verdict(ours.memory() <= firstStartMemoryTarget));
    return 0;
}

// The data folder of a home as the application finds it, with a store of the given size
// and both first-run flags set.
bool seed(const QTemporaryDir &home, int documents)
{
    // The application's data location: <XDG_DATA_HOME>/<application name>.
    const QString dataFolder = home.filePath(QStringLiteral("data/Quorvel"));
    const QString configFolder = home.filePath(QStringLiteral("config/Quorvel"));
    if (!QDir().mkpath(dataFolder) || !QDir().mkpath(configFolder))
        return false;
    if (!fillBenchStore(dataFolder + QStringLiteral("/CoreDataModel.sqlite"),
                        BenchStoreContents::ofOwner(documents)))
        return false;
    QSettings settings(configFolder + QStringLiteral("/Quorvel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("isOnboardingCompleted"), true);
    settings.setValue(QStringLiteral("isCreatedBusinessProfile"), true);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int shellStart(int runs, const QList<int> &sizes, const QString &program, const QString &bare)
{
    std::printf("startup_bench --shell: %d runs per store of %s and of the bare window "
                "(offscreen)\n",
                runs, qPrintable(program));
    std::printf("%10s %5s %18s %18s %22s %8s %16s\n", "documents", "run", "bare frame (ms)",
                "splash frame (ms)", "tab shell frame (ms)", "ratio", "memory (MB)");
    QStringList summary;
    for (int documents : sizes) {
        QTemporaryDir home;
        if (!seed(home, documents)) {
            std::fprintf(stderr, "startup_bench: could not seed a store of %d documents\n",
                         documents);
            return 1;
        }
        const QProcessEnvironment environment = environmentIn(home);
        Comparison comparison;
        for (int index = 1; index <= runs; ++index) {
            const std::optional<Turn> turn =
                comparison.next(bare, program, environment, shellFrameMarker);
            if (!turn)
                return 1;
            std::printf("%10d %5d %18.1f %18.1f %22.1f %7.2fx %16.1f\n", documents, index,
                        turn->bare.frameMs, turn->ours.windowFrameMs, turn->ours.frameMs,
                        turn->ours.frameMs / turn->bare.frameMs, turn->ours.memoryMb);
        }
        std::fflush(stdout);
        const Figures &floor = comparison.floor;
        const Figures &ours = comparison.ours;
        // The program must have opened the seeded store, not made a new one elsewhere.
        QStringList stores;
        QDirIterator it(home.path(), {QStringLiteral("CoreDataModel.sqlite")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            stores << it.next();
        if (stores.size() != 1) {
            std::fprintf(stderr, "startup_bench: the program did not use the seeded store: %s\n",
                         qPrintable(stores.join(QStringLiteral(", "))));
            return 1;
        }
        const double ratio = ours.frame() / floor.frame();
        QString line = QStringLiteral("%1 documents: tab shell first frame %2 ms, bare window "
                                      "%3 ms: %4x; resident %5 MB (medians)")
                           .arg(documents)
                           .arg(ours.frame(), 0, 'f', 1)
                           .arg(floor.frame(), 0, 'f', 1)
                           .arg(ratio, 0, 'f', 2)
                           .arg(ours.memory(), 0, 'f', 1);
        if (documents == 10000)
            line += QStringLiteral(" (target at most %1x and %2 MB: %3)")
                        .arg(shellRatioTarget, 0, 'f', 1)
                        .arg(shellMemoryTarget, 0, 'f', 0)
                        .arg(QString::fromLatin1(verdict(ratio <= shellRatioTarget &&
                                                         ours.memory() <= shellMemoryTarget)));
        summary << line;
    }
    for (const QString &line : summary)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

bool exists(const QString &program)
{
    if (QFile::exists(program))
        return true;
    std::fprintf(stderr,
                 "startup_bench: %s does not exist; build the quorvel and "
                 "startup_bench targets\n",
                 qPrintable(program));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString program = QStringLiteral(QUORVEL_APP_PATH);
    const QString bare = QStringLiteral(QUORVEL_BARE_WINDOW_PATH);
    if (args.size() > 1 && args.at(1) == u"--shell") {
        const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;
        QList<int> sizes;
        for (qsizetype i = 3; i < args.size(); ++i)
            if (args.at(i).toInt() > 0)
                sizes.append(args.at(i).toInt());
        if (sizes.isEmpty())
            sizes = {10000, 100000};
        if (!exists(program) || !exists(bare))
            return 1;
        return shellStart(runs, sizes, program, bare);
    }
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    const QString chosen = args.size() > 2 ? args.at(2) : program;
    if (!exists(chosen) || !exists(bare))
        return 1;
    return splashStart(runs, chosen, bare);
}
