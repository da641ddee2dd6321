#include "../support/HostileImages.h"
#include "BusinessProfileViewModel.h"
#include "Coordinator.h"
#include "ImageContent.h"
#include "ImageCropEngine.h"
#include "Layout.h"
#include "LogoImageView.h"
#include "PickedPhoto.h"
#include "PictureReader.h"
#include "StoreFixture.h"
#include "TemplateStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <signal.h>

namespace {

// A picture that keeps the picture reader busy past its limit: the SVG reader applies each of
// thousands of style rules to thousands of squares while it parses.
QByteArray slowPicture()
{
    return HostileImages::svgOfStyleRules(8000, 4900);
}

// Whether a process of that id still runs (a zombie not yet waited for counts as running).
bool runs(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// Sets an environment variable while it lives, then puts back what was there.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_was(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_was;
};

// Points the application at another picture reader while it lives.
class ReaderOverride : public EnvironmentOverride
{
public:
    explicit ReaderOverride(const QString &path)
        : EnvironmentOverride("QUORVEL_PICTURE_READER", path.toLocal8Bit())
    {}
};

// A wall-clock limit for the reader of three seconds while it lives.
class ShortWallLimit : public EnvironmentOverride
{
public:
    ShortWallLimit() : EnvironmentOverride("QUORVEL_PICTURE_READER_WALL_MS", "3000") {}
};

// The most memory this process has held since the last resetPeak(), in megabytes.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// A PNG of the program's own making, in `dir`.
QString ownPngFile(const QTemporaryDir &dir, const QString &name, const QSize &size,
                   qsizetype cut = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QByteArray png = ImageContent::ownPng(image);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(png.left(png.size() - cut));
    return path;
}

// A picture reader of a shell script, in `dir`.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray redSvg(const QByteArray &tag)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><!-- " + tag +
           " --><rect width='20' height='10' fill='#ff0000'/></svg>";
}

// The quitting child: picks the slow picture and shows a stored logo from elsewhere, quits once
// both their readers run, prints the readers' process ids.
int quitDuringPick(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    StoreFixture f;
    Coordinator coordinator;
    coordinator.push(QStringLiteral("BusinessProfileView"));
    BusinessProfileViewModel model(
        BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator, nullptr,
        [](const QUrl &, const PickedPhoto::GivenUp &) { return std::optional(slowPicture()); });
    model.setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/logo.svg")));
    // And a stored logo from elsewhere, read by a worker that waits for its reader.
    LogoImageView logo;
    logo.setSize(QSizeF(131, 131));
    logo.setImageData(redSvg("stored, read while quitting"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        const QList<qint64> running = PictureReader::runningProcessIds();
        if (running.size() < 2)
            return;
        for (qint64 pid : running)
            std::printf("%lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
        poll.stop();
        QCoreApplication::quit();
    });
    poll.start(10);
    return application.exec();
}

// The copied child: prints the picture reader it would run.
int printProgramPath(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::printf("[%s]\n", qPrintable(PictureReader::programPath()));
    return 0;
}

} // namespace

// The picture reader: every picture from elsewhere is read in a process of its own, ended at
// once when it is no longer wanted, and its answer is all the window's process takes.
class TestPictureReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static void pickAndWait(BusinessProfileViewModel &model)
    {
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        model.setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/logo")));
        QVERIFY(finished.wait(60'000));
    }

private slots:
    // A reader that crashes, answers garbage or something other than the PNG it is to write,
    // or ends without a word: the pick is refused as no image; one that says the picture is
    // past its limit, or is ended by the kernel at its hard limit: as too large.
    void aReaderThatMisbehavesIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString notAnImage =
            QStringLiteral("The chosen file is not an image that can be "
                           "opened. Please choose a photo or a picture file.");
        const QString tooLarge =
            QStringLiteral("This image is too large to open. Please choose a smaller image.");
        // Ended by a signal, it could not read the picture; whether the picture is one it did
        // not tell.
        QTest::newRow("it crashes") << QByteArray("cat >/dev/null; kill -SEGV $$") << tooLarge;
        QTest::newRow("it is killed without a word")
            << QByteArray("cat >/dev/null; kill -KILL $$") << tooLarge;
        // Past the wall-clock limit (shortened here), however it stopped answering.
        QTest::newRow("it is stopped") << QByteArray("cat >/dev/null; kill -STOP $$") << tooLarge;
        QTest::newRow("it waits") << QByteArray("cat >/dev/null; exec sleep 600") << tooLarge;
        QTest::newRow("it waits before reading") << QByteArray("exec sleep 600") << tooLarge;
        // Its own PNG, but not one it may answer: larger than the box of an SVG's pick
        // (1024 on a side), or without its end.
        const QString wide = ownPngFile(m_dir, QStringLiteral("wide.png"), QSize(1100, 10));
        QTest::newRow("it answers its own PNG larger than the box")
            << ("cat >/dev/null; printf 'picture 1100 10\\n'; cat '" + wide.toLocal8Bit() + "'")
            << notAnImage;
        const QString cut = ownPngFile(m_dir, QStringLiteral("cut.png"), QSize(20, 10), 12);
        QTest::newRow("it answers its own PNG cut before its end chunk")
            << ("cat >/dev/null; printf 'picture 20 10\\n'; cat '" + cut.toLocal8Bit() + "'")
            << notAnImage;
        QTest::newRow("it answers garbage")
            << QByteArray("cat >/dev/null; echo 'GIF89a what is this'") << notAnImage;
        QTest::newRow("it answers a picture of bytes that are no PNG")
            << QByteArray("cat >/dev/null; printf 'picture 20 10\\n'; head -c 5000 /dev/urandom")
            << notAnImage;
        QTest::newRow("it answers a picture line and nothing more")
            << QByteArray("cat >/dev/null; printf 'picture 20 10\\n'") << notAnImage;
        QTest::newRow("it ends without a word")
            << QByteArray("cat >/dev/null; exit 0") << notAnImage;
        QTest::newRow("it says it went past its limit")
            << QByteArray("cat >/dev/null; echo 'refused too-large'; exit 2") << tooLarge;
        QTest::newRow("it is ended past its hard limit, after saying so")
            << QByteArray("cat >/dev/null; echo 'refused too-large'; kill -KILL $$") << tooLarge;
    }
    void aReaderThatMisbehavesIsRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const ReaderOverride reader(
            script(m_dir, QString::fromLatin1(QTest::currentDataTag()), body));
        const ShortWallLimit limit;
        StoreFixture f;
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), nullptr, nullptr,
                                       [](const QUrl &, const PickedPhoto::GivenUp &) {
                                           return std::optional(redSvg("misbehaving reader"));
                                       });
        pickAndWait(model);
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle, message);
        QVERIFY(!model.hasSelectedImageData());
        QTRY_VERIFY(PictureReader::runningProcessIds().isEmpty());
    }

    // The reader's answer is untrusted: one larger than the largest PNG the box asked for can
    // be (an SVG's pick: 1024 x 1024) is refused once it gets there, never read whole, however
    // it goes on.
    void anAnswerPastItsBoundIsNotReadWhole_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a picture line and 300 MB")
            << QByteArray("cat >/dev/null; printf 'picture 20 10\\n'; head -c 300000000 /dev/zero");
        QTest::newRow("300 MB and nothing else")
            << QByteArray("cat >/dev/null; head -c 300000000 /dev/zero");
    }
    void anAnswerPastItsBoundIsNotReadWhole()
    {
        QFETCH(QByteArray, body);
        const ReaderOverride reader(
            script(m_dir, QStringLiteral("overlong-") + QTest::currentDataTag(), body));
        StoreFixture f;
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), nullptr, nullptr,
                                       [](const QUrl &, const PickedPhoto::GivenUp &) {
                                           return std::optional(redSvg("an overlong answer"));
                                       });
        resetPeak();
        const double before = peakMegabytes();
        QVERIFY(before > 0);
        pickAndWait(model);
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle,
                 QStringLiteral("The chosen file is not an image that can be opened. Please "
                                "choose a photo or a picture file."));
        const double grown = peakMegabytes() - before;
        QVERIFY2(grown < 100, qPrintable(QString::number(grown)));
    }

    // The limits the reader sets on itself as it starts: processor time (soft, and the hard
    // one a second later) and, but under AddressSanitizer, the memory of its data.
    void theReaderSetsItsOwnLimits()
    {
        const QString program = PictureReader::programPath();
        QVERIFY(!program.isEmpty());
        QProcess reader;
        // It waits for the picture on its input, its limits set.
        reader.start(program, {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("fit")});
        QVERIFY(reader.waitForStarted());
        const auto limit = [&reader](const QByteArray &name) {
            QFile file(QStringLiteral("/proc/%1/limits").arg(reader.processId()));
            if (!file.open(QIODevice::ReadOnly))
                return QList<QByteArray>();
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith(name))
                    return line.mid(name.size()).simplified().split(' ').mid(0, 2);
            return QList<QByteArray>();
        };
        const QByteArray seconds = QByteArray::number(ImageContent::readerProcessorSeconds);
        QTRY_COMPARE(limit("Max cpu time"),
                     (QList<QByteArray>{
                         seconds, QByteArray::number(ImageContent::readerProcessorSeconds + 1)}));
#if !defined(__SANITIZE_ADDRESS__)
        QCOMPARE(limit("Max data size"), (QList<QByteArray>{"1073741824", "1073741824"}));
#endif
        reader.kill();
        QVERIFY(reader.waitForFinished());
    }

    // The installed program runs the reader beside it, or the one the environment names, and
    // no other: a copy of it elsewhere finds none, not even one on its PATH, unless one is put
    // beside it.
    void theReaderIsOnlyTheOneBesideTheProgram()
    {
        QTemporaryDir elsewhere;
        QTemporaryDir onPath;
        const QString copy = elsewhere.filePath(QStringLiteral("quorvel"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(!script(onPath, QStringLiteral("quorvel-picture-reader"), "exit 3").isEmpty());
        const auto found = [&copy, &onPath] {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Named as nothing: the test programs' own default (the build's reader) stays off.
            environment.insert(QStringLiteral("QUORVEL_PICTURE_READER"), QString());
            environment.insert(QStringLiteral("PATH"),
                               onPath.path() + u':' + environment.value(QStringLiteral("PATH")));
            child.setProcessEnvironment(environment);
            child.start(copy, {QStringLiteral("--program-path")});
            if (!child.waitForFinished(30'000))
                return QByteArray("(no answer)");
            return child.readAllStandardOutput().trimmed();
        };
        QCOMPARE(found(), QByteArray("[]"));
        const QString beside =
            script(elsewhere, QStringLiteral("quorvel-picture-reader"), "exit 3");
        QCOMPARE(found(), "[" + beside.toLocal8Bit() + "]");
    }

    // A reader that could not be started said nothing of the picture: once it is back the same
    // stored logo is read.
    void aStoredLogoIsReadOnceTheReaderIsBack()
    {
        const QByteArray svg = redSvg("read once the reader is back");
        {
            const ReaderOverride reader(m_dir.filePath(QStringLiteral("no-such-reader")));
            QCOMPARE(PictureReader::readStored(svg, QSize(20, 20)).status,
                     PictureReader::Status::unavailable);
        }
        const PictureReader::Picture picture = PictureReader::readStored(svg, QSize(20, 20));
        QCOMPARE(picture.status, PictureReader::Status::read);
        QCOMPARE(picture.image.pixelColor(5, 5), QColor(Qt::red));
    }

    // A burst of picks of a large file: each newer pick ends the reading of the one before
    // it, so that the file is held about once, not once for each pick; a file larger than a
    // pick may be is refused from its size, unread.
    void aBurstOfPicksHoldsTheFileOnce()
    {
        // A picture by its first bytes, then junk: the reader refuses it.
        const qint64 size = 120LL * 1024 * 1024;
        const QString large = m_dir.filePath(QStringLiteral("large.png"));
        {
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray chunk(1024 * 1024, '\x01');
            chunk.replace(0, 8, "\x89PNG\r\n\x1a\n");
            for (qint64 written = 0; written < size; written += chunk.size()) {
                QVERIFY(file.write(chunk) == chunk.size());
                chunk.fill('\x01');
            }
        }
        // Sparse: larger than a pick may be, taking no room.
        const QString huge = m_dir.filePath(QStringLiteral("huge.png"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG\r\n\x1a\n");
            QVERIFY(file.resize(PickedPhoto::maxFileBytes + 1));
        }
        StoreFixture f;
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), nullptr, nullptr, PickedPhoto::fileLoader());
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        resetPeak();
        const double before = peakMegabytes();
        for (int pick = 0; pick < 16; ++pick) {
            model.setPickerItem(QUrl());
            model.setPickerItem(QUrl::fromLocalFile(large));
            QCoreApplication::processEvents();
        }
        QVERIFY(finished.wait(60'000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(model.shouldShowAlert());
        const double grown = peakMegabytes() - before;
        // The file once, and once more as it is handed to the reader.
        QVERIFY2(grown < 3.5 * size / (1024 * 1024), qPrintable(QString::number(grown)));

        model.setShouldShowAlert(false);
        resetPeak();
        const double beforeHuge = peakMegabytes();
        model.setPickerItem(QUrl::fromLocalFile(huge));
        QVERIFY(finished.wait(30'000));
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle,
                 QStringLiteral("This image is too large to open. Please choose a smaller image."));
        QVERIFY(peakMegabytes() - beforeHuge < 50);
    }

    // A stored logo whose reader hangs: past the wall-clock limit (shortened here) the reader
    // is ended and the logo's circle shows nothing; the window never waited for it.
    void aStoredLogoWhoseReaderHangsIsGivenUp()
    {
        const ReaderOverride reader(
            script(m_dir, QStringLiteral("hanging-reader"), "cat >/dev/null; kill -STOP $$"));
        const ShortWallLimit limit;
        LogoImageView view;
        view.setSize(QSizeF(131, 131));
        view.setImageData(redSvg("stored, its reader hangs"));
        QVERIFY(view.isDecoding());
        QTRY_VERIFY(!PictureReader::runningProcessIds().isEmpty());
        const qint64 pid = PictureReader::runningProcessIds().first();
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDecoding(), 30'000);
        QVERIFY(!view.hasImage());
        QVERIFY(!runs(pid));
    }

    // A reader ended past the wall-clock limit said nothing sure of the picture: the same
    // stored logo at the same size is read again, by the build's reader this time.
    void aStoredLogoWhoseReaderTimedOutIsReadAgain()
    {
        const QByteArray svg = redSvg("stored, its first reader timed out");
        {
            const ReaderOverride reader(script(m_dir, QStringLiteral("timing-out-reader"),
                                               "cat >/dev/null; exec sleep 600"));
            const ShortWallLimit limit;
            LogoImageView view;
            view.setSize(QSizeF(131, 131));
            view.setImageData(svg);
            QTRY_VERIFY_WITH_TIMEOUT(!view.isDecoding(), 30'000);
            QVERIFY(!view.hasImage());
        }
        LogoImageView again;
        again.setSize(QSizeF(131, 131));
        again.setImageData(svg);
        QTRY_VERIFY_WITH_TIMEOUT(!again.isDecoding(), 30'000);
        QVERIFY(again.hasImage());
    }

    // Without its picture reader the program reads no picture from elsewhere itself: a pick is
    // refused with the reason, the crop view says it, a document is drawn with the catalogue's
    // logo instead (at once). A logo of its own making is still shown.
    void withoutTheReaderNoPictureFromElsewhereIsRead()
    {
        const ReaderOverride reader(m_dir.filePath(QStringLiteral("no-such-reader")));
        QVERIFY(PictureReader::programPath().isEmpty());
        const QByteArray svg = redSvg("without a reader");

        StoreFixture f;
        BusinessProfileViewModel model(
            BusinessProfileViewModel::StateView::createing, f.store.get(), nullptr, nullptr,
            [svg](const QUrl &, const PickedPhoto::GivenUp &) { return std::optional(svg); });
        pickAndWait(model);
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle, PictureReader::unavailableText());
        QVERIFY(!model.hasSelectedImageData());

        QCOMPARE(ImageCropEngine::decode(svg).errorText, PictureReader::unavailableText());
        QCOMPARE(TemplateStyle::logo(svg), TemplateStyle::logo(std::nullopt));

        QImage blue(30, 20, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QByteArray own = ImageContent::ownPng(blue);
        QVERIFY(ImageContent::isOwnPng(own));
        const ImageCropEngine::DecodedImage decoded = ImageCropEngine::decode(own);
        QCOMPARE(decoded.image.size(), QSize(30, 20));
        QVERIFY(TemplateStyle::logo(own) != TemplateStyle::logo(std::nullopt));
    }

    // A pick given up while its picture is read ends the reader at once, however it is given
    // up: the form's cancel (also Escape and Back), the form's back button, leaving the form.
    void aPickGivenUpEndsItsReaderAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("the form's back button") << "back";
        QTest::newRow("leaving the form") << "leave";
        QTest::newRow("a newer pick") << "repick";
    }
    void aPickGivenUpEndsItsReaderAtOnce()
    {
        QFETCH(QString, how);
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model = std::make_unique<BusinessProfileViewModel>(
            BusinessProfileViewModel::StateView::editing, f.store.get(), &coordinator, nullptr,
            [](const QUrl &item, const PickedPhoto::GivenUp &) {
                return std::optional(item.fileName() == QLatin1String("slow.svg")
                                         ? slowPicture()
                                         : redSvg("a newer pick"));
            });
        QSignalSpy finished(model.get(), &BusinessProfileViewModel::photoLoadFinished);
        model->setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/slow.svg")));
        QTRY_VERIFY(!PictureReader::runningProcessIds().isEmpty());
        const qint64 pid = PictureReader::runningProcessIds().first();
        QVERIFY(runs(pid));
        if (how == QLatin1String("cancel"))
            model->cancelPhotoLoad();
        else if (how == QLatin1String("back"))
            model->back();
        else if (how == QLatin1String("leave"))
            model.reset();
        else
            model->setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/quick.svg")));
        // Gone when the call returns, not when the reader reaches its limit.
        QVERIFY2(!runs(pid), qPrintable(QString::number(pid)));
        QVERIFY(!PictureReader::runningProcessIds().contains(pid));
        if (how == QLatin1String("repick")) {
            QVERIFY(finished.wait(30'000));
            QVERIFY(!model->shouldShowAlert());
            QVERIFY(model->hasSelectedImageData());
            return;
        }
        QCOMPARE(finished.count(), 0);
        if (model) {
            QVERIFY(!model->isLoadingPhoto());
            QVERIFY(!model->hasSelectedImageData());
        }
    }

    // Quitting while pictures are read (a pick, a stored logo shown) ends their readers and
    // does not wait for them: here readers that would never end.
    void quittingDuringAPickEndsAtOnce()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("QUORVEL_PICTURE_READER"),
            script(m_dir, QStringLiteral("endless-reader"), "cat >/dev/null; exec sleep 600"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--quit-during-pick")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(30'000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> readers = child.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(readers.size(), 2);
        for (const QByteArray &reader : readers) {
            QVERIFY(reader.toLongLong() > 0);
            QVERIFY2(!runs(reader.toLongLong()), reader.constData());
        }
    }

    // A stored logo not of the program's own making (an SVG of an earlier version) is drawn
    // from the reader's pixels, in the profile's logo, in the crop view and in documents, and
    // read once for each content and size however often it is drawn.
    void aStoredLogoFromElsewhereIsDrawnFromTheReadersPixelsOnce()
    {
        QImage green(20, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QString png = m_dir.filePath(QStringLiteral("green.png"));
        {
            QFile file(png);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ImageContent::ownPng(green));
        }
        const QString starts = m_dir.filePath(QStringLiteral("starts"));
        // The SVG is red: green pixels can only come from the reader.
        const ReaderOverride reader(script(
            m_dir, QStringLiteral("green-reader"),
            "echo start >> '" + starts.toLocal8Bit() +
                "'; cat >/dev/null; printf 'picture 20 10\\n'; cat '" + png.toLocal8Bit() + "'"));
        const auto started = [&starts] {
            QFile file(starts);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("start") : 0;
        };
        const QByteArray svg = redSvg("stored by an earlier version");

        const auto document = [&svg] {
            const std::shared_ptr<const Layout::ImageSource> logo = TemplateStyle::logo(svg);
            QImage page(72, 72, QImage::Format_ARGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            logo->draw(painter, QRectF(0, 0, 72, 72));
            painter.end();
            return page.pixelColor(36, 36);
        };
        QCOMPARE(document(), QColor(Qt::green));
        QCOMPARE(started(), 1);
        QCOMPARE(document(), QColor(Qt::green));
        QCOMPARE(started(), 1);

        const ImageCropEngine::DecodedImage cropped = ImageCropEngine::decode(svg);
        QCOMPARE(cropped.image.pixelColor(5, 5), QColor(Qt::green));

        LogoImageView view;
        view.setSize(QSizeF(131, 131));
        view.setImageData(svg);
        QTRY_VERIFY(!view.isDecoding());
        QVERIFY(view.hasImage());
        QCOMPARE(view.imageSize(), QSize(20, 10));
        const int afterShown = started();
        view.setImageData(QByteArray());
        view.setImageData(svg);
        QTRY_VERIFY(!view.isDecoding());
        QVERIFY(view.hasImage());
        QCOMPARE(started(), afterShown);
    }
    // The answer is taken up to the largest the size asked can be, no further: a 16-bit
    // picture of noise as large as the box (eight bytes a pixel that deflate cannot shrink);
    // when it was to cover the box, one side reaching past it, but not both.
    void anAnswerOfTheSizeAskedIsTaken_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<bool>("taken");

        QImage noise(1024, 1024, QImage::Format_RGBA64);
        QRandomGenerator random(48);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)),
                             noise.bytesPerLine() / 4);
        const QByteArray deep = ImageContent::ownPng(noise);
        QVERIFY2(deep.size() > 8'000'000, qPrintable(QString::number(deep.size())));
        const QString deepFile = m_dir.filePath(QStringLiteral("noise16.png"));
        {
            QFile file(deepFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(deep);
        }
        QTest::newRow("a 16-bit picture of noise as large as the box")
            << deepFile << QSize(1024, 1024) << QSize(1024, 1024) << false << true;

        const auto own = [this](const QSize &size) {
            return ownPngFile(
                m_dir, QStringLiteral("own-%1x%2.png").arg(size.width()).arg(size.height()), size);
        };
        QTest::newRow("covering the box, wider than it")
            << own(QSize(300, 100)) << QSize(300, 100) << QSize(100, 100) << true << true;
        QTest::newRow("covering the box, higher than it")
            << own(QSize(100, 300)) << QSize(100, 300) << QSize(100, 100) << true << true;
        QTest::newRow("to cover the box, past it on both sides")
            << own(QSize(300, 200)) << QSize(300, 200) << QSize(100, 100) << true << false;
        QTest::newRow("to fit the box, wider than it")
            << own(QSize(300, 100)) << QSize(300, 100) << QSize(100, 100) << false << false;
    }
    void anAnswerOfTheSizeAskedIsTaken()
    {
        QFETCH(QString, answer);
        QFETCH(QSize, pixels);
        QFETCH(QSize, box);
        QFETCH(bool, cover);
        QFETCH(bool, taken);
        const ReaderOverride reader(
            script(m_dir, QStringLiteral("answering-") + QTest::currentDataTag(),
                   QStringLiteral("cat >/dev/null; printf 'picture %1 %2\\n'; cat '%3'")
                       .arg(pixels.width())
                       .arg(pixels.height())
                       .arg(answer)
                       .toLocal8Bit()));
        const PictureReader::Picture picture = PictureReader::readPng(
            redSvg("answered"), box, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        QCOMPARE(picture.status,
                 taken ? PictureReader::Status::read : PictureReader::Status::notAnImage);
        if (taken) {
            QFile file(answer);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(picture.png, file.readAll());
        }
    }

    // A reading started while another runs ends that one at once; only the later one tells
    // its picture.
    void aNewReadingEndsTheOneBefore()
    {
        const QString green = ownPngFile(m_dir, QStringLiteral("quick.png"), QSize(20, 10));
        const ReaderOverride reader(
            script(m_dir, QStringLiteral("slow-or-quick-reader"),
                   "input=$(cat); case \"$input\" in *slow*) exec sleep 600;; esac; "
                   "printf 'picture 20 10\\n'; cat '" +
                       green.toLocal8Bit() + "'"));
        PictureReader::Job job;
        QSignalSpy finished(&job, &PictureReader::Job::finished);
        job.start(redSvg("slow"), QSize(64, 64));
        QCOMPARE(PictureReader::runningProcessIds().size(), 1);
        const qint64 first = PictureReader::runningProcessIds().first();
        job.start(redSvg("quick"), QSize(64, 64));
        QVERIFY(!runs(first));
        QVERIFY(finished.wait(30'000));
        // Anything told later was queued before this.
        bool settled = false;
        QMetaObject::invokeMethod(
            &job, [&settled] { settled = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(settled);
        QCOMPARE(finished.count(), 1);
        const auto picture = finished.first().first().value<PictureReader::Picture>();
        QCOMPARE(picture.status, PictureReader::Status::read);
        QCOMPARE(picture.size, QSize(20, 10));
    }

    // A reading whose reader could not start tells so once the caller has set up what follows,
    // unless it was cancelled first: then it tells nothing.
    void aReadingWithoutItsReaderTellsOnlyUncancelled_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("left to run") << false;
        QTest::newRow("cancelled") << true;
    }
    void aReadingWithoutItsReaderTellsOnlyUncancelled()
    {
        QFETCH(bool, cancelled);
        const ReaderOverride reader(m_dir.filePath(QStringLiteral("no-such-reader")));
        PictureReader::Job job;
        QSignalSpy finished(&job, &PictureReader::Job::finished);
        job.start(redSvg("no reader"), QSize(64, 64));
        QCOMPARE(finished.count(), 0);
        if (cancelled)
            job.cancel();
        bool settled = false;
        QMetaObject::invokeMethod(
            &job, [&settled] { settled = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(settled);
        QCOMPARE(finished.count(), cancelled ? 0 : 1);
        if (!cancelled)
            QCOMPARE(finished.first().first().value<PictureReader::Picture>().status,
                     PictureReader::Status::unavailable);
    }

    // A file as large as a pick may be is read (here no picture, which its bytes tell); one
    // byte more is refused as too large, unread.
    void aFileAsLargeAsAPickMayBeIsRead_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("the limit")
            << PickedPhoto::maxFileBytes
            << QStringLiteral("The chosen file is not an image that can be "
                              "opened. Please choose a photo or a picture file.");
        QTest::newRow("a byte past it")
            << PickedPhoto::maxFileBytes + 1
            << QStringLiteral("This image is too large to open. Please choose a smaller image.");
    }
    void aFileAsLargeAsAPickMayBeIsRead()
    {
        QFETCH(qint64, size);
        QFETCH(QString, message);
        // Sparse, of zeros: taking no room.
        const QString path = m_dir.filePath(QStringLiteral("zeros-%1").arg(size));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        StoreFixture f;
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), nullptr, nullptr, PickedPhoto::fileLoader());
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        model.setPickerItem(QUrl::fromLocalFile(path));
        QVERIFY(finished.wait(60'000));
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle, message);
        QFile::remove(path);
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--quit-during-pick") == 0)
        return quitDuringPick(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--program-path") == 0)
        return printProgramPath(argc, argv);
    QGuiApplication application(argc, argv);
    TestPictureReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturereader.moc"
