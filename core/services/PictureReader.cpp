#include "PictureReader.h"

#include "ImageContent.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace PictureReader {

namespace {

// How long the helper may take in all, however busy the machine: far beyond its limit of
// processor time, for a helper that waits on something instead of working.
constexpr int wallMilliseconds = 60'000;
// A slice of the wait, after which the blocking reader looks whether the application quits.
constexpr int waitSliceMilliseconds = 50;

const QString programName = QStringLiteral("quorvel-picture-reader");

std::atomic<bool> quitting{false};

// The helpers running now, by process id.
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}
QList<qint64> &registry()
{
    static QList<qint64> pids;
    return pids;
}

void registerRunning(qint64 pid)
{
    QMutexLocker lock(&registryMutex());
    registry().append(pid);
}

void unregister(qint64 pid)
{
    QMutexLocker lock(&registryMutex());
    registry().removeOne(pid);
}

// From the first reading on, quitting ends every helper (the jobs end theirs on the same
// signal; a blocking reader sees it within a slice of its wait).
void watchForQuit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(
                application, &QCoreApplication::aboutToQuit, application, [] { quitting = true; },
                Qt::DirectConnection);
    });
}

QStringList argumentsFor(const QSize &box, Qt::AspectRatioMode mode)
{
    const QSize asked = box.isValid() ? box : QSize(0, 0);
    return {QString::number(asked.width()), QString::number(asked.height()),
            mode == Qt::KeepAspectRatioByExpanding ? QStringLiteral("cover")
                                                   : QStringLiteral("fit")};
}

// Starts the helper on `data`; its process id, 0 when it cannot be started.
qint64 startOn(QProcess &process, const QByteArray &data, const QSize &box,
               Qt::AspectRatioMode mode)
{
    const QString program = programPath();
    if (program.isEmpty())
        return 0;
    watchForQuit();
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // What it says about the file is of no use here.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, argumentsFor(box, mode), QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    registerRunning(pid);
    process.write(data);
    process.closeWriteChannel();
    return pid;
}

// Ends a helper at once and waits until it is gone.
void end(QProcess &process, qint64 pid)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    if (pid > 0)
        unregister(pid);
}

// Whether pixels of that size may be the helper's answer for `box`: never more than a
// picture may take, and inside the box when they were to fit it.
bool withinAsked(const QSize &pixels, const QSize &box, Qt::AspectRatioMode mode)
{
    if (pixels.isEmpty() ||
        qint64(pixels.width()) * pixels.height() * 4 > ImageContent::maxDecodingBytes)
        return false;
    if (!box.isValid() || box.isEmpty() || mode == Qt::KeepAspectRatioByExpanding)
        return true;
    return pixels.width() <= box.width() && pixels.height() <= box.height();
}

// The size of a PNG of the program's own making, written whole (up to its end chunk); invalid
// for anything else. Only its header is read.
QSize ownPngSize(const QByteArray &png)
{
    static const QByteArray end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    if (!ImageContent::isOwnPng(png) || !png.endsWith(end))
        return {};
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

// What the helper's answer says; `ended` whether it ended as it does when it has answered (of
// itself, with its code for a picture). The PNG is decoded when `decode` asks for it.
Picture fromAnswer(const QByteArray &answer, bool ended, const QSize &box, Qt::AspectRatioMode mode,
                   bool decode)
{
    Picture picture;
    if (answer.startsWith("refused too-large\n")) {
        picture.status = Status::tooLarge;
        return picture;
    }
    const qsizetype lineEnd = answer.indexOf('\n');
    if (!ended || !answer.startsWith("picture ") || lineEnd < 0 || lineEnd > 64)
        return picture;
    const QList<QByteArray> words = answer.left(lineEnd).split(' ');
    bool wideOk = false, highOk = false;
    const QSize own(words.value(1).toInt(&wideOk), words.value(2).toInt(&highOk));
    if (words.size() != 3 || !wideOk || !highOk || own.isEmpty())
        return picture;
    QByteArray png = answer.mid(lineEnd + 1);
    // Only the PNG the helper writes is taken, and only at a size it may have.
    if (!withinAsked(ownPngSize(png), box, mode))
        return picture;
    if (decode) {
        ImageContent::Picture decoded = ImageContent::read(png, QSize());
        if (decoded.status != ImageContent::Status::read)
            return picture;
        picture.image = std::move(decoded.image);
    }
    picture.status = Status::read;
    picture.png = std::move(png);
    picture.size = own;
    return picture;
}

bool endedWithAnAnswer(const QProcess &process)
{
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

Picture unavailablePicture()
{
    Picture picture;
    picture.status = Status::unavailable;
    return picture;
}

} // namespace

QString programPath()
{
    const QString named = qEnvironmentVariable("QUORVEL_PICTURE_READER");
    if (!named.isEmpty())
        return QFileInfo(named).isExecutable() ? named : QString();
    QStringList places;
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(programName);
#ifdef QUORVEL_PICTURE_READER_BUILD_PATH
    places << QStringLiteral(QUORVEL_PICTURE_READER_BUILD_PATH);
#endif
    for (const QString &place : std::as_const(places)) {
        const QFileInfo info(place);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

QString unavailableText()
{
    return QCoreApplication::translate(
        "PictureReader", "Quorvel's picture reader could not be started, so no image can be "
                         "opened. Please reinstall Quorvel.");
}

namespace {

Picture readWaiting(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode, bool decode)
{
    // What starts as no picture of a format a logo may be is no picture for any reader.
    if (ImageContent::formatOf(data).isEmpty())
        return {};
    QProcess process;
    const qint64 pid = quitting ? 0 : startOn(process, data, box, mode);
    if (pid == 0)
        return unavailablePicture();
    const QDeadlineTimer deadline(wallMilliseconds);
    while (!process.waitForFinished(waitSliceMilliseconds)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (quitting || deadline.hasExpired()) {
            end(process, pid);
            Picture stopped;
            stopped.status = quitting ? Status::notAnImage : Status::tooLarge;
            return stopped;
        }
    }
    const QByteArray answer = process.readAllStandardOutput();
    const bool ended = endedWithAnAnswer(process);
    end(process, pid);
    return fromAnswer(answer, ended, box, mode, decode);
}

} // namespace

Picture read(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    return readWaiting(data, box, mode, true);
}

Picture readPng(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    return readWaiting(data, box, mode, false);
}

Picture readStored(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    if (ImageContent::isOwnPng(data)) {
        ImageContent::Picture own = ImageContent::read(data, box, mode);
        Picture picture;
        picture.status =
            own.status == ImageContent::Status::read ? Status::read : Status::notAnImage;
        picture.image = std::move(own.image);
        picture.size = own.size;
        if (picture.status == Status::read)
            picture.png = data;
        return picture;
    }
    // Kept by content, size and mode; a handful of logos at a handful of sizes.
    static QMutex mutex;
    static QHash<QByteArray, Picture> kept;
    QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    key += QByteArray::number(box.width()) + 'x' + QByteArray::number(box.height()) +
           (mode == Qt::KeepAspectRatioByExpanding ? 'c' : 'f');
    {
        QMutexLocker lock(&mutex);
        const auto found = kept.constFind(key);
        if (found != kept.constEnd())
            return *found;
    }
    Picture picture = read(data, box, mode);
    // A helper that could not start, or was ended by the quit, has said nothing of the picture.
    if (picture.status == Status::unavailable || quitting)
        return picture;
    QMutexLocker lock(&mutex);
    if (kept.size() >= 16)
        kept.clear();
    kept.insert(key, picture);
    return picture;
}

QList<qint64> runningProcessIds()
{
    QMutexLocker lock(&registryMutex());
    return registry();
}

// ---- Job ------------------------------------------------------------------------------------

Job::Job(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Job::cancel);
}

Job::~Job()
{
    cancel();
}

void Job::start(const QByteArray &data, const QSize &box, Qt::AspectRatioMode mode)
{
    cancel();
    m_timedOut = false;
    m_box = box;
    m_mode = mode;
    m_process = std::make_unique<QProcess>();
    QProcess *process = m_process.get();
    const bool picture = !ImageContent::formatOf(data).isEmpty();
    m_pid = quitting || !picture ? 0 : startOn(*process, data, box, mode);
    if (m_pid == 0) {
        m_process.reset();
        // Told after the caller has set up what follows.
        const Picture none = picture ? unavailablePicture() : Picture();
        QMetaObject::invokeMethod(
            this,
            [this, none, run = m_run] {
                if (run == m_run)
                    emit finished(none);
            },
            Qt::QueuedConnection);
        return;
    }
    connect(process, &QProcess::finished, this, &Job::collect);
    // A helper that waits on something instead of working is ended as too large.
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!m_process)
            return;
        m_timedOut = true;
        m_process->kill();
    });
    timer->start(wallMilliseconds);
}

void Job::collect()
{
    if (!m_process)
        return;
    std::unique_ptr<QProcess> process = std::move(m_process);
    const QByteArray answer = process->readAllStandardOutput();
    const bool ended = endedWithAnAnswer(*process);
    end(*process, m_pid);
    m_pid = 0;
    // Deleted once its own signal has returned.
    process.release()->deleteLater();
    Picture picture = fromAnswer(answer, ended, m_box, m_mode, false);
    if (m_timedOut)
        picture.status = Status::tooLarge;
    emit finished(picture);
}

void Job::cancel()
{
    ++m_run;
    if (!m_process)
        return;
    std::unique_ptr<QProcess> process = std::move(m_process);
    process->disconnect(this);
    end(*process, m_pid);
    m_pid = 0;
}

} // namespace PictureReader
