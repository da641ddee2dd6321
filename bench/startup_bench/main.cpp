// Starts the real executable headless and prints the time to a first frame and the
// resident memory one second after it.
//
//   startup_bench [runs] [path to quorvel]
//       a first start: the time to the first frame of the splash screen.
//   startup_bench --shell [runs] [documents...]
//       a store of N documents (10,000 and 100,000 unless given) in a data folder of its
//       own, with onboarding and the first profile done, so the application opens the tab
//       shell: the time to the shell's first frame.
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

namespace {

// The resident set of a process in megabytes, from /proc; -1 when unreadable.
double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2)
                return parts.at(1).toDouble() / 1024.0;
        }
    }
    return -1;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
        if (run.windowFrameMs < 0 && run.errors.contains("quorvel: first frame"))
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

int splashStart(int runs, const QString &program)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = environmentIn(home);
    std::printf("startup_bench: %d runs of %s (offscreen)\n", runs, qPrintable(program));
    std::printf("%5s %18s %18s\n", "run", "first frame (ms)", "memory at 1 s (MB)");
    QList<double> frames;
    QList<double> memories;
    for (int index = 1; index <= runs; ++index) {
        const Run run = measure(program, environment, "quorvel: first frame");
        if (run.frameMs < 0) {
            std::fprintf(stderr, "startup_bench: run %d showed no frame\n%s\n", index,
                         run.errors.constData());
            return 1;
        }
        frames.append(run.frameMs);
        memories.append(run.memoryMb);
        std::printf("%5d %18.1f %18.1f\n", index, run.frameMs, run.memoryMb);
    }
    std::printf("median first frame: %.1f ms (target < 300 ms)\n", median(frames));
    std::printf("median memory after 1 s: %.1f MB (target < 90 MB)\n", median(memories));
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
    const QString store = dataFolder + QStringLiteral("/CoreDataModel.sqlite");
    if (QProcess::execute(QStringLiteral(QUORVEL_STORE_BENCH_PATH),
                          {QStringLiteral("--make"), store, QString::number(documents)}) != 0)
        return false;
    QSettings settings(configFolder + QStringLiteral("/Quorvel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("isOnboardingCompleted"), true);
    settings.setValue(QStringLiteral("isCreatedBusinessProfile"), true);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int shellStart(int runs, const QList<int> &sizes, const QString &program)
{
    std::printf("startup_bench --shell: %d runs per store of %s (offscreen)\n", runs,
                qPrintable(program));
    std::printf("%10s %5s %20s %24s %18s\n", "documents", "run", "splash frame (ms)",
                "tab shell frame (ms)", "memory at 1 s (MB)");
    QStringList summary;
    for (int documents : sizes) {
        QTemporaryDir home;
        if (!seed(home, documents)) {
            std::fprintf(stderr, "startup_bench: could not seed a store of %d documents\n",
                         documents);
            return 1;
        }
        const QProcessEnvironment environment = environmentIn(home);
        QList<double> frames;
        QList<double> memories;
        for (int index = 1; index <= runs; ++index) {
            const Run run = measure(program, environment, "quorvel: tab shell first frame");
            if (run.frameMs < 0) {
                std::fprintf(stderr, "startup_bench: run %d showed no tab shell\n%s\n", index,
                             run.errors.constData());
                return 1;
            }
            frames.append(run.frameMs);
            memories.append(run.memoryMb);
            std::printf("%10d %5d %20.1f %24.1f %18.1f\n", documents, index, run.windowFrameMs,
                        run.frameMs, run.memoryMb);
            std::fflush(stdout);
        }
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
        summary << QStringLiteral("%1 documents: tab shell first frame %2 ms (median), "
                                  "resident %3 MB")
                       .arg(documents)
                       .arg(median(frames), 0, 'f', 1)
                       .arg(median(memories), 0, 'f', 1);
    }
    for (const QString &line : summary)
        std::printf("%s\n", qPrintable(line));
    std::printf("target: first frame of the tab shell < 400 ms with 10,000 documents\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString program = QStringLiteral(QUORVEL_APP_PATH);
    if (args.size() > 1 && args.at(1) == u"--shell") {
        const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;
        QList<int> sizes;
        for (qsizetype i = 3; i < args.size(); ++i)
            if (args.at(i).toInt() > 0)
                sizes.append(args.at(i).toInt());
        if (sizes.isEmpty())
            sizes = {10000, 100000};
        if (!QFile::exists(program)) {
            std::fprintf(stderr, "startup_bench: %s does not exist; build the quorvel target\n",
                         qPrintable(program));
            return 1;
        }
        return shellStart(runs, sizes, program);
    }
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    const QString chosen = args.size() > 2 ? args.at(2) : program;
    if (!QFile::exists(chosen)) {
        std::fprintf(stderr, "startup_bench: %s does not exist; build the quorvel target\n",
                     qPrintable(chosen));
        return 1;
    }
    return splashStart(runs, chosen);
}
