#include "BusinessProfileEntity.h"
#include "BusinessProfileViewModel.h"
#include "ClientEntity.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DirectoryScreens.h"
#include "InvoiceEntity.h"
#include "NotificationService.h"
#include "ScreenTestSetup.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DirectoryPlugin)

// What the screen test needs beyond the screens: picture files to pick, a look into the
// process-wide store, a way to make it refuse writes, and the last chosen client.
class ProfileClientsFixture : public QObject
{
    Q_OBJECT

public:
    ProfileClientsFixture()
    {
        NotificationService::observe(
            AppNotification::selectedClient, this, [this](const QVariant &object) {
                auto *client = qobject_cast<ClientEntity *>(object.value<QObject *>());
                m_lastChosen = client ? client->clientNameText() : QStringLiteral("?");
            });
    }

    // A photo file: the left half red, the right half blue; with `rotated`, stored on its
    // side with the tag that turns it upright (as phones write them).
    Q_INVOKABLE QUrl writePhoto(const QString &name, int width, int height, bool rotated)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(60, 90, 230));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixel(x, y, qRgb(230, 60, 60));
        const QString path = m_files.filePath(name);
        QImageWriter writer(path, name.endsWith(QLatin1String(".png")) ? "png" : "jpeg");
        if (rotated)
            writer.setTransformation(QImageIOHandler::TransformationRotate90);
        writer.write(image);
        return QUrl::fromLocalFile(path);
    }

    Q_INVOKABLE QUrl writeFile(const QString &name, const QString &content)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content.toUtf8());
        return QUrl::fromLocalFile(path);
    }

    Q_INVOKABLE QString profileOwnerName() const
    {
        const BusinessProfileEntity *profile = CoreDataManager::shared()->fetchBusinessProfile();
        return profile ? profile->ownerNameText() : QString();
    }
    Q_INVOKABLE QByteArray profileImage() const
    {
        const BusinessProfileEntity *profile = CoreDataManager::shared()->fetchBusinessProfile();
        return profile ? profile->imageData() : QByteArray();
    }
    Q_INVOKABLE bool sameBytes(const QByteArray &a, const QByteArray &b) const
    {
        return !a.isEmpty() && a == b;
    }
    Q_INVOKABLE QSize imageSize(const QByteArray &data) const
    {
        return QImage::fromData(data).size();
    }
    // "red", "blue" or "other" at a pixel of encoded picture data.
    Q_INVOKABLE QString colourAt(const QByteArray &data, int x, int y) const
    {
        const QColor colour = QImage::fromData(data).pixelColor(x, y);
        if (colour.red() > 180 && colour.blue() < 120)
            return QStringLiteral("red");
        if (colour.blue() > 180 && colour.red() < 120)
            return QStringLiteral("blue");
        return QStringLiteral("other");
    }

    Q_INVOKABLE QStringList clientNames() const
    {
        QStringList names;
        for (const ClientEntity *client : CoreDataManager::shared()->fetchClients())
            names.append(client->clientNameText());
        return names;
    }
    Q_INVOKABLE QString clientPhone(int index) const
    {
        const QList<ClientEntity *> clients = CoreDataManager::shared()->fetchClients();
        return index < clients.size() ? clients.at(index)->phoneNumberText() : QString();
    }
    Q_INVOKABLE ClientEntity *createClient(const QString &name)
    {
        ClientInput input;
        input.id = QUuid::createUuid();
        input.clientName = name;
        input.email = name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@example.com");
        return CoreDataManager::shared()->createClient(input);
    }
    // Stores documents that bill the client.
    Q_INVOKABLE void addDocuments(ClientEntity *client, int invoices, int estimates)
    {
        for (int i = 0; i < invoices + estimates; ++i) {
            InvoiceInput input;
            input.id = QUuid::createUuid();
            input.number = QString::number(i + 1);
            input.invoiceDate = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
            input.dueDate = input.invoiceDate.addDays(14);
            input.currency = QStringLiteral("EUR");
            input.total = 100;
            input.isInvoice = i < invoices;
            input.client = client;
            CoreDataManager::shared()->createInvoice(input);
        }
    }
    // The client of each stored document billed to the named one.
    Q_INVOKABLE QStringList documentsBilledTo(const QString &name) const
    {
        QStringList billed;
        for (const InvoiceEntity *document : CoreDataManager::shared()->fetchInvoices()) {
            if (document->client() && document->client()->clientNameText() == name)
                billed.append(name);
        }
        return billed;
    }
    Q_INVOKABLE void deleteAllClients()
    {
        for (ClientEntity *client : CoreDataManager::shared()->fetchClients())
            CoreDataManager::shared()->deleteClient(client);
    }

    // Runs SQL on a second connection to the store's file (to plant a refusing trigger).
    Q_INVOKABLE bool storeExec(const QString &sql)
    {
        const QString name = QStringLiteral("screen-test-side");
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(CoreDataManager::shared()->databasePath());
        if (!db.open())
            return false;
        QSqlQuery query(db);
        return query.exec(sql);
    }

    Q_INVOKABLE QString lastChosenClient() const { return m_lastChosen; }

    // Pushes the business-profile form in the state named, over a view model whose picked
    // photos are read only once releasePhotos() lets them: a photo that takes its time.
    Q_INVOKABLE void pushProfileWithSlowPhotos(Coordinator *coordinator, const QString &state)
    {
        {
            QMutexLocker lock(&m_gate->mutex);
            m_gate->open = false;
        }
        const auto stateView = state == QLatin1String("editing")
                                   ? BusinessProfileViewModel::StateView::editing
                                   : BusinessProfileViewModel::StateView::createing;
        coordinator->push(QStringLiteral("BusinessProfileView"), [coordinator, stateView,
                                                                  gate = m_gate](
                                                                     NavigationPathItem *item) {
            PickedPhoto::DataLoader held = [gate](const QUrl &url, const PickedPhoto::GivenUp &) {
                QMutexLocker lock(&gate->mutex);
                // Never held longer than a test can wait.
                const QDeadlineTimer deadline(60'000);
                while (!gate->open && !deadline.hasExpired())
                    gate->opened.wait(&gate->mutex, deadline);
                lock.unlock();
                return PickedPhoto::fileLoader()(url, {});
            };
            auto *viewModel = new BusinessProfileViewModel(stateView, CoreDataManager::shared(),
                                                           coordinator, item, std::move(held));
            gate->viewModel = viewModel;
            return NavigationDestination{
                QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Directory/BusinessProfileView.qml")),
                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(viewModel)}}};
        });
    }
    // Whether the held form's last photo has loaded, or the form is gone with it.
    Q_INVOKABLE bool slowPhotoSettled() const
    {
        return !m_gate->viewModel || !m_gate->viewModel->isLoadingPhoto();
    }
    Q_INVOKABLE void releasePhotos()
    {
        QMutexLocker lock(&m_gate->mutex);
        m_gate->open = true;
        m_gate->opened.wakeAll();
    }

    // Makes the form's crops wait for releaseCrops() on their worker before they are
    // encoded: a crop that takes its time.
    Q_INVOKABLE void holdCrops(BusinessProfileViewModel *viewModel)
    {
        {
            QMutexLocker lock(&m_crops->mutex);
            m_crops->open = false;
        }
        viewModel->setCropEncoder([gate = m_crops](const ImageCropEngine::CropRequest &request) {
            QMutexLocker lock(&gate->mutex);
            // Never held longer than a test can wait.
            const QDeadlineTimer deadline(60'000);
            while (!gate->open && !deadline.hasExpired())
                gate->opened.wait(&gate->mutex, deadline);
            lock.unlock();
            return ImageCropEngine::cropToPng(request);
        });
    }
    Q_INVOKABLE void releaseCrops()
    {
        QMutexLocker lock(&m_crops->mutex);
        m_crops->open = true;
        m_crops->opened.wakeAll();
    }
    // Whether the shared pool ran everything it was given; what they report is delivered.
    Q_INVOKABLE bool workersDone()
    {
        const bool done = QThreadPool::globalInstance()->waitForDone(30'000);
        QCoreApplication::sendPostedEvents();
        return done;
    }
    // Follows an object until it is destroyed.
    Q_INVOKABLE void watch(QObject *object) { m_watched = object; }
    Q_INVOKABLE bool watchedGone() const { return m_watched.isNull(); }

private:
    struct Gate
    {
        QMutex mutex;
        QWaitCondition opened;
        bool open = true;
        QPointer<BusinessProfileViewModel> viewModel;
    };

    QTemporaryDir m_files;
    QString m_lastChosen;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    std::shared_ptr<Gate> m_crops = std::make_shared<Gate>();
    QPointer<QObject> m_watched;
};

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("directory"), [this](QQmlEngine *engine) {
              registerDirectoryScreens();
              engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
          })
    {}

private:
    ProfileClientsFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(profileclients_qml, Setup)
#include "tst_profileclients_qml.moc"
