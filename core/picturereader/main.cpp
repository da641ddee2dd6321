// quorvel-picture-reader: reads one picture from elsewhere for Quorvel, in a process of its
// own, so that whatever a format's reader does with the file cannot hold or harm the window.
//
//   quorvel-picture-reader WIDTH HEIGHT fit|cover   < picture
//
// It reads the picture's bytes from its standard input and answers on its standard output
// with either
//   picture W H\n<PNG>     the picture's own size, upright, then its pixels at the size asked
//                          for (its own size scaled into WIDTH x HEIGHT, kept inside the box
//                          or covering it), as a PNG of the program's own making; or
//   refused too-large\n    beyond the bounds of a logo, or past this process's limits; or
//   refused not-an-image\n no picture of a format a logo may be.
// It sets its own limits first: processor time (a picture that takes longer is refused as too
// large) and memory.

#include "ImageContent.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The most processor time a picture may take, in seconds, and the most memory.
constexpr rlim_t cpuSeconds = ImageContent::readerProcessorSeconds;
constexpr rlim_t dataBytes = 1024ULL * 1024 * 1024;
// The most bytes read: far beyond any picture the picker hands over.
constexpr qint64 maxInputBytes = 256LL * 1024 * 1024;

const char tooLarge[] = "refused too-large\n";
const char notAnImage[] = "refused not-an-image\n";

void answerAndExit(const char *text, size_t length, int code)
{
    // Async-signal-safe: also called from the handler of the processor time limit.
    ssize_t written = 0;
    while (written < ssize_t(length)) {
        const ssize_t n = ::write(STDOUT_FILENO, text + written, length - size_t(written));
        if (n <= 0)
            break;
        written += n;
    }
    ::_exit(code);
}

void onProcessorTimeLimit(int)
{
    answerAndExit(tooLarge, sizeof tooLarge - 1, 2);
}

void onOutOfMemory()
{
    answerAndExit(tooLarge, sizeof tooLarge - 1, 2);
}

void setLimits()
{
    // Past the soft limit the kernel sends SIGXCPU (answered as too large); a second later
    // the hard limit ends the process whatever it does.
    const rlimit cpu{cpuSeconds, cpuSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::signal(SIGXCPU, onProcessorTimeLimit);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps terabytes of shadow memory before main(): against a limit of data
    // (or of address space) every later mapping would fail, so the sanitized build keeps the
    // limit of processor time only.
    const rlimit data{dataBytes, dataBytes};
    ::setrlimit(RLIMIT_DATA, &data);
#endif
    std::set_new_handler(onOutOfMemory);
}

} // namespace

int main(int argc, char **argv)
{
    setLimits();
    if (argc != 4)
        answerAndExit(notAnImage, sizeof notAnImage - 1, 3);
    bool wideOk = false, highOk = false;
    const int width = QByteArray(argv[1]).toInt(&wideOk);
    const int height = QByteArray(argv[2]).toInt(&highOk);
    const QByteArray modeName(argv[3]);
    if (!wideOk || !highOk || width < 0 || height < 0 || (modeName != "fit" && modeName != "cover"))
        answerAndExit(notAnImage, sizeof notAnImage - 1, 3);
    const Qt::AspectRatioMode mode =
        modeName == "cover" ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;

    // Fonts (the text of an SVG) need a GUI application; it shows nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    QImageReader::setAllocationLimit(int(ImageContent::maxDecodingBytes / (1024 * 1024)));

    // Up to its end, however the pipe hands it over.
    QByteArray data;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            answerAndExit(notAnImage, sizeof notAnImage - 1, 3);
        if (n == 0)
            break;
        data.append(chunk, n);
        if (data.size() > maxInputBytes)
            answerAndExit(tooLarge, sizeof tooLarge - 1, 2);
    }

    const ImageContent::Picture picture = ImageContent::read(data, QSize(width, height), mode);
    if (picture.status == ImageContent::Status::tooLarge)
        answerAndExit(tooLarge, sizeof tooLarge - 1, 2);
    const QByteArray png = picture.status == ImageContent::Status::read
                               ? ImageContent::ownPng(picture.image)
                               : QByteArray();
    if (png.isEmpty())
        answerAndExit(notAnImage, sizeof notAnImage - 1, 3);
    const QByteArray answer = "picture " + QByteArray::number(picture.size.width()) + ' ' +
                              QByteArray::number(picture.size.height()) + '\n' + png;
    // What is written is the whole answer or, past a limit, nothing the window takes.
    ::signal(SIGXCPU, SIG_DFL);
    answerAndExit(answer.constData(), size_t(answer.size()), 0);
}
