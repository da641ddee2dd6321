/*
 * Backs the business-profile form and its logo editor for QML. Setters hold the fields and flags.
 * fetchProfile fills them from the store in the editing state, and saveProfile validates them and
 * writes them back. A picked photo URL starts loadPickedPhoto, which reads the file on a worker
 * and decodes it with the picture reader. The result then flows through finishPhotoLoad and
 * applyPickedPhoto into setSelectedImageData, which pushes the logo editor. Crops run on a second
 * worker and return through cropDone. Generation counters tie each worker result to the request
 * that started it, so results of a superseded pick, a cancel or an editor back are dropped when
 * they arrive.
 */
#include "BusinessProfileViewModel.h"

#include "AppStorage.h"
#include "BusinessProfileEntity.h"
#include "BusinessProfileInput.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "FormState.h"
#include "FormValidation.h"
#include "NotificationService.h"
#include "StoreError.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

// The photo loader is injected so the file read can be replaced. The crop encoder starts as
// ImageCropEngine::cropToPng and can be swapped later with setCropEncoder.
BusinessProfileViewModel::BusinessProfileViewModel(StateView stateView,
                                                   CoreDataManager *dataBaseManager,
                                                   Coordinator *coordinator, QObject *parent,
                                                   PickedPhoto::DataLoader photoLoader)
    : QObject(parent), m_stateView(stateView), m_dataBaseManager(dataBaseManager),
      m_coordinator(coordinator), m_photoLoader(std::move(photoLoader)),
      m_cropEncoder([](const ImageCropEngine::CropRequest &request) {
          return ImageCropEngine::cropToPng(request);
      })
{
    // The picture reader is parented to this object and reused for every pick. Its finished signal
    // is the last step of a pick that got past the size checks, so its picture is passed on as
    // transferred.
    m_photoReader = new PictureReader::Job(this);
    connect(m_photoReader, &PictureReader::Job::finished, this,
            [this](const PictureReader::Picture &picture) {
                finishPhotoLoad(PickedPhoto::fromPicture(picture), true);
            });
    // Only the editing state loads the stored profile, here at construction; the creating state
    // starts with empty fields and no logo.
    if (m_stateView == StateView::editing)
        fetchProfile();
}

BusinessProfileViewModel::~BusinessProfileViewModel() = default;

QString BusinessProfileViewModel::tabBarViewId()
{
    return QStringLiteral("TabBarView");
}

void BusinessProfileViewModel::setShouldShowPhotoPicker(bool value)
{
    FormState::set(this, m_shouldShowPhotoPicker, value,
                   &BusinessProfileViewModel::shouldShowPhotoPickerChanged);
}

void BusinessProfileViewModel::setPickerItem(const QUrl &item)
{
    FormState::set(this, m_pickerItem, item, &BusinessProfileViewModel::pickerItemChanged);
    loadPickedPhoto();
}

void BusinessProfileViewModel::setSelectedImageData(const QByteArray &data)
{
    // Nullness is compared as well because QByteArray's == treats a null and an empty array as
    // equal; without it, replacing one with the other would emit nothing.
    if (m_selectedImageData == data && m_selectedImageData.isNull() == data.isNull())
        return;
    m_selectedImageData = data;
    emit selectedImageDataChanged();
    // A newly picked photo opens the logo editor, once; a stored logo or a crop never does.
    // The editor opens over the form that asked for the photo, never over a screen shown
    // since (the form may have been left while the photo loaded).
    if (!m_selectedImageData.isEmpty() && m_isFromGallerySelection) {
        // The flag is cleared before the push, so a later change of the data, such as the crop
        // result, cannot push a second editor.
        setIsFromGallerySelection(false);
        if (m_coordinator && topOfPath() == m_pickedOver)
            m_coordinator->push(
                QStringLiteral("EditPhotoView"),
                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(this)}});
    }
}

void BusinessProfileViewModel::setShouldShowCropView(bool value)
{
    FormState::set(this, m_shouldShowCropView, value,
                   &BusinessProfileViewModel::shouldShowCropViewChanged);
}

void BusinessProfileViewModel::setShouldShowFullList(bool value)
{
    FormState::set(this, m_shouldShowFullList, value,
                   &BusinessProfileViewModel::shouldShowFullListChanged);
}

void BusinessProfileViewModel::setOwnerName(const QString &value)
{
    FormState::set(this, m_ownerName, value, &BusinessProfileViewModel::ownerNameChanged);
}
void BusinessProfileViewModel::setMail(const QString &value)
{
    FormState::set(this, m_mail, value, &BusinessProfileViewModel::mailChanged);
}
void BusinessProfileViewModel::setPhoneNumber(const QString &value)
{
    FormState::set(this, m_phoneNumber, value, &BusinessProfileViewModel::phoneNumberChanged);
}
void BusinessProfileViewModel::setBankDetails(const QString &value)
{
    FormState::set(this, m_bankDetails, value, &BusinessProfileViewModel::bankDetailsChanged);
}
void BusinessProfileViewModel::setCountry(const QString &value)
{
    FormState::set(this, m_country, value, &BusinessProfileViewModel::countryChanged);
}
void BusinessProfileViewModel::setCity(const QString &value)
{
    FormState::set(this, m_city, value, &BusinessProfileViewModel::cityChanged);
}
void BusinessProfileViewModel::setStreet(const QString &value)
{
    FormState::set(this, m_street, value, &BusinessProfileViewModel::streetChanged);
}
void BusinessProfileViewModel::setApartment(const QString &value)
{
    FormState::set(this, m_apartment, value, &BusinessProfileViewModel::apartmentChanged);
}
void BusinessProfileViewModel::setPostcode(const QString &value)
{
    FormState::set(this, m_postcode, value, &BusinessProfileViewModel::postcodeChanged);
}

void BusinessProfileViewModel::setShouldShowOwnerNameError(bool value)
{
    FormState::set(this, m_shouldShowOwnerNameError, value,
                   &BusinessProfileViewModel::shouldShowOwnerNameErrorChanged);
}
void BusinessProfileViewModel::setShouldShowMailError(bool value)
{
    FormState::set(this, m_shouldShowMailError, value,
                   &BusinessProfileViewModel::shouldShowMailErrorChanged);
}
void BusinessProfileViewModel::setShouldShowPhoneNumberError(bool value)
{
    FormState::set(this, m_shouldShowPhoneNumberError, value,
                   &BusinessProfileViewModel::shouldShowPhoneNumberErrorChanged);
}
void BusinessProfileViewModel::setShouldShowAlert(bool value)
{
    FormState::set(this, m_shouldShowAlert, value,
                   &BusinessProfileViewModel::shouldShowAlertChanged);
}
void BusinessProfileViewModel::setIsFromGallerySelection(bool value)
{
    FormState::set(this, m_isFromGallerySelection, value,
                   &BusinessProfileViewModel::isFromGallerySelectionChanged);
}

void BusinessProfileViewModel::showAlert(const AlertModel &alert)
{
    FormState::showAlert(this, m_alert, m_shouldShowAlert, alert,
                         &BusinessProfileViewModel::shouldShowAlertChanged);
}

// A store without a profile leaves the form unchanged, and a StoreError only raises the alert.
// Each field missing in the entity becomes an empty string.
void BusinessProfileViewModel::fetchProfile()
{
    try {
        const BusinessProfileEntity *profile = m_dataBaseManager->fetchBusinessProfile();
        if (!profile)
            return;
        setOwnerName(profile->ownerName().value_or(QString()));
        setMail(profile->email().value_or(QString()));
        setPhoneNumber(profile->phoneNumber().value_or(QString()));
        setBankDetails(profile->bankDetails().value_or(QString()));
        setCountry(profile->country().value_or(QString()));
        setCity(profile->city().value_or(QString()));
        // A profile without a logo gives a null array, equal in value and nullness to the initial
        // one, so selectedImageDataChanged is not emitted.
        setSelectedImageData(profile->image().value_or(QByteArray()));
        setPostcode(profile->postalCode().value_or(QString()));
        setStreet(profile->street().value_or(QString()));
        setApartment(profile->apartment().value_or(QString()));
    } catch (const StoreError &) {
        showAlert({tr("Failed to Fetch Profile"),
                   tr("An error occurred while fetching your business profile. Please try again "
                      "later.")});
    }
}

// Null when there is no coordinator or its path is empty.
NavigationPathItem *BusinessProfileViewModel::topOfPath() const
{
    return m_coordinator && !m_coordinator->path().isEmpty() ? m_coordinator->path().last()
                                                             : nullptr;
}

void BusinessProfileViewModel::loadPickedPhoto()
{
    // The empty URL set by cancelPhotoLoad and editorBack ends here, so clearing the item never
    // starts a read.
    if (m_pickerItem.isEmpty())
        return;
    setIsFromGallerySelection(true);
    m_pickedOver = topOfPath();
    // The plain counter is checked on the GUI thread by the watcher, and the shared atomic copy is
    // polled by the worker. For example, with pick 1 then pick 2: pick 1's worker sees 2 != 1 and
    // stops, and its watcher result is ignored because 1 != 2.
    const int generation = ++m_photoLoadGeneration;
    *m_pickGeneration = generation;
    // Only the latest pick is read.
    m_photoReader->cancel();
    // A second pick during a load does not emit the loading signal again.
    if (!m_isLoadingPhoto) {
        m_isLoadingPhoto = true;
        emit isLoadingPhotoChanged();
    }
    // The file is read on a worker (a slow disk must not hold the window), which stops once a
    // newer pick or a cancel gives this one up; the picture in it by the picture reader, which
    // a cancel ends at once. A file larger than a pick may be is refused from its size.
    using Bytes = std::optional<QByteArray>;
    // An empty bytes with no refusal means the loader produced nothing: there was no loader, the
    // read failed, or the read was given up.
    struct Loaded
    {
        Bytes bytes;
        std::optional<PickedPhoto::Prepared> refused;
    };
    auto *watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher, generation] {
        // Every watcher is scheduled for deletion, stale ones included, before anything else runs.
        watcher->deleteLater();
        if (generation != m_photoLoadGeneration)
            return;
        const Loaded loaded = watcher->result();
        // An unread file ends the load as not transferred: the loading flag clears and the logo
        // stays, with no alert.
        if (!loaded.refused && !loaded.bytes) {
            finishPhotoLoad({}, false);
            return;
        }
        // A size refusal from the worker is used as is; otherwise refusedUnread checks the bytes
        // before decoding. Either way a refusal is passed as transferred, so applyPickedPhoto
        // applies its data or shows its error text.
        std::optional<PickedPhoto::Prepared> refused =
            loaded.refused ? loaded.refused : PickedPhoto::refusedUnread(*loaded.bytes);
        if (refused) {
            finishPhotoLoad(*refused, true);
            return;
        }
        // The decoded picture comes back through the finished connection made in the constructor,
        // not through this watcher.
        m_photoReader->start(*loaded.bytes, PickedPhoto::pickedBox(*loaded.bytes),
                             Qt::KeepAspectRatio);
    });
    // The check captures the shared counter, not this, so the worker can still call it after the
    // view model is destroyed.
    const PickedPhoto::GivenUp givenUp = [current = m_pickGeneration, generation] {
        return current->load() != generation;
    };
    // The loader and URL are copied into the task, so the worker reads no member. The size check
    // runs first, so an oversize file is never read.
    watcher->setFuture(QtConcurrent::run([loader = m_photoLoader, item = m_pickerItem, givenUp] {
        if (std::optional<PickedPhoto::Prepared> refused = PickedPhoto::refusedBySize(item))
            return Loaded{std::nullopt, refused};
        return Loaded{loader ? loader(item, givenUp) : Bytes(), std::nullopt};
    }));
}

// Every pick that is not dropped ends here. The loading flag clears, the photo is applied, and
// then photoLoadFinished fires with the new logo already in place.
void BusinessProfileViewModel::finishPhotoLoad(const PickedPhoto::Prepared &prepared,
                                               bool transferred)
{
    m_isLoadingPhoto = false;
    emit isLoadingPhotoChanged();
    applyPickedPhoto(prepared, transferred);
    emit photoLoadFinished();
}

void BusinessProfileViewModel::cancelPhotoLoad()
{
    if (!m_isLoadingPhoto)
        return;
    // The file's worker stops at its next slice, and its result no longer counts. The
    // picture reader is ended at once.
    *m_pickGeneration = ++m_photoLoadGeneration;
    m_photoReader->cancel();
    m_isLoadingPhoto = false;
    emit isLoadingPhotoChanged();
    setIsFromGallerySelection(false);
    // This emits pickerItemChanged, and the following loadPickedPhoto returns at once for the
    // empty URL.
    setPickerItem(QUrl());
}

void BusinessProfileViewModel::applyPickedPhoto(const PickedPhoto::Prepared &prepared,
                                                bool transferred)
{
    // A file that could not be read is ignored; the logo stays.
    if (!transferred)
        return;
    if (!prepared.data) {
        showAlert({tr("Failed to Load Image"), prepared.errorText});
        return;
    }
    // Only a successfully prepared photo overwrites the saved logo, so editorBack restores the one
    // shown before the latest applied pick.
    m_logoBeforePick = m_selectedImageData;
    setSelectedImageData(*prepared.data);
}

void BusinessProfileViewModel::saveProfile(const std::function<void()> &completion)
{
    // The checks run in a fixed order and stop at the first failure. Missing required text sets an
    // inline error flag, while bad formats raise alerts. For example, an empty mail with a bad
    // phone number shows only the mail error. These error flags are never cleared here.
    if (FormValidation::isRequiredTextMissing(m_ownerName)) {
        setShouldShowOwnerNameError(true);
        return;
    }
    if (FormValidation::isRequiredTextMissing(m_mail)) {
        setShouldShowMailError(true);
        return;
    }
    if (FormValidation::isRequiredTextMissing(m_phoneNumber)) {
        setShouldShowPhoneNumberError(true);
        return;
    }
    if (!FormValidation::isValidName(m_ownerName)) {
        showAlert(FormValidation::invalidNameAlert());
        return;
    }
    if (!FormValidation::isValidEmail(m_mail)) {
        showAlert(FormValidation::invalidEmailAlert());
        return;
    }
    if (!FormValidation::isValidPhoneNumber(m_phoneNumber)) {
        showAlert(FormValidation::invalidPhoneNumberAlert());
        return;
    }

    BusinessProfileInput input;
    input.ownerName = m_ownerName;
    input.email = m_mail;
    input.phoneNumber = m_phoneNumber;
    input.bankDetails = m_bankDetails;
    input.country = m_country;
    input.city = m_city;
    input.street = m_street;
    input.apartment = m_apartment;
    input.postalCode = m_postcode;
    // An empty logo leaves imageData unset instead of storing empty data.
    if (!m_selectedImageData.isEmpty())
        input.imageData = m_selectedImageData;

    BusinessProfileEntity *saved = nullptr;
    try {
        // The program keeps one profile: in the creating state too, a profile stored by an
        // earlier attempt is updated rather than joined by a second one.
        saved = m_stateView == StateView::editing
                    ? m_dataBaseManager->createOrUpdateBusinessProfile(input)
                    : m_dataBaseManager->createBusinessProfile(input);
    } catch (const StoreError &) {
        showAlert({tr("Failed to Save Profile"),
                   tr("An error occurred while saving your business profile. Please try again "
                      "later.")});
        return;
    }
    // The notification goes out only after a successful store and carries the saved entity. The
    // completion runs last.
    NotificationService::post(AppNotification::cretaeOrUpdateBusinessProfile,
                              QVariant::fromValue<QObject *>(saved));
    if (completion)
        completion();
}

void BusinessProfileViewModel::finishCreating()
{
    // The stored flag is set before the tab shell is pushed.
    AppStorage::setFlag(AppStorage::isCreatedBusinessProfileKey(), true);
    if (m_coordinator)
        m_coordinator->push(tabBarViewId());
}

void BusinessProfileViewModel::save()
{
    // The picked photo is part of what is saved: the main button waits for it, and for its
    // crop.
    if (m_isLoadingPhoto || m_isCropping)
        return;
    // The completion does nothing if this object has been destroyed by the time it runs.
    QPointer<BusinessProfileViewModel> self(this);
    saveProfile([self] {
        if (!self)
            return;
        if (self->isCreating())
            self->finishCreating();
        else if (self->m_coordinator)
            self->m_coordinator->pop();
    });
}

void BusinessProfileViewModel::skip()
{
    // The flag is marked and the tab shell pushed without validating or storing anything.
    finishCreating();
}

void BusinessProfileViewModel::back()
{
    // The pending load is cancelled before leaving so its photo is not applied to a form that is
    // gone. When nothing is loading, this call returns at once.
    cancelPhotoLoad();
    if (m_coordinator)
        m_coordinator->pop();
}

void BusinessProfileViewModel::editorBack()
{
    if (m_coordinator)
        m_coordinator->pop();
    // A crop still being encoded is dropped with the photo.
    ++m_cropGeneration;
    setIsCropping(false);
    setPickerItem(QUrl());
    setShouldShowCropView(false);
    // The gallery flag was already cleared when the editor opened, so restoring the old logo does
    // not push the editor again.
    setSelectedImageData(m_logoBeforePick);
}

void BusinessProfileViewModel::editorContinue()
{
    if (m_coordinator)
        m_coordinator->pop();
}

void BusinessProfileViewModel::cropDone(const QVariant &data)
{
    // The crop cover closes on both success and failure.
    setShouldShowCropView(false);
    const QByteArray png = data.toByteArray();
    // A null variant converts to an empty array, so a failed encode lands here and the logo stays.
    if (png.isEmpty()) {
        showAlert({tr("Failed to Crop Image"),
                   tr("The cropped image could not be saved. Please try again.")});
        return;
    }
    setSelectedImageData(png);
}

void BusinessProfileViewModel::setIsCropping(bool value)
{
    FormState::set(this, m_isCropping, value, &BusinessProfileViewModel::isCroppingChanged);
}

void BusinessProfileViewModel::cropImage(const QVariant &request)
{
    // While a crop runs, further requests are ignored rather than queued.
    if (m_isCropping)
        return;
    // A request of the wrong type is reported as a failed crop, and no worker is started.
    if (request.metaType() != QMetaType::fromType<ImageCropEngine::CropRequest>()) {
        cropDone(QVariant());
        return;
    }
    setIsCropping(true);
    const int generation = ++m_cropGeneration;
    using Result = std::optional<QByteArray>;
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A stale crop leaves m_isCropping as editorBack set it and shows neither a result nor an
        // alert.
        if (generation != m_cropGeneration)
            return;
        setIsCropping(false);
        const Result png = watcher->result();
        cropDone(png ? QVariant(*png) : QVariant());
    });
    // The worker keeps its own share of the picture, so it may outlive this model.
    watcher->setFuture(QtConcurrent::run(
        [encode = m_cropEncoder, crop = request.value<ImageCropEngine::CropRequest>()] {
            // Without an encoder the worker returns nothing, which cropDone reports as a failed
            // crop.
            return encode ? encode(crop) : Result();
        }));
}
