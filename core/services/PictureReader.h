#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QProcess;

// Pictures from elsewhere (a picked file, a stored logo the program did not make itself) are
// read by a helper program of their own, quorvel-picture-reader: whatever a format's reader
// does with a file, it happens in that process, under the limits of processor time and memory
// it sets on itself at start, and it hands back only pixels of the program's own making (a
// PNG, ImageContent::ownPng()) or a refusal. This process only ever decodes those pixels.
//
// The helper is the one installed beside the application
// (QCoreApplication::applicationDirPath()), or the one QUORVEL_PICTURE_READER names; no other.
// Its answer is taken only up to the largest it can be for the size asked; a helper that runs
// a few seconds past its limit of processor time (stopped, or waiting on something) is ended
// as too large.
namespace PictureReader {

class Run;

enum class Status {
    read,
    // Not a picture the helper reads, or it answered something else.
    notAnImage,
    // Beyond the bounds of a logo, or the helper went past its limit of time or memory, or
    // was ended by a signal: it could not read the picture.
    tooLarge,
    // The helper could not be started.
    unavailable
};

struct Picture
{
    Status status = Status::notAnImage;
    // The pixels, upright, at the size asked for; null unless read.
    QImage image;
    // The same pixels as the helper handed them over (a PNG of the program's own making).
    QByteArray png;
    // The picture's own size, upright.
    QSize size;
    // Too large because the helper ran past the wall-clock limit.
    bool timedOut = false;
};

// The helper's path, or empty when it is nowhere to be found.
QString programPath();

// Reads `data` in the helper at the size `box` asks for (its own size scaled into it by
// `mode`; see ImageContent::read()) and waits for it; bytes of no format a logo may be
// (ImageContent::formatOf()) are no image, without a helper. Blocks the calling thread for as
// long as the helper runs, at most a few seconds past its limit of processor time: never to be
// called on the GUI thread with a picture from elsewhere. When the application quits the
// helper is ended at once.
Picture read(const QByteArray &data, const QSize &box,
             Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// read() without decoding the PNG here: its PNG and sizes, no image (what a pick keeps).
Picture readPng(const QByteArray &data, const QSize &box,
                Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// read() of a stored logo: one of the program's own making (ImageContent::isOwnPng()) is
// decoded here, any other is read by the helper once for each content and size and kept (a
// refusal too), so that it is never read again while the program runs.
Picture readStored(const QByteArray &data, const QSize &box,
                   Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The processes of the helper running now, for the tests: their process ids.
QList<qint64> runningProcessIds();

// The text shown when the helper cannot be started.
QString unavailableText();

// One reading by the helper, on the thread it was made in, that can be ended at any moment:
// cancel() (or destroying the job, or the application quitting) ends the helper at once.
class Job : public QObject
{
    Q_OBJECT

public:
    explicit Job(QObject *parent = nullptr);
    ~Job() override;

    // Starts reading (a reading under way is cancelled); finished() follows, also when the
    // bytes are of no format a logo may be or the helper cannot be started.
    void start(const QByteArray &data, const QSize &box,
               Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
    // Ends the helper and waits for it to be gone; finished() does not follow.
    void cancel();

signals:
    // The picture as readPng() reads it: its PNG and sizes, no image.
    void finished(const PictureReader::Picture &picture);

private:
    void collect();

    std::unique_ptr<Run> m_reading;
    // Which start() an answer told later belongs to.
    int m_run = 0;
};

} // namespace PictureReader

Q_DECLARE_METATYPE(PictureReader::Picture)
