// Starts the real executable headless N times and prints the time to the first frame of
// the splash screen and the resident memory one second after it.
//
//   startup_bench [runs] [path to quorvel]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    const QString program = args.size() > 2 ? args.at(2) : QStringLiteral(QUORVEL_APP_PATH);
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "startup_bench: %s does not exist; build the quorvel target\n",
                     qPrintable(program));
        return 1;
    }

    // A home of its own, so the runs neither read nor write the user's data.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUORVEL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    std::printf("startup_bench: %d runs of %s (offscreen)\n", runs, qPrintable(program));
    std::printf("%5s %18s %18s\n", "run", "first frame (ms)", "memory at 1 s (MB)");
    QList<double> frames;
    QList<double> memories;
    for (int run = 1; run <= runs; ++run) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        if (!process.waitForStarted(10000)) {
            std::fprintf(stderr, "startup_bench: cannot start %s\n", qPrintable(program));
            return 1;
        }
        double frameMs = -1;
        QByteArray errors;
        while (frameMs < 0 && timer.elapsed() < 20000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            errors += process.readAllStandardError();
            if (errors.contains("quorvel: first frame"))
                frameMs = timer.nsecsElapsed() / 1e6;
        }
        double memory = -1;
        if (frameMs >= 0) {
            QThread::msleep(1000);
            memory = residentMegabytes(process.processId());
        }
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        if (frameMs < 0) {
            std::fprintf(stderr, "startup_bench: run %d showed no frame\n%s\n", run,
                         errors.constData());
            return 1;
        }
        frames.append(frameMs);
        memories.append(memory);
        std::printf("%5d %18.1f %18.1f\n", run, frameMs, memory);
    }
    std::printf("median first frame: %.1f ms (target < 300 ms)\n", median(frames));
    std::printf("median memory after 1 s: %.1f MB (target < 90 MB)\n", median(memories));
    return 0;
}
