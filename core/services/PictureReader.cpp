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

#include <algorithm>
#include <atomic>
#include <mutex>

namespace PictureReader {

namespace {

// How long the helper may take in all: a few seconds past its limits of processor time (the
// soft one, and the hard one a second later), for a helper that waits on something or was
// stopped instead of working. QUORVEL_PICTURE_READER_WALL_MS may shorten it (the tests).
int wallMilliseconds()
{
    const int most = (ImageContent::readerProcessorSeconds + 1 + 4) * 1000;
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QUORVEL_PICTURE_READER_WALL_MS", &ok);
    return ok && named > 0 ? std::min(named, most) : most;
}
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
// picture may take; inside the box when they were to fit it, and when they were to cover it
// inside it along one side at least (the other may reach past it).
bool withinAsked(const QSize &pixels, const QSize &box, Qt::AspectRatioMode mode)
{
    if (pixels.isEmpty() ||
        qint64(pixels.width()) * pixels.height() * 4 > ImageContent::maxDecodingBytes)
        return false;
    if (!box.isValid() || box.isEmpty())
        return true;
    const bool narrowEnough = pixels.width() <= box.width();
    const bool lowEnough = pixels.height() <= box.height();
    return mode == Qt::KeepAspectRatioByExpanding ? narrowEnough || lowEnough
                                                  : narrowEnough && lowEnough;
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

// The most bytes the helper's answer for `box` may have: the size line and the PNG of the
// largest picture it may hand over (see withinAsked()) at its worst: eight bytes a pixel (a
// picture of 16 bits a channel) and a filter byte a row, not compressed at all; the stored
// blocks of deflate and the chunks add far less than a sixteenth, the chunks before the
// pixels and the end chunk a few dozen bytes.
qint64 maxAnswerBytes(const QSize &box, Qt::AspectRatioMode mode)
{
    qint64 pixels = ImageContent::maxDecodingBytes / 4;
    if (box.isValid() && !box.isEmpty() && mode != Qt::KeepAspectRatioByExpanding)
        pixels = std::min(pixels, qint64(box.width()) * box.height());
    const qint64 raw = pixels * 9;
    return 4096 + raw + raw / 16;
}

// How the helper ended.
enum class Ending {
    // Of itself, with its code for a picture.
    answered,
    // Of itself, with another code (a refusal).
    refused,
    // By a signal: its hard limit, the kernel, a crash; or ended here past the wall-clock
    // limit. It could not read the picture.
    killed,
    // Ended here: its answer went past what an answer can be.
    overlong
};

// What the helper's answer says. The PNG is decoded when `decode` asks for it.
Picture fromAnswer(const QByteArray &answer, Ending ending, const QSize &box,
                   Qt::AspectRatioMode mode, bool decode)
{
    Picture picture;
    if (ending == Ending::overlong)
        return picture;
    if (ending == Ending::killed || answer.startsWith("refused too-large\n")) {
        picture.status = Status::tooLarge;
        return picture;
    }
    const bool ended = ending == Ending::answered;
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

} // namespace

// One run of the helper: its answer is taken as it comes, never beyond maxAnswerBytes(); an
// answer that goes past it ends the helper.
class Run
{
public:
    Run(const QSize &box, Qt::AspectRatioMode mode)
        : m_box(box), m_mode(mode), m_bound(maxAnswerBytes(box, mode))
    {}
    ~Run() { end(); }

    QProcess &process() { return m_process; }
    // False when the helper cannot be started.
    bool start(const QByteArray &data)
    {
        m_pid = startOn(m_process, data, m_box, m_mode);
        return m_pid != 0;
    }
    // Takes what the helper has written so far; past the bound the helper is killed (its
    // end follows).
    void take()
    {
        if (m_overlong)
            return;
        m_answer += m_process.readAllStandardOutput();
        if (m_answer.size() > m_bound) {
            m_overlong = true;
            m_answer = QByteArray();
            m_process.kill();
        }
    }
    // Kills the helper past the wall-clock limit (its end follows).
    void timeOut()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_timedOut = true;
        m_process.kill();
    }
    // Ends a helper at once and waits until it is gone.
    void end()
    {
        PictureReader::end(m_process, m_pid);
        m_pid = 0;
    }
    // What it answered, once it has ended.
    Picture picture(bool decode)
    {
        take();
        end();
        Ending ending = Ending::answered;
        if (m_overlong)
            ending = Ending::overlong;
        else if (m_timedOut || m_process.exitStatus() == QProcess::CrashExit)
            ending = Ending::killed;
        else if (m_process.exitCode() != 0)
            ending = Ending::refused;
        Picture picture = fromAnswer(m_answer, ending, m_box, m_mode, decode);
        picture.timedOut = m_timedOut;
        return picture;
    }

private:
    QProcess m_process;
    QSize m_box;
    Qt::AspectRatioMode m_mode;
    qint64 m_bound;
    qint64 m_pid = 0;
    QByteArray m_answer;
    bool m_overlong = false;
    bool m_timedOut = false;
};

namespace {

Picture unavailablePicture()
{
    Picture picture;
    picture.status = Status::unavailable;
    return picture;
}

} // namespace

QString programPath()
{
    // The one installed beside the program, or the one the environment names; no other.
    QString place = qEnvironmentVariable("QUORVEL_PICTURE_READER");
    if (place.isEmpty() && QCoreApplication::instance())
        place = QDir(QCoreApplication::applicationDirPath()).filePath(programName);
    const QFileInfo info(place);
    return !place.isEmpty() && info.isFile() && info.isExecutable() ? info.absoluteFilePath()
                                                                    : QString();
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
    Run run(box, mode);
    if (quitting || !run.start(data))
        return unavailablePicture();
    const QDeadlineTimer deadline(wallMilliseconds());
    QProcess &process = run.process();
    while (process.state() != QProcess::NotRunning) {
        if (quitting) {
            run.end();
            return {};
        }
        if (deadline.hasExpired())
            run.timeOut();
        process.waitForReadyRead(waitSliceMilliseconds);
        run.take();
    }
    return run.picture(decode);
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
    // A helper that could not start, was ended by the quit or ran out of time (on a busy
    // machine, or stopped) has said nothing sure of the picture: it is read again next time.
    if (picture.status == Status::unavailable || picture.timedOut || quitting)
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
    const bool picture = !ImageContent::formatOf(data).isEmpty();
    auto run = std::make_unique<Run>(box, mode);
    if (quitting || !picture || !run->start(data)) {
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
    m_reading = std::move(run);
    QProcess *process = &m_reading->process();
    connect(process, &QProcess::readyReadStandardOutput, this, [this] { m_reading->take(); });
    // Collected once its own signal has returned, if it is still the reading wanted.
    connect(
        process, &QProcess::finished, this,
        [this, run = m_run] {
            if (run == m_run)
                collect();
        },
        Qt::QueuedConnection);
    // A helper that waits on something instead of working is ended as too large.
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] { m_reading->timeOut(); });
    timer->start(wallMilliseconds());
}

void Job::collect()
{
    if (!m_reading)
        return;
    const std::unique_ptr<Run> run = std::move(m_reading);
    run->process().disconnect(this);
    emit finished(run->picture(false));
}

void Job::cancel()
{
    ++m_run;
    if (!m_reading)
        return;
    const std::unique_ptr<Run> run = std::move(m_reading);
    run->process().disconnect(this);
    run->end();
}

} // namespace PictureReader
