/*
 * Tests the business profile view model through the same calls a view would make: setting rows,
 * saving, skipping, picking a photo, cropping it and leaving the photo editor. Each test builds a
 * temporary store with StoreFixture. A Coordinator's path shows which views were pushed or popped,
 * and a Posts object gathers what the notification service sends when a profile is stored. The
 * model gets photo bytes through a loader function: most tests use a fake one that looks names up
 * in m_photos, while others pass the real file loader, a lambda returning fixed bytes, or one that
 * blocks on a gate. Photo loads and crop encodings finish on worker threads, so tests wait on the
 * finish signal, or drain the global thread pool and deliver posted events before checking that
 * nothing arrived.
 */
#include "../support/HostileImages.h"
#include "../support/PngCrc.h"
#include "AppStorage.h"
#include "BusinessProfileViewModel.h"
#include "Coordinator.h"
#include "ImageContent.h"
#include "ImageCropEngine.h"
#include "NotificationService.h"
#include "SafeSvg.h"
#include "StoreFixture.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QThreadPool>
#include <QWaitCondition>
#include <QXmlStreamReader>
#include <QtEndian>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes the image into memory with QImageWriter in the named format and returns the bytes. A
// failed write is not checked, so the caller gets whatever the buffer holds, possibly nothing.
QByteArray
encoded(const QImage &image, const char *format,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The transformation is written as the file's orientation tag where the format supports one;
    // the pixels themselves stay as given, which is how rotated.jpg is stored 60 x 40 but meant to
    // be seen 40 x 60.
    writer.setTransformation(transformation);
    writer.write(image);
    return data;
}

// A picture whose left half is red and right half blue.
QImage halves(int width, int height)
{
    // Fills the whole picture blue first, then paints columns below width / 2 red. With an odd
    // width the middle column stays blue: for width 5, columns 0 and 1 are red and 2 to 4 blue.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(60, 90, 230));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(230, 60, 60));
    return image;
}

// Decodes bytes of any format the reader detects from their content, applying a stored orientation
// tag, so the sizes compared in the tests are the sizes a viewer would show. An unreadable input
// gives a null QImage.
QImage decodedUpright(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// An SVG drawn as the picker draws one: at the vector side, its proportions kept.
QImage drawnSvg(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    // The default size is scaled to fit a square of svgSide, keeping its ratio: a 200 x 100
    // drawing in a square of 1024 becomes 1024 x 512, so the longer side always equals svgSide.
    QImage image(renderer.defaultSize().scaled(ImageCropEngine::svgSide, ImageCropEngine::svgSide,
                                               Qt::KeepAspectRatio),
                 QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so whatever the SVG leaves undrawn keeps alpha 0, which matters
    // when this image is compared in ARGB32 with what the model made.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// A PNG with a chunk of `size` bytes of other data put in before its end.
QByteArray pngWithExtraChunk(const QByteArray &png, qsizetype size)
{
    // The chunk is a four-letter type followed by `size` filler bytes. The length field counts
    // only the data, and the CRC covers type plus data, as PNG requires. A type whose first letter
    // is lowercase marks the chunk as ancillary, so a decoder may skip it and still show the
    // picture.
    QByteArray chunk = "prVt" + QByteArray(size, 'q');
    QByteArray length(4, '\0');
    qToBigEndian(quint32(size), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(chunk), crc.data());
    QByteArray result = png;
    // IEND is always the last 12 bytes of a well-formed PNG (4 of length, 4 of type, 4 of CRC, no
    // data), so inserting at size - 12 places the chunk just before it. The input must end with
    // IEND and nothing after it.
    result.insert(result.size() - 12, length + chunk + crc); // before IEND
    return result;
}

// A crop of the crop view: the framed part of a picture, to be encoded.
QVariant cropOf(const QImage &image, const QRectF &rect)
{
    // Packs the picture and its frame the way cropImage takes them. In the tests the rectangle is
    // in the picture's own pixels: QRectF(0, 0, 32, 32) on the 64 x 32 halves picture is its red
    // left half.
    return QVariant::fromValue(ImageCropEngine::CropRequest{image, rect});
}

// A picture of noise, which takes its time to encode.
QImage noise(int side)
{
    // Random pixels barely compress, so a large noise picture keeps the PNG encoder busy long
    // enough for a crop to still be running when a test acts on it.
    QImage image(side, side, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < side; ++y)
        random->fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), side);
    return image;
}

// The picture reader's wall-clock limit at a second while it lives: a read past it ends as
// one past the reader's limit of processor time does, refused as too large.
class ShortWallLimit
{
public:
    // Remembers whether the variable was set and what it held, then sets it to 1000. The limit
    // thus applies from construction until the destructor runs.
    ShortWallLimit() : m_had(qEnvironmentVariableIsSet(name)), m_was(qgetenv(name))
    {
        qputenv(name, "1000");
    }
    ~ShortWallLimit()
    {
        // Puts back the earlier value, or removes the variable if there was none, so tests run
        // later see the environment as it was.
        if (m_had)
            qputenv(name, m_was);
        else
            qunsetenv(name);
    }
    // Copying is deleted so only one object restores the variable; a copy would restore it twice,
    // possibly after another guard had set it.
    ShortWallLimit(const ShortWallLimit &) = delete;
    ShortWallLimit &operator=(const ShortWallLimit &) = delete;

private:
    static constexpr const char *name = "QUORVEL_PICTURE_READER_WALL_MS";
    bool m_had;
    QByteArray m_was;
};

// Records every object posted as a created or updated business profile for as long as the struct
// lives; tests check its size to see how many posts a save produced. The observation is registered
// with `context` as its context object, and since `context` is declared after `profiles` it is
// destroyed first.
struct Posts
{
    QList<QVariant> profiles;
    QObject context;
    Posts()
    {
        NotificationService::observe(AppNotification::cretaeOrUpdateBusinessProfile, &context,
                                     [this](const QVariant &object) { profiles.append(object); });
    }
};

} // namespace

// Holds one temporary config folder and the fake picker's photos for the whole run; each test
// builds its own store, coordinator and model.
class TestBusinessProfileViewModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    // The photos the fake picker hands over, by file name.
    QHash<QString, QByteArray> m_photos;

    // The lambda captures a copy of m_photos when loader() is called, so photos added later are
    // not seen. It looks up only the file name of the URL, ignoring its folder, and returns
    // nothing for an unknown name such as missing.jpg, which the model treats as a file it could
    // not read. The GivenUp argument is ignored, so the fake loader never stops early.
    PickedPhoto::DataLoader loader() const
    {
        return [photos = m_photos](const QUrl &item,
                                   const PickedPhoto::GivenUp &) -> std::optional<QByteArray> {
            const auto found = photos.constFind(item.fileName());
            if (found == photos.constEnd())
                return std::nullopt;
            return *found;
        };
    }

    // Builds a model on the given store that gets its photos from the fake picker. The coordinator
    // may be null for tests that do not check navigation.
    std::unique_ptr<BusinessProfileViewModel> make(BusinessProfileViewModel::StateView state,
                                                   CoreDataManager *store,
                                                   Coordinator *coordinator = nullptr)
    {
        return std::make_unique<BusinessProfileViewModel>(state, store, coordinator, nullptr,
                                                          loader());
    }

    // Sets the three rows a save requires to values that pass every check, so a save after it
    // fails only for reasons the test sets up.
    static void fill(BusinessProfileViewModel &model)
    {
        model.setOwnerName(QStringLiteral("Anna Berg"));
        model.setMail(QStringLiteral("anna@berg.example"));
        model.setPhoneNumber(QStringLiteral("+47 22 00 00 00"));
    }

    // The spy is set up before the pick starts so the finish signal cannot be missed. The wait
    // gives up after 5 seconds. A failed QVERIFY here returns only from this helper, and the
    // calling test then goes on to its own checks, which fail too.
    static void pick(BusinessProfileViewModel &model, const QString &name)
    {
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        model.setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/") + name));
        QVERIFY(finished.wait(5000));
    }

private slots:
    void initTestCase()
    {
        // Points the config home at the temporary folder, set before any test runs, so flags
        // written through AppStorage during the run land there.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_photos.insert(QStringLiteral("logo.png"), encoded(halves(64, 32), "png"));
        m_photos.insert(QStringLiteral("other.png"), encoded(halves(40, 40), "png"));
        m_photos.insert(QStringLiteral("logo.bmp"), encoded(halves(64, 32), "bmp"));
        // A file of zero bytes, which the model must refuse with a message rather than show.
        m_photos.insert(QStringLiteral("empty.jpg"), QByteArray());
        // Bytes that start like a PDF and are no picture format the reader knows.
        m_photos.insert(QStringLiteral("notes.jpg"), QByteArray("%PDF-1.7 not a photo"));
        // A phone photo taken upright: stored 60 x 40 with the tag "turn 90 degrees".
        m_photos.insert(QStringLiteral("rotated.jpg"),
                        encoded(halves(60, 40), "jpeg", QImageIOHandler::TransformationRotate90));
        // Much wider than it is tall; its expected shown size in pickedPhoto_data shows how far
        // the model scales a picture down.
        m_photos.insert(QStringLiteral("wide.png"), encoded(halves(4000, 40), "png"));
    }

    // Saving in creating mode and skipping both set this flag, and it persists across tests in the
    // run, so each test starts with it cleared.
    void init() { AppStorage::setFlag(AppStorage::isCreatedBusinessProfileKey(), false); }

    // The checks run in order and the first failure ends the save: a required row raises
    // only its own flag, a bad text only its alert, and nothing reaches the store.
    void validation_data()
    {
        // Each row gives the three row values, the single required-row flag expected (empty for
        // none), and the alert title expected (empty for none).
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("alert");
        const QString ok = QStringLiteral("ok");
        const QString mail = QStringLiteral("anna@berg.example");
        const QString phone = QStringLiteral("+47 1");
        // Every row is empty, but only the name's flag is raised, because the first failure ends
        // the checks.
        QTest::newRow("all empty: the name only") << ""
                                                  << ""
                                                  << ""
                                                  << "ownerName"
                                                  << "";
        QTest::newRow("mail empty") << ok << ""
                                    << ""
                                    << "mail"
                                    << "";
        QTest::newRow("phone empty") << ok << mail << ""
                                     << "phone"
                                     << "";
        // Blanks are not an empty row, so no row flag is raised; the name still fails its text
        // check and shows the name alert instead.
        QTest::newRow("name of blanks") << "   " << mail << phone << ""
                                        << "Invalid Name";
        // All three values are bad; only the name's alert shows, so the name is checked before
        // mail and phone.
        QTest::newRow("bad name before bad mail") << "..."
                                                  << "x"
                                                  << "--"
                                                  << ""
                                                  << "Invalid Name";
        // A trailing line break alone makes an otherwise good address fail.
        QTest::newRow("mail with a line break") << ok << mail + "\n"
                                                << phone << ""
                                                << "Invalid Email";
        // An address without a dot after the at sign is refused. The phone, also bad, is never
        // reached, because mail comes first.
        QTest::newRow("mail before phone") << ok << "anna@berg"
                                           << "--"
                                           << ""
                                           << "Invalid Email";
        // Only brackets, blanks and a dash, with no digits, so the phone fails its check.
        QTest::newRow("phone of punctuation") << ok << mail << "( ) -"
                                              << ""
                                              << "Invalid Phone Number";
    }
    // Runs one save of the row's values and checks that the outcome is exactly the one listed: the
    // flags, the alert, and that nothing was called, posted or stored.
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, mail);
        QFETCH(QString, phone);
        QFETCH(QString, flag);
        QFETCH(QString, alert);
        StoreFixture f;
        Posts posts;
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        model->setOwnerName(name);
        model->setMail(mail);
        model->setPhoneNumber(phone);
        int completions = 0;
        // The completion counts calls; a refused save must not run it.
        model->saveProfile([&] { ++completions; });
        QCOMPARE(model->shouldShowOwnerNameError(), flag == QLatin1String("ownerName"));
        QCOMPARE(model->shouldShowMailError(), flag == QLatin1String("mail"));
        QCOMPARE(model->shouldShowPhoneNumberError(), flag == QLatin1String("phone"));
        // With no alert expected the title must be empty too, so a leftover title from the model
        // would fail the next line.
        QCOMPARE(model->shouldShowAlert(), !alert.isEmpty());
        QCOMPARE(model->alert().title, alert);
        QCOMPARE(completions, 0);
        QVERIFY(posts.profiles.isEmpty());
        QVERIFY(!f.store->fetchBusinessProfile());
    }

    // Shows that the flags are raised one per save, in the order name, then mail.
    void errorsComeOneAtATime()
    {
        StoreFixture f;
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        // An empty completion is passed; the save is refused before it would be called.
        model->saveProfile({});
        QVERIFY(model->shouldShowOwnerNameError());
        QVERIFY(!model->shouldShowMailError());
        model->setOwnerName(QStringLiteral("Anna"));
        // The name's flag stays raised until it is cleared; the next save does not clear it.
        model->setShouldShowOwnerNameError(false); // the row clears it when typed into
        model->saveProfile({});
        QVERIFY(!model->shouldShowOwnerNameError());
        QVERIFY(model->shouldShowMailError());
    }

    // A good creating save stores the profile, posts it once, sets the created flag and pushes the
    // tab shell on top of the form.
    void creatingSaveStoresMarksAndOpensTheTabShell()
    {
        StoreFixture f;
        Posts posts;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        fill(*model);
        // A text in a right-to-left script, checked below to be stored unchanged.
        model->setCity(QStringLiteral("\u0627\u0644\u0642\u0627\u0647\u0631\u0629"));
        // Each of these 5,000 characters lies outside the basic plane and takes two UTF-16 units
        // in a QString, hence the stored size of 10,000 checked below.
        model->setStreet(QStringLiteral("\U0001F600").repeated(5000));
        model->save();

        BusinessProfileEntity *profile = f.store->fetchBusinessProfile();
        QVERIFY(profile);
        QCOMPARE(profile->ownerName(), std::optional<QString>(QStringLiteral("Anna Berg")));
        QCOMPARE(profile->city(), std::optional<QString>(model->city()));
        // street() returns an optional; dereferencing it assumes the save stored a value, as it
        // does for every row.
        QCOMPARE(profile->street()->size(), 10000);
        // Empty rows are stored as empty texts, and no logo as none.
        QCOMPARE(profile->bankDetails(), std::optional<QString>(QString()));
        // The postcode was never set, yet a value is present: an empty row is stored as an empty
        // text, not as none.
        QVERIFY(profile->postalCode().has_value());
        QVERIFY(!profile->image().has_value());
        QCOMPARE(posts.profiles.size(), 1);
        // The post carries the stored entity as a QObject, and it is the same object the store
        // returns on fetch.
        QCOMPARE(posts.profiles.first().value<QObject *>(), profile);
        QVERIFY(AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
        // The tab shell is pushed on top, so the form stays below it in the path.
        QCOMPARE(coordinator.pathIds(), QStringList({QStringLiteral("BusinessProfileView"),
                                                     QStringLiteral("TabBarView")}));
    }

    // A first save whose flag got lost (or that failed after the store took it) leaves a
    // profile behind; saving the creating form again changes that one record.
    void creatingAgainUpdatesTheOneProfile()
    {
        // The earlier profile is written straight to the store, bypassing the model, and has a
        // logo the new save must not duplicate.
        StoreFixture f;
        BusinessProfileInput earlier;
        earlier.ownerName = QStringLiteral("Old name");
        earlier.email = QStringLiteral("old@example.com");
        earlier.imageData = m_photos.value(QStringLiteral("logo.png"));
        f.store->createBusinessProfile(earlier);
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        fill(*model);
        int completions = 0;
        model->saveProfile([&] { ++completions; });
        // The completion runs once, after the write succeeds.
        QCOMPARE(completions, 1);
        // Still one row in the table: the second save changed the first record instead of adding
        // one.
        QCOMPARE(f.sideCount(QStringLiteral("business_profile")), 1);
        QCOMPARE(f.store->fetchBusinessProfile()->ownerNameText(), QStringLiteral("Anna Berg"));
        // Read back through a reopened store to see that the change reached the database file, not
        // only the store's objects in memory.
        QCOMPARE(f.reopen()->fetchBusinessProfile()->emailText(),
                 QStringLiteral("anna@berg.example"));
    }

    void refusedWriteShowsTheAlertAndKeepsEverything_data()
    {
        // Runs the same refused write once for each form: a creating save inserts a row, an
        // editing save updates the stored one.
        QTest::addColumn<bool>("editing");
        QTest::newRow("creating") << false;
        QTest::newRow("editing") << true;
    }
    void refusedWriteShowsTheAlertAndKeepsEverything()
    {
        QFETCH(bool, editing);
        StoreFixture f;
        if (editing) {
            BusinessProfileInput stored;
            stored.ownerName = QStringLiteral("Stored");
            stored.email = QStringLiteral("stored@example.com");
            f.store->createBusinessProfile(stored);
        }
        // Triggers in the database abort every insert and every update of the profile table, so
        // both paths fail at the database with the given message.
        f.sideExec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON business_profile "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        f.sideExec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON business_profile "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        Posts posts;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model = make(editing ? BusinessProfileViewModel::StateView::editing
                                  : BusinessProfileViewModel::StateView::createing,
                          f.store.get(), &coordinator);
        fill(*model);
        // save() is the form's main action; in creating mode it would push the tab shell if the
        // write worked.
        model->save();
        QVERIFY(model->shouldShowAlert());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to Save Profile"));
        QCOMPARE(model->alert().subtitle,
                 QStringLiteral("An error occurred while saving your business profile. Please "
                                "try again later."));
        // What the user typed stays in the form after the failure.
        QCOMPARE(model->ownerName(), QStringLiteral("Anna Berg"));
        QVERIFY(posts.profiles.isEmpty());
        // The created flag stays cleared, so on the next launch the app would show this form
        // again.
        QVERIFY(!AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
        QCOMPARE(coordinator.pathIds(), QStringList{QStringLiteral("BusinessProfileView")});
        BusinessProfileEntity *stored = f.reopen()->fetchBusinessProfile();
        // In creating mode nothing was stored and fetch gives null, so an empty name is compared;
        // in editing mode the earlier record must be unchanged.
        QCOMPARE(stored ? stored->ownerNameText() : QString(),
                 editing ? QStringLiteral("Stored") : QString());
    }

    // An editing model fills its rows from the stored profile when it is built.
    void editingLoadsTheStoredProfileWithoutOpeningTheEditor()
    {
        StoreFixture f;
        BusinessProfileInput stored;
        stored.ownerName = QStringLiteral("Anna");
        stored.email = QStringLiteral("anna@example.com");
        stored.phoneNumber = QStringLiteral("123");
        stored.postalCode = QStringLiteral("0155");
        stored.imageData = m_photos.value(QStringLiteral("logo.png"));
        f.store->createBusinessProfile(stored);
        Coordinator coordinator;
        auto model =
            make(BusinessProfileViewModel::StateView::editing, f.store.get(), &coordinator);
        QCOMPARE(model->ownerName(), QStringLiteral("Anna"));
        QCOMPARE(model->postcode(), QStringLiteral("0155"));
        // The city was never stored; it shows as an empty text.
        QCOMPARE(model->city(), QString());
        // The stored logo bytes are shown as they are, not read again or re-encoded.
        QCOMPARE(model->selectedImageData(), *stored.imageData);
        // Loading the stored logo pushes nothing; only a new pick opens the photo editor.
        QVERIFY(coordinator.pathIds().isEmpty());
    }

    // In editing mode with no stored profile the rows start empty without an alert, and a save
    // then creates the record.
    void editingWithNothingStoredCreates()
    {
        StoreFixture f;
        auto model = make(BusinessProfileViewModel::StateView::editing, f.store.get());
        QCOMPARE(model->ownerName(), QString());
        QVERIFY(!model->shouldShowAlert());
        fill(*model);
        model->saveProfile({});
        QVERIFY(f.store->fetchBusinessProfile());
    }

    void failedFetchShowsItsAlert()
    {
        // A path below /dev/null cannot exist, because /dev/null is not a folder, so the store
        // cannot open and the fetch made while building an editing model fails.
        CoreDataManager unopened(QStringLiteral("/dev/null/CoreDataModel.sqlite"));
        auto model = make(BusinessProfileViewModel::StateView::editing, &unopened);
        QVERIFY(model->shouldShowAlert());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to Fetch Profile"));
    }

    // What a picked file becomes: the logo and the editor once, or a message with the logo
    // left as it was.
    void pickedPhoto_data()
    {
        // The picker item's file name, looked up in m_photos.
        QTest::addColumn<QString>("file");
        // True if the pick replaces the logo and pushes the photo editor.
        QTest::addColumn<bool>("becomesLogo");
        // Shows the same pixels as the file.
        QTest::addColumn<bool>("samePixels");
        // The size of the new logo once decoded upright; empty for rows that give no logo.
        QTest::addColumn<QSize>("shownSize");
        // Whether the pick ends with a message shown.
        QTest::addColumn<bool>("alerts");
        // Every logo is a PNG of the program's own making, as the picture reader wrote it.
        QTest::newRow("a PNG keeps its pixels")
            << "logo.png" << true << true << QSize(64, 32) << false;
        // A BMP is also turned into a PNG of the program's making, keeping its pixels.
        QTest::newRow("a BMP keeps its pixels")
            << "logo.bmp" << true << true << QSize(64, 32) << false;
        // Stored as 60 x 40 with its orientation tag, so the upright logo is 40 x 60.
        QTest::newRow("a rotated phone photo is turned upright")
            << "rotated.jpg" << true << false << QSize(40, 60) << false;
        // 4000 x 40 is shown as 2048 x 20: the longer side scaled to 2048 and the shorter by the
        // same factor, 40 x 2048 / 4000 = 20.48, which becomes 20.
        QTest::newRow("a very wide picture is scaled down")
            << "wide.png" << true << false << QSize(2048, 20) << false;
        // An empty file is refused with a message.
        QTest::newRow("a 0-byte file") << "empty.jpg" << false << false << QSize() << true;
        // Bytes that no picture format reads are refused with a message.
        QTest::newRow("a file that is no image")
            << "notes.jpg" << false << false << QSize() << true;
        // The fake loader returns nothing for this name: no logo and no message, and the pick
        // stays pending, as aFileThatCannotBeReadKeepsThePickPending shows.
        QTest::newRow("a file that cannot be read")
            << "missing.jpg" << false << false << QSize() << false;
    }
    // Starts each row with another logo already shown, so a refused pick can be seen to leave it
    // in place.
    void pickedPhoto()
    {
        QFETCH(QString, file);
        QFETCH(bool, becomesLogo);
        QFETCH(bool, samePixels);
        QFETCH(QSize, shownSize);
        QFETCH(bool, alerts);
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        const QByteArray before = m_photos.value(QStringLiteral("other.png"));
        model->setSelectedImageData(before);
        pick(*model, file);
        QCOMPARE(model->shouldShowAlert(), alerts);
        if (!becomesLogo) {
            // A refused pick leaves the earlier bytes and opens no editor: depth stays at the one
            // form pushed above.
            QCOMPARE(model->selectedImageData(), before);
            QCOMPARE(coordinator.depth(), 1);
            return;
        }
        // Even a PNG comes out as new bytes written by the program, not as the file picked.
        QVERIFY(model->selectedImageData() != before);
        QVERIFY(ImageContent::isOwnPng(model->selectedImageData()));
        if (samePixels)
            QCOMPARE(
                decodedUpright(model->selectedImageData()).convertToFormat(QImage::Format_RGB32),
                decodedUpright(m_photos.value(file)).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(decodedUpright(model->selectedImageData()).size(), shownSize);
        QCOMPARE(coordinator.pathIds().last(), QStringLiteral("EditPhotoView"));
        QCOMPARE(coordinator.depth(), 2);
        // The gallery flag that a pick raises while its file is read is lowered once the read
        // gives a logo.
        QVERIFY(!model->isFromGallerySelection());
    }

    // Files picked from the disk that would harm the logo or the loader: far more bytes than
    // the picture needs, an SVG that draws another file in (itself or through a second SVG it
    // holds), a file of another format named as a picture, a few bytes declaring a huge
    // picture, an SVG of endless elements, a pipe or a device that never ends. Each is read
    // through the real file loader. An SVG draws a blue square on its left half and, on its
    // right half, the picture of its <image>: `right` is what that half shows (transparent:
    // nothing).
    void hostileFiles_data()
    {
        // The name of the file to build in hostileFiles, chosen below in its chain of comparisons.
        QTest::addColumn<QString>("kind");
        // True if the file becomes the logo and opens the editor.
        QTest::addColumn<bool>("becomesLogo");
        // Whether the pick ends with a message shown; a pipe or a device ends with neither logo
        // nor message.
        QTest::addColumn<bool>("alerts");
        // The upright size of the logo made; an SVG of 200 x 100 is drawn at 1024 x 512.
        QTest::addColumn<QSize>("shownSize");
        // The most bytes the logo may keep: a 64 x 64 picture, 64 KB beyond its pixels; a
        // 512 x 512 one, 320 KB in all; an SVG drawn at 1024 x 512, its PNG.
        QTest::addColumn<int>("maxBytes");
        // The colour the right half of a drawn SVG must show: transparent where a file would have
        // been drawn, green where the <image> held a green picture as data.
        QTest::addColumn<QColor>("right");
        const QColor none(Qt::transparent);
        const QColor green(Qt::green);
        // 24 MB of chunks the PNG reader skips; the logo must be re-encoded from the pixels alone,
        // so it stays under 70,000 bytes.
        QTest::newRow("PNG carrying 24 MB of extra chunks")
            << "chunk" << true << false << QSize(64, 64) << 70'000 << none;
        QTest::newRow("512 x 512 PNG carrying 600 KB of extra chunks")
            << "chunk-512" << true << false << QSize(512, 512) << 330'000 << none;
        // Bytes after IEND are not part of the picture; a logo that kept them would be over 24 MB.
        QTest::newRow("PNG followed by 24 MB of other bytes")
            << "tail" << true << false << QSize(64, 64) << 70'000 << none;
        // The <image> points straight at the red file by a plain href.
        QTest::newRow("SVG drawing a picture file by href")
            << "svg-href" << true << false << QSize(1024, 512) << 600'000 << none;
        QTest::newRow("SVG drawing a picture file by xlink:href")
            << "svg-xlink" << true << false << QSize(1024, 512) << 600'000 << none;
        // The byte order mark in front must not hide that this is an SVG.
        QTest::newRow("SVG with a byte order mark")
            << "svg-bom" << true << false << QSize(1024, 512) << 600'000 << none;
        QTest::newRow("SVG holding an SVG that draws a picture file")
            << "nested-path" << true << false << QSize(1024, 512) << 600'000 << none;
        // The inner SVG names the red file by a path relative to the working folder.
        QTest::newRow("SVG holding an SVG that draws a file of the working folder")
            << "nested-relative" << true << false << QSize(1024, 512) << 600'000 << none;
        // The inner SVG names the named pipe; following it would block the reader until something
        // writes to it.
        QTest::newRow("SVG holding an SVG that draws a named pipe")
            << "nested-fifo" << true << false << QSize(1024, 512) << 600'000 << none;
        // An SVG declared as PNG data must not be read as SVG and allowed to draw its file.
        QTest::newRow("SVG holding an SVG declared as PNG data")
            << "nested-declared-png" << true << false << QSize(1024, 512) << 600'000 << none;
        QTest::newRow("SVG holding PNG data")
            << "data-png" << true << false << QSize(1024, 512) << 600'000 << green;
        QTest::newRow("SVG holding JPEG data")
            << "data-jpeg" << true << false << QSize(1024, 512) << 600'000 << green;
        // JPEG bytes declared as SVG still show, since the picture held is drawn from its own
        // data.
        QTest::newRow("SVG holding JPEG data declared as SVG")
            << "data-jpeg-as-svg" << true << false << QSize(1024, 512) << 600'000 << green;
        // Pictures held inside are read whole: two of 69 MB are more than a logo may take (128 MB),
        // and the second (blue, drawn over the first) is left out.
        QTest::newRow("SVG holding two PNGs of 4300 x 4000 as data")
            << "data-png-twice" << true << false << QSize(1024, 512) << 600'000 << green;
        // The file name says PNG but the content is a PDF, so the pick is refused with a message.
        QTest::newRow("PDF named .png") << "pdf" << false << true << QSize() << 0 << none;
        QTest::newRow("progressive JPEG of 400 bytes declaring 15000 x 15000")
            << "tiny-huge-jpeg" << false << true << QSize() << 0 << none;
        QTest::newRow("SVG of 30,000 elements")
            << "svg-elements" << false << true << QSize() << 0 << none;
        QTest::newRow("SVG of 5 MB") << "svg-bytes" << false << true << QSize() << 0 << none;
        // A named pipe, a device and a link to it are read through the real loader; each ends with
        // neither logo nor message, like a file that cannot be read.
        QTest::newRow("a named pipe") << "fifo" << false << false << QSize() << 0 << none;
        QTest::newRow("/dev/zero") << "zero" << false << false << QSize() << 0 << none;
        QTest::newRow("a link to /dev/zero")
            << "zero-link" << false << false << QSize() << 0 << none;
    }
    // Writes the file for the row into a temporary folder, or picks a pipe or a device, then runs
    // a pick of it through the real file loader and checks the logo's bytes, size and, for an SVG,
    // what its two halves show.
    void hostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, becomesLogo);
        QFETCH(bool, alerts);
        QFETCH(QSize, shownSize);
        QFETCH(int, maxBytes);
        QFETCH(QColor, right);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A red picture that no logo may show.
        const QString secret = dir.filePath(QStringLiteral("secret.png"));
        QImage red(50, 50, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(secret));
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        // A named pipe opened only for reading blocks until a writer comes, so this file shows
        // whether the loader ever opens it.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        // Builds a 200 x 100 SVG: a blue square on the left 100 units and, on the right 100, an
        // <image> whose attribute (href or xlink:href) holds the given reference.
        const auto svgDrawing = [](const QString &attribute, const QString &reference) {
            return QStringLiteral(
                       R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                       R"(width="200" height="100" viewBox="0 0 200 100">)"
                       R"(<rect x="0" y="0" width="100" height="100" fill="#0000ff"/>)"
                       R"(<image x="100" y="0" width="100" height="100" %1="%2"/></svg>)")
                .arg(attribute, reference)
                .toUtf8();
        };
        // Packs bytes as a data: URL of the given media type in base64, the form an <image> can
        // hold a picture in.
        const auto dataUrl = [](const char *type, const QByteArray &bytes) {
            return QStringLiteral("data:%1;base64,%2")
                .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
        };
        // A second SVG, held as data, drawing a file.
        const auto inner = [](const QString &file) {
            // A 100 x 100 SVG whose only content is an <image> naming the given file by
            // xlink:href; held as data inside the outer SVG, it tests references one level down.
            return QStringLiteral(
                       R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                       R"(width="100" height="100"><image width="100" height="100" xlink:href="%1"/></svg>)")
                .arg(file)
                .toUtf8();
        };
        QImage greenPicture(40, 40, QImage::Format_RGB32);
        greenPicture.fill(Qt::green);
        const QString xlink = QStringLiteral("xlink:href");

        const QByteArray picture = encoded(halves(64, 64), "png");
        QByteArray bytes;
        // 24 << 20 is 25,165,824 bytes (24 MB) of chunk data, 600 << 10 is 614,400 bytes (600 KB),
        // and the tail is 24 MB of 0x01 bytes after the PNG's end. Kinds not matched below, fifo,
        // zero and zero-link, leave bytes empty.
        if (kind == QLatin1String("chunk"))
            bytes = pngWithExtraChunk(picture, 24 << 20);
        else if (kind == QLatin1String("chunk-512"))
            bytes = pngWithExtraChunk(encoded(halves(512, 512), "png"), 600 << 10);
        else if (kind == QLatin1String("tail"))
            bytes = picture + QByteArray(24 << 20, '\x01');
        else if (kind == QLatin1String("svg-href"))
            bytes = svgDrawing(QStringLiteral("href"), secret);
        else if (kind == QLatin1String("svg-xlink"))
            bytes = svgDrawing(xlink, secret);
        else if (kind == QLatin1String("svg-bom"))
            bytes = "\xEF\xBB\xBF" + svgDrawing(xlink, secret);
        else if (kind == QLatin1String("nested-path"))
            bytes = svgDrawing(xlink, dataUrl("image/svg+xml", inner(secret)));
        else if (kind == QLatin1String("nested-relative"))
            bytes = svgDrawing(
                xlink, dataUrl("image/svg+xml", inner(QDir::current().relativeFilePath(secret))));
        else if (kind == QLatin1String("nested-fifo"))
            bytes = svgDrawing(xlink, dataUrl("image/svg+xml", inner(pipe)));
        else if (kind == QLatin1String("nested-declared-png"))
            bytes = svgDrawing(xlink, dataUrl("image/png", inner(secret)));
        else if (kind == QLatin1String("data-png"))
            bytes = svgDrawing(xlink, dataUrl("image/png", encoded(greenPicture, "png")));
        else if (kind == QLatin1String("data-jpeg"))
            bytes = svgDrawing(xlink, dataUrl("image/jpeg", encoded(greenPicture, "jpeg")));
        else if (kind == QLatin1String("data-jpeg-as-svg"))
            bytes = svgDrawing(xlink, dataUrl("image/svg+xml", encoded(greenPicture, "jpeg")));
        else if (kind == QLatin1String("data-png-twice")) {
            // A 4300 x 4000 green picture as PNG data, then a blue one of the same size in a
            // second <image> at the same place, inserted before the closing tag. If the second one
            // were drawn it would cover the green, so a green right half shows it was left out.
            QImage large(4300, 4000, QImage::Format_RGB32);
            large.fill(Qt::green);
            bytes = svgDrawing(xlink, dataUrl("image/png", encoded(large, "png")));
            large.fill(Qt::blue);
            bytes.replace("</svg>", QStringLiteral(R"(<image x="100" y="0" width="100" )"
                                                   R"(height="100" xlink:href="%1"/></svg>)")
                                        .arg(dataUrl("image/png", encoded(large, "png")))
                                        .toUtf8());
        } else if (kind == QLatin1String("pdf"))
            bytes = HostileImages::pdfOfRectangles(10);
        else if (kind == QLatin1String("tiny-huge-jpeg"))
            bytes = HostileImages::jpegDeclaring(15000, true);
        else if (kind == QLatin1String("svg-elements"))
            bytes = HostileImages::svgOfElements(30'000);
        else if (kind == QLatin1String("svg-bytes"))
            bytes =
                svgDrawing(xlink, dataUrl("image/png", encoded(greenPicture, "png")))
                    .replace("<svg ", "<svg data-padding=\"" + QByteArray(5 << 20, 'x') + "\" ");

        // Only the PDF gets a .png name; the others have no extension, so their format must be
        // found from their content.
        QString path = dir.filePath(kind == QLatin1String("pdf") ? QStringLiteral("picked.png")
                                                                 : QStringLiteral("picked"));
        // Kinds with bytes are written to the file; the rest use the pipe, the device or a link to
        // the device.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else if (kind == QLatin1String("fifo")) {
            path = pipe;
        } else if (kind == QLatin1String("zero")) {
            path = QStringLiteral("/dev/zero");
        } else {
            // The last kind, zero-link: a symbolic link named like a picked file, pointing to
            // /dev/zero.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }

        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        // Built on the stack with the real file loader, unlike the fake picker of the other tests,
        // so the file is read from disk.
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), &coordinator, nullptr,
                                       PickedPhoto::fileLoader());
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        model.setPickerItem(QUrl::fromLocalFile(path));
        // Up to 30 seconds, far longer than a good read takes, so a loader stuck on the pipe or
        // the device shows up as a timeout rather than a hang.
        const bool ended = finished.wait(30'000);
        if (!ended) {
            // Let a reader stuck on the pipe go before failing.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        QVERIFY2(ended, "the loader never came back");
        QCOMPARE(model.shouldShowAlert(), alerts);
        if (!becomesLogo) {
            QVERIFY(!model.hasSelectedImageData());
            QCOMPARE(coordinator.depth(), 1);
            return;
        }
        const QByteArray logo = model.selectedImageData();
        // On failure the message gives the logo's actual size.
        QVERIFY2(logo.size() <= maxBytes, qPrintable(QString::number(logo.size())));
        // The logo must be a picture, not SVG text: no leading '<' after blanks and no <svg tag
        // anywhere.
        QVERIFY(!logo.trimmed().startsWith('<') && !logo.contains("<svg"));
        const QImage shown = decodedUpright(logo);
        QCOMPARE(shown.size(), shownSize);
        QCOMPARE(coordinator.pathIds().last(), QStringLiteral("EditPhotoView"));
        // Only SVG kinds go on to the colour checks of their two halves.
        if (!bytes.contains("<svg"))
            return;
        // The picture's own half is drawn; where the file would have been, nothing, and a
        // picture held as pixels shows.
        QCOMPARE(shown.pixelColor(256, 256).rgb(), QColor(Qt::blue).rgb());
        const QColor drawn = shown.pixelColor(768, 256);
        if (right.alpha() == 0) {
            QVERIFY2(drawn.alpha() == 0, qPrintable(drawn.name(QColor::HexArgb)));
        } else {
            // A held picture must be opaque and close to the expected colour, within 40 per
            // channel, since JPEG data shifts colours slightly.
            QVERIFY2(drawn.alpha() == 255 && qAbs(drawn.green() - right.green()) < 40 &&
                         qAbs(drawn.red() - right.red()) < 40,
                     qPrintable(drawn.name(QColor::HexArgb)));
        }
    }

    // Pictures that differ only in their data, each read by the picture reader, which ends
    // within its limit of processor time whatever the picture costs. SVGs within every bound
    // on the bytes read but not on what is parsed and drawn: the reader expands the entities a
    // document type declares (one entity used thousands of times in a text or in an attribute
    // grows a few kilobytes to gigabytes, entities nested ten by ten, the "billion laughs", to
    // more, and one naming a file would put it in); a style sheet of thousands of rules each
    // matching thousands of shapes, or descendant rules over deep nesting, take minutes to
    // parse; one path of long lines, straight or curved, dashed by tiny dashes or a pixel wide,
    // or thousands of texts take minutes to draw. A few bytes declaring a huge picture, or a
    // file cut short. Each is refused with its reason and the logo shown before stays; an
    // ordinary PNG, JPEG or SVG becomes the logo and looks as the file does. A picture to be
    // refused as too large, or one that only has to end, is read under the reader's short
    // wall-clock limit: ended there or at its limit of processor time, the pick ends the same
    // way (the limits the reader sets on itself are tst_picturereader's).
    void picturesEndWithinTheReadersLimit_data()
    {
        using namespace HostileImages;
        // The picture's bytes, handed to the model by a loader that returns them for any URL.
        QTest::addColumn<QByteArray>("data");
        // "shown", "too large", "not an image", or, for a picture near the limit, "ends".
        QTest::addColumn<QString>("outcome");
        // What a shown picture looks like: drawn here from the same file; none to check its
        // size only (an SVG at the vector side).
        QTest::addColumn<QImage>("look");
        // A null image for rows whose look is not compared.
        const QImage none;
        const QString tooLarge = QStringLiteral("too large");
        const QString shown = QStringLiteral("shown");
        // 4,000 letters used 5,000 times would grow to 20 million characters once expanded, from
        // 19 KB of file.
        QTest::newRow("19 KB: an entity of 4,000 letters used 5,000 times in a text")
            << svgOfEntityUses(4000, 5000) << tooLarge << none;
        QTest::newRow("154 KB: the entity used 50,000 times")
            << svgOfEntityUses(4000, 50'000) << tooLarge << none;
        QTest::newRow("2 MB: the entity used 690,000 times")
            << svgOfEntityUses(4000, 690'000) << tooLarge << none;
        QTest::newRow("the entity used 5,000 times in an attribute")
            << svgOfEntityUses(4000, 5000, true) << tooLarge << none;
        // Even one letter used once is refused as too large, so a declared entity is refused
        // whatever its expansion would cost.
        QTest::newRow("an entity of one letter used once")
            << svgOfEntityUses(1, 1) << tooLarge << none;
        QTest::newRow("entities nested ten by ten, nine levels")
            << svgOfNestedEntities(9) << tooLarge << none;
        QTest::newRow("an entity naming a file")
            << svgOfExternalEntity("file:///etc/passwd") << tooLarge << none;
        // Gives every rect an attribute of 2,000 letters by default; over 4,000 rects that is 8
        // million letters never written in the file.
        QTest::newRow("attribute defaults for every element")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ATTLIST rect data-x CDATA \"" +
                   QByteArray(2000, 'x') + "\">\n]>\n" + svgOfElements(4000))
            << tooLarge << none;
        QTest::newRow("420 KB: 8,000 style rules over 4,900 squares")
            << svgOfStyleRules(8000, 4900) << tooLarge << none;
        QTest::newRow("270 KB: 2,000 style rules over 4,900 squares")
            << svgOfStyleRules(2000, 4900) << tooLarge << none;
        QTest::newRow("200 descendant rules over 2,000 nested groups")
            << svgOfDeepNesting(2000, 200) << tooLarge << none;
        QTest::newRow("4,900 lines of text") << svgOfTexts(4900) << tooLarge << none;
        QTest::newRow("one path of 10,000 curves with dashes of 0.001")
            << svgOfOneCurvedPath(10'000, 2, "0.001 0.001") << tooLarge << none;
        QTest::newRow("one path of 10,000 curves a unit wide")
            << svgOfOneCurvedPath(10'000, 1, QByteArray()) << tooLarge << none;
        // Drawn in about as long as the limit (the SVG reader keeps the first 32,768 points of
        // a path): shown or refused, the pick ends.
        QTest::newRow("1.7 MB: one path of 200,000 long lines with dashes of 0.001")
            << svgOfOneLongPath(200'000, 2, "0.001 0.001") << "ends" << none;
        QTest::newRow("one path of 200,000 long lines with dashes of 0.001, a unit wide")
            << svgOfOneLongPath(200'000, 1, "0.001 0.001") << "ends" << none;
        QTest::newRow("one path of 30,000 long lines a unit wide")
            << svgOfOneLongPath(30'000, 1, QByteArray()) << "ends" << none;
        // Within the bound on the bytes read, but the cleaned text, each quote written out
        // as an entity, is past it.
        QTest::newRow("2 MB whose cleaned text passes the bound")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                          "<rect width='20' height='10' fill='#ff0000' data-quotes='" +
                          QByteArray(2'000'000, '"') + "'/></svg>")
            << tooLarge << none;
        QTest::newRow("a PNG declaring 60000 x 60000")
            << pngDeclaring(60000, 60000) << tooLarge << none;
        const QByteArray png = ::encoded(halves(300, 200), "png");
        // Half of a good PNG; reading stops at the missing data and the pick is refused as not an
        // image.
        QTest::newRow("a PNG cut short") << png.left(png.size() / 2) << "not an image" << none;
        // Only the first 200 bytes of a JPEG: a header without the picture.
        QTest::newRow("a JPEG cut short")
            << ::encoded(halves(300, 200), "jpeg").left(200) << "not an image" << none;
        // A good PNG must look the same as its own upright decode.
        QTest::newRow("a PNG") << png << shown << decodedUpright(png);
        const QByteArray jpeg = ::encoded(halves(300, 200), "jpeg");
        QTest::newRow("a JPEG") << jpeg << shown << decodedUpright(jpeg);
        // The height is changed from 1000 to 500 where the helper's text holds it, so the drawing
        // is not square and its expected look, drawn here by drawnSvg, checks that the model keeps
        // proportions.
        const QByteArray svg =
            svgOfOneLongPath(20, 2, "4 4").replace("height=\"1000\"", "height=\"500\"");
        QTest::newRow("an SVG: a path of 20 dashed lines") << svg << shown << drawnSvg(svg);
        QTest::newRow("a path of 20 curves a unit wide")
            << svgOfOneCurvedPath(20, 1, QByteArray()) << shown << none;
        // 4,900 squares are shown, while the same squares under thousands of style rules are
        // refused above.
        QTest::newRow("4,900 squares") << svgOfElements(4'900) << shown << none;
        // A document type naming an outside DTD but declaring nothing itself is not refused.
        QTest::newRow("a document type naming its DTD only")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                   "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n" +
                   svgOfElements(10))
            << shown << none;
    }
    // Gives the row's bytes to the model as a pick and checks that it ends as the row says, with
    // any message carrying the reason.
    void picturesEndWithinTheReadersLimit()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, outcome);
        QFETCH(QImage, look);
        // Every row stays within 2 MB, so what gets one refused is what its content costs to parse
        // or draw, not how many bytes it has.
        QVERIFY(data.size() <= 2 * 1024 * 1024);
        // The short limit is set only for rows expected to be refused as too large or that only
        // have to end. It is held in an optional so it is restored when the test returns.
        std::optional<ShortWallLimit> limit;
        if (outcome == QLatin1String("too large") || outcome == QLatin1String("ends"))
            limit.emplace();
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        BusinessProfileViewModel model(
            BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator, nullptr,
            [data](const QUrl &, const PickedPhoto::GivenUp &) { return std::optional(data); });
        const QByteArray before = m_photos.value(QStringLiteral("other.png"));
        model.setSelectedImageData(before);
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        model.setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/logo")));
        // Up to 120 seconds: a read ending at the reader's processor-time limit may take far
        // longer than the wall-clock second.
        QVERIFY(finished.wait(120'000));
        const QString tooLarge =
            QStringLiteral("This image is too large to open. Please choose a smaller image.");
        // A row that only has to end passes if it was refused as too large; any other message
        // fails below.
        if (outcome == QLatin1String("ends") && model.shouldShowAlert()) {
            QCOMPARE(model.alert().subtitle, tooLarge);
            return;
        }
        if (outcome == QLatin1String("shown") || outcome == QLatin1String("ends")) {
            QVERIFY2(!model.shouldShowAlert(), qPrintable(model.alert().subtitle));
            QVERIFY(ImageContent::isOwnPng(model.selectedImageData()));
            const QImage shown = decodedUpright(model.selectedImageData());
            // With an expected look the pixels must match exactly; with none, only the longest
            // side is checked against svgSide.
            if (!look.isNull())
                QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                         look.convertToFormat(QImage::Format_ARGB32));
            else
                QCOMPARE(std::max(shown.width(), shown.height()), ImageCropEngine::svgSide);
            QCOMPARE(coordinator.pathIds().last(), QStringLiteral("EditPhotoView"));
            return;
        }
        // Refused rows must keep the earlier logo and open no editor.
        QVERIFY(model.shouldShowAlert());
        QCOMPARE(model.alert().subtitle,
                 outcome == QLatin1String("too large")
                     ? tooLarge
                     : QStringLiteral("The chosen file is not an image that can be opened. "
                                      "Please choose a photo or a picture file."));
        QCOMPARE(model.selectedImageData(), before);
        QCOMPARE(coordinator.depth(), 1);
    }

    // Only references inside the document survive the cleaning, on every element and in
    // every spelling the SVG reader takes: a plain href, xlink:href, another prefix bound to
    // the xlink namespace, blanks before the address, schemes in capitals. A data: URL stays
    // only as a picture an <image> holds.
    void noElementKeepsAReferenceOutside_data()
    {
        // The element that carries the reference.
        QTest::addColumn<QString>("element");
        // The attribute spelling under test; l is a second prefix bound to the xlink namespace in
        // the SVG built by the test.
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("kept");
        // Elements that can point elsewhere by an href, one written with an svg: prefix bound to
        // the SVG namespace.
        const QStringList elements = {
            QStringLiteral("use"),     QStringLiteral("a"),        QStringLiteral("linearGradient"),
            QStringLiteral("pattern"), QStringLiteral("textPath"), QStringLiteral("feImage"),
            QStringLiteral("script"),  QStringLiteral("svg:use")};
        const QStringList attributes = {QStringLiteral("href"), QStringLiteral("xlink:href"),
                                        QStringLiteral("l:href")};
        // References out of the document in spellings the cleaning must still catch: blanks and a
        // line break before the scheme, schemes in capitals, a relative file, an address without a
        // scheme, and data: URLs on elements that are not <image>.
        const QStringList outside = {QStringLiteral("file:///etc/passwd"),
                                     QStringLiteral("  FILE:///etc/passwd"),
                                     QStringLiteral("\n\thttp://example.com/logo.svg#x"),
                                     QStringLiteral("HTTPS://example.com/a.svg"),
                                     QStringLiteral("logo.svg#x"),
                                     QStringLiteral("//example.com/a.svg"),
                                     QStringLiteral("data:image/svg+xml;base64,PHN2Zy8+"),
                                     QStringLiteral(" DATA:image/png;base64,iVBORw0KGgo=")};
        // 8 elements by 3 attributes, each with 8 outside references and one inside, gives 216
        // rows.
        for (const QString &element : elements) {
            for (const QString &attribute : attributes) {
                for (const QString &reference : outside) {
                    QTest::addRow("%s %s=\"%s\"", qPrintable(element), qPrintable(attribute),
                                  qPrintable(reference.simplified()))
                        << element << attribute << reference << false;
                }
                // The one reference inside the document, with a blank before the #, must be kept
                // as written.
                QTest::addRow("%s %s=\" #shape\"", qPrintable(element), qPrintable(attribute))
                    << element << attribute << QStringLiteral(" #shape") << true;
            }
        }
    }
    // Builds a small SVG with the row's element and reference, cleans it, and reads the result to
    // see which href attributes remain.
    void noElementKeepsAReferenceOutside()
    {
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, reference);
        QFETCH(bool, kept);
        QString escaped = reference;
        // Line breaks and tabs are written as character references, because XML turns a raw line
        // break or tab in an attribute into a blank, which would change the reference under test.
        escaped.replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
        // The root binds svg: to the SVG namespace and both xlink: and l: to the xlink namespace,
        // so every spelling in the rows is a real namespaced attribute. The rect with id "shape"
        // is what " #shape" points to.
        const QByteArray svg =
            QStringLiteral(
                R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:svg="http://www.w3.org/2000/svg" )"
                R"(xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:l="http://www.w3.org/1999/xlink" )"
                R"(width="10" height="10"><rect id="shape" width="5" height="5"/>)"
                R"(<%1 %2="%3" x="1"><rect width="1" height="1"/></%1></svg>)")
                .arg(element, attribute, escaped)
                .toUtf8();
        // An empty result would make the checks below pass trivially, hence the check that
        // something came back.
        const QByteArray cleaned = SafeSvg::withoutExternalReferences(svg);
        QVERIFY(!cleaned.isEmpty());
        QXmlStreamReader reader(cleaned);
        QStringList references;
        int found = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            for (const QXmlStreamAttribute &read : reader.attributes()) {
                // name() is the local name without its prefix, so href, xlink:href and l:href are
                // all gathered.
                if (read.name() == QLatin1String("href"))
                    references.append(read.value().toString());
            }
            // The qualified name keeps its prefix, so the row's "svg:use" is matched as written.
            if (reader.qualifiedName() == element)
                ++found;
        }
        // The cleaned text must still be well-formed XML.
        QVERIFY(!reader.hasError());
        // The element itself stays, with what it holds.
        QCOMPARE(found, 1);
        if (kept)
            QCOMPARE(references, QStringList{reference});
        else
            QVERIFY2(references.isEmpty(), qPrintable(references.join(u' ')));
    }

    // A pick that takes its time can always be given up: the form is as before it, the
    // form's main action works at once, and what the worker still reads is dropped when it
    // ends (no logo, no editor, no alert).
    void aPickStillBeingReadCanBeCancelled()
    {
        // Blocks the loader on a worker thread until the test opens the gate, keeping the pick in
        // progress for as long as needed.
        struct Gate
        {
            QMutex mutex;
            QWaitCondition opened;
            bool open = false;
        };
        // Shared with the loader lambda, so the gate outlives the test if the worker is still
        // waiting when it returns.
        auto gate = std::make_shared<Gate>();
        const QByteArray photo = m_photos.value(QStringLiteral("logo.png"));
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        BusinessProfileViewModel model(BusinessProfileViewModel::StateView::createing,
                                       f.store.get(), &coordinator, nullptr,
                                       [gate, photo](const QUrl &, const PickedPhoto::GivenUp &) {
                                           QMutexLocker lock(&gate->mutex);
                                           // The loader gives up after 60 seconds even if the gate
                                           // never opens, so a failing test cannot leave a worker
                                           // blocked for ever.
                                           const QDeadlineTimer deadline(60'000);
                                           while (!gate->open && !deadline.hasExpired())
                                               gate->opened.wait(&gate->mutex, deadline);
                                           return std::optional(photo);
                                       });
        const QByteArray before = m_photos.value(QStringLiteral("other.png"));
        model.setSelectedImageData(before);
        fill(model);
        QSignalSpy finished(&model, &BusinessProfileViewModel::photoLoadFinished);
        QSignalSpy loading(&model, &BusinessProfileViewModel::isLoadingPhotoChanged);
        model.setPickerItem(QUrl::fromLocalFile(QStringLiteral("/photos/logo.png")));
        // Loading is already true right after setPickerItem returns, while the worker waits at the
        // gate.
        QVERIFY(model.isLoadingPhoto());
        QVERIFY(model.isFromGallerySelection());

        model.cancelPhotoLoad();
        QVERIFY(!model.isLoadingPhoto());
        // Two changes: on when the pick started, off when it was cancelled.
        QCOMPARE(loading.count(), 2);
        QVERIFY(!model.isFromGallerySelection());
        QVERIFY(model.pickerItem().isEmpty());
        QCOMPARE(model.selectedImageData(), before);
        // Nothing to cancel any more.
        model.cancelPhotoLoad();
        // A second cancel with nothing to cancel changes nothing and emits no change.
        QCOMPARE(loading.count(), 2);

        // The form goes on while the worker still reads.
        model.save();
        // The save runs and navigates at once, with the worker still blocked.
        QCOMPARE(coordinator.pathIds().last(), BusinessProfileViewModel::tabBarViewId());
        QCOMPARE(f.store->fetchBusinessProfile()->ownerName(),
                 std::optional(QStringLiteral("Anna Berg")));
        // The logo stored is the one shown before the pick, not the picked photo.
        QCOMPARE(*f.store->fetchBusinessProfile()->image(), before);

        {
            QMutexLocker lock(&gate->mutex);
            gate->open = true;
            gate->opened.wakeAll();
        }
        // Waits for the worker, now released, to return its bytes; this relies on the loader
        // running in the global pool.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30'000));
        // Delivers whatever the worker posted back to the model, so dropped results are handled
        // before the checks below.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(model.selectedImageData(), before);
        QVERIFY(!model.shouldShowAlert());
        // Depth 2 is the form and the tab shell pushed by the save; the dropped read pushed no
        // editor.
        QCOMPARE(coordinator.depth(), 2);
    }

    void rotatedPhotoKeepsItsLeftSideOnTop()
    {
        StoreFixture f;
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        pick(*model, QStringLiteral("rotated.jpg"));
        // Turned 90 degrees clockwise, the red left half of the stored picture is on top.
        const QImage shown = decodedUpright(model->selectedImageData());
        // In the 40 x 60 logo, (20, 5) is near the top and (20, 55) near the bottom.
        QVERIFY(qRed(shown.pixel(20, 5)) > 180);
        QVERIFY(qBlue(shown.pixel(20, 55)) > 180);
    }

    // When the loader returns nothing, the model keeps the pick open instead of clearing it, and
    // shows nothing.
    void aFileThatCannotBeReadKeepsThePickPending()
    {
        StoreFixture f;
        Coordinator coordinator;
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        pick(*model, QStringLiteral("missing.jpg"));
        QVERIFY(model->isFromGallerySelection());
        QVERIFY(!model->hasSelectedImageData());
        // Assigning none runs the load, which changes nothing.
        model->setPickerItem(QUrl());
        QVERIFY(model->isFromGallerySelection());
        // The coordinator was never pushed to, and no load pushed the editor.
        QVERIFY(coordinator.pathIds().isEmpty());
    }

    void editorBackRestoresTheLogoShownBefore()
    {
        StoreFixture f;
        BusinessProfileInput stored;
        stored.ownerName = QStringLiteral("Anna");
        stored.email = QStringLiteral("anna@example.com");
        stored.imageData = m_photos.value(QStringLiteral("logo.png"));
        f.store->createBusinessProfile(stored);
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::editing, f.store.get(), &coordinator);
        // Picking in editing mode replaces the shown logo and pushes the editor above the form.
        pick(*model, QStringLiteral("other.png"));
        QCOMPARE(coordinator.depth(), 2);
        // A crop given as PNG bytes replaces the shown logo directly.
        model->cropDone(encoded(halves(10, 10), "png"));
        QCOMPARE(decodedUpright(model->selectedImageData()).size(), QSize(10, 10));
        QCOMPARE(coordinator.depth(), 2); // a crop opens no second editor
        // Back pops the editor, clears the picker item and restores the logo from before the pick,
        // dropping both the picked photo and its crop.
        model->editorBack();
        QCOMPARE(coordinator.depth(), 1);
        QVERIFY(model->pickerItem().isEmpty());
        QCOMPARE(model->selectedImageData(), *stored.imageData);
        // The store was never written during the pick or the crop.
        QCOMPARE(*f.store->fetchBusinessProfile()->image(), *stored.imageData);
    }

    void editorContinueKeepsTheCrop()
    {
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        pick(*model, QStringLiteral("logo.png"));
        const QByteArray cropped = encoded(halves(16, 16), "png");
        // Opens the crop cover, which cropDone must close.
        model->setShouldShowCropView(true);
        model->cropDone(cropped);
        QVERIFY(!model->shouldShowCropView());
        // Continue pops the editor and keeps the cropped logo as the one to save.
        model->editorContinue();
        QCOMPARE(coordinator.depth(), 1);
        fill(*model);
        model->saveProfile({});
        // The stored bytes are exactly those passed to cropDone.
        QCOMPARE(*f.store->fetchBusinessProfile()->image(), cropped);
    }

    void aCropThatCouldNotBeEncodedKeepsThePhoto()
    {
        StoreFixture f;
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        pick(*model, QStringLiteral("logo.png"));
        const QByteArray picked = model->selectedImageData();
        QVERIFY(!picked.isEmpty());
        // A variant holding null is no crop; the model shows a message and keeps the picked photo.
        model->cropDone(QVariant::fromValue(nullptr));
        QCOMPARE(model->selectedImageData(), picked);
        QVERIFY(model->shouldShowAlert());
    }

    // "Done" in the crop cover: the framed part is encoded on a worker while the cover stays
    // up, a second "Done" meanwhile is not taken, and the PNG becomes the logo also when the
    // logo editor went before it was ready.
    void cropIsEncodedOffTheGuiThread()
    {
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        pick(*model, QStringLiteral("logo.png"));
        QCOMPARE(coordinator.depth(), 2);
        model->setShouldShowCropView(true);
        const QByteArray picked = model->selectedImageData();
        QSignalSpy cropping(model.get(), &BusinessProfileViewModel::isCroppingChanged);
        QSignalSpy logo(model.get(), &BusinessProfileViewModel::selectedImageDataChanged);

        const QImage picture = halves(64, 32);
        // Frames the left half, 32 x 32 of the 64 x 32 picture, which is all red.
        model->cropImage(cropOf(picture, QRectF(0, 0, 32, 32)));
        QVERIFY(model->isCropping());
        // While the worker encodes, the logo is still the picked photo and the cover is still up.
        QCOMPARE(model->selectedImageData(), picked);
        QVERIFY(model->shouldShowCropView());
        // A second Done while the first is encoding frames the blue half; it is not taken.
        model->cropImage(cropOf(picture, QRectF(32, 0, 32, 32)));
        // The editor leaves before the encoding ends; its result must still become the logo.
        coordinator.pop();

        // Spins the event loop until the worker's result is delivered, up to QTRY_VERIFY's default
        // timeout.
        QTRY_VERIFY(!model->isCropping());
        // Cropping went on once and off once; the second Done never started a second encoding.
        QCOMPARE(cropping.count(), 2);
        // The logo changed exactly once, when the crop arrived.
        QCOMPARE(logo.count(), 1);
        QVERIFY(!model->shouldShowCropView());
        QVERIFY(!model->shouldShowAlert());
        const QImage cropped = decodedUpright(model->selectedImageData());
        QCOMPARE(cropped.size(), QSize(32, 32));
        // The first framing, the red half: the second "Done" was not taken.
        QCOMPARE(cropped.pixel(16, 16), qRgb(230, 60, 60));
        // The pop above is the only change to the path; the crop pushed nothing.
        QCOMPARE(coordinator.depth(), 1);
    }

    // The editor's back drops the picked photo, and with it a crop still being encoded; a
    // model that goes before its crop ends leaves the worker to finish on its own.
    void aCropStillRunningIsDropped()
    {
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        pick(*model, QStringLiteral("logo.png"));
        model->setShouldShowCropView(true);
        // Random pixels make the 1500 x 1500 PNG slow to encode, so the crop is still running when
        // the test goes on.
        const QImage picture = noise(1500);
        model->cropImage(cropOf(picture, QRectF(0, 0, 1500, 1500)));
        QVERIFY(model->isCropping());
        // Back while the crop runs: cropping ends at once and the result is dropped when it comes.
        model->editorBack();
        QVERIFY(!model->isCropping());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        // The form had no logo before this pick, so dropping the picked photo leaves none.
        QVERIFY(model->selectedImageData().isEmpty());
        QVERIFY(!model->shouldShowAlert());

        pick(*model, QStringLiteral("logo.png"));
        model->cropImage(cropOf(picture, QRectF(0, 0, 1500, 1500)));
        QVERIFY(model->isCropping());
        // The model is destroyed while its crop is still being encoded; the worker has to finish
        // without it.
        model.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        // Depth 2: the editor pushed by the second pick is still there, since the destroyed model
        // never popped it.
        QCOMPARE(coordinator.depth(), 2);
    }

    void aCropRequestOfNothingShowsTheAlert()
    {
        StoreFixture f;
        auto model = make(BusinessProfileViewModel::StateView::createing, f.store.get());
        pick(*model, QStringLiteral("logo.png"));
        const QByteArray picked = model->selectedImageData();
        QVERIFY(!picked.isEmpty());
        model->setShouldShowCropView(true);
        // A null request starts no worker; the cover closes and a message shows, with the picked
        // photo kept.
        model->cropImage(QVariant::fromValue(nullptr));
        QVERIFY(!model->isCropping());
        QVERIFY(!model->shouldShowCropView());
        QVERIFY(model->shouldShowAlert());
        QCOMPARE(model->selectedImageData(), picked);
    }

    // Skip leaves the creating form without storing anything, yet sets the created flag and opens
    // the tab shell.
    void skipStoresNothing()
    {
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::createing, f.store.get(), &coordinator);
        fill(*model);
        model->skip();
        QVERIFY(!f.store->fetchBusinessProfile());
        QVERIFY(AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
        QCOMPARE(coordinator.pathIds().last(), QStringLiteral("TabBarView"));
    }

    // An editing save pops back to the view below it and does not touch the created flag.
    void editingSaveReturns()
    {
        StoreFixture f;
        Coordinator coordinator;
        coordinator.push(QStringLiteral("TabBarView"));
        coordinator.push(QStringLiteral("BusinessProfileView"));
        auto model =
            make(BusinessProfileViewModel::StateView::editing, f.store.get(), &coordinator);
        fill(*model);
        model->save();
        QCOMPARE(coordinator.pathIds(), QStringList{QStringLiteral("TabBarView")});
        QVERIFY(!AppStorage::flag(AppStorage::isCreatedBusinessProfileKey()));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object. The .moc include below
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBusinessProfileViewModel)
#include "tst_businessprofileviewmodel.moc"
