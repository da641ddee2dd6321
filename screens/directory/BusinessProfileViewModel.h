#pragma once

#include "AlertModel.h"
#include "ImageCropEngine.h"
#include "NavigationPathItem.h"
#include "PickedPhoto.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BusinessProfileEntity;
class Coordinator;
class CoreDataManager;

// The business-profile form and its logo editor: the texts of the form, the logo as image
// data, the flags the two screens show and the alert. In the editing state it loads the
// stored profile once; a picked photo becomes the logo and opens the editor; a save
// validates, stores the one profile and announces it on the bus.
class BusinessProfileViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(bool shouldShowPhotoPicker READ shouldShowPhotoPicker WRITE setShouldShowPhotoPicker
                   NOTIFY shouldShowPhotoPickerChanged)
    Q_PROPERTY(QUrl pickerItem READ pickerItem WRITE setPickerItem NOTIFY pickerItemChanged)
    Q_PROPERTY(QByteArray selectedImageData READ selectedImageData WRITE setSelectedImageData NOTIFY
                   selectedImageDataChanged)
    Q_PROPERTY(bool hasSelectedImageData READ hasSelectedImageData NOTIFY selectedImageDataChanged)
    Q_PROPERTY(bool shouldShowCropView READ shouldShowCropView WRITE setShouldShowCropView NOTIFY
                   shouldShowCropViewChanged)
    Q_PROPERTY(bool shouldShowFullList READ shouldShowFullList WRITE setShouldShowFullList NOTIFY
                   shouldShowFullListChanged)
    Q_PROPERTY(QString ownerName READ ownerName WRITE setOwnerName NOTIFY ownerNameChanged)
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    Q_PROPERTY(QString bankDetails READ bankDetails WRITE setBankDetails NOTIFY bankDetailsChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString street READ street WRITE setStreet NOTIFY streetChanged)
    Q_PROPERTY(QString apartment READ apartment WRITE setApartment NOTIFY apartmentChanged)
    Q_PROPERTY(QString postcode READ postcode WRITE setPostcode NOTIFY postcodeChanged)
    Q_PROPERTY(bool shouldShowOwnerNameError READ shouldShowOwnerNameError WRITE
                   setShouldShowOwnerNameError NOTIFY shouldShowOwnerNameErrorChanged)
    Q_PROPERTY(bool shouldShowMailError READ shouldShowMailError WRITE setShouldShowMailError NOTIFY
                   shouldShowMailErrorChanged)
    Q_PROPERTY(bool shouldShowPhoneNumberError READ shouldShowPhoneNumberError WRITE
                   setShouldShowPhoneNumberError NOTIFY shouldShowPhoneNumberErrorChanged)
    Q_PROPERTY(bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY
                   shouldShowAlertChanged)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY shouldShowAlertChanged)
    Q_PROPERTY(bool isFromGallerySelection READ isFromGallerySelection WRITE
                   setIsFromGallerySelection NOTIFY isFromGallerySelectionChanged)
    Q_PROPERTY(bool isLoadingPhoto READ isLoadingPhoto NOTIFY isLoadingPhotoChanged)
    Q_PROPERTY(bool isCropping READ isCropping NOTIFY isCroppingChanged)
    Q_PROPERTY(StateView stateView READ stateView CONSTANT)
    Q_PROPERTY(bool isCreating READ isCreating CONSTANT)

public:
    enum class StateView { createing, editing };
    Q_ENUM(StateView)

    BusinessProfileViewModel(StateView stateView, CoreDataManager *dataBaseManager,
                             Coordinator *coordinator, QObject *parent = nullptr,
                             PickedPhoto::DataLoader photoLoader = PickedPhoto::fileLoader());
    ~BusinessProfileViewModel() override;

    bool shouldShowPhotoPicker() const { return m_shouldShowPhotoPicker; }
    void setShouldShowPhotoPicker(bool value);
    QUrl pickerItem() const { return m_pickerItem; }
    // Every assignment, none included, runs loadPickedPhoto().
    void setPickerItem(const QUrl &item);
    QByteArray selectedImageData() const { return m_selectedImageData; }
    bool hasSelectedImageData() const { return !m_selectedImageData.isEmpty(); }
    void setSelectedImageData(const QByteArray &data);
    bool shouldShowCropView() const { return m_shouldShowCropView; }
    void setShouldShowCropView(bool value);
    bool shouldShowFullList() const { return m_shouldShowFullList; }
    void setShouldShowFullList(bool value);

    QString ownerName() const { return m_ownerName; }
    void setOwnerName(const QString &value);
    QString mail() const { return m_mail; }
    void setMail(const QString &value);
    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString &value);
    QString bankDetails() const { return m_bankDetails; }
    void setBankDetails(const QString &value);
    QString country() const { return m_country; }
    void setCountry(const QString &value);
    QString city() const { return m_city; }
    void setCity(const QString &value);
    QString street() const { return m_street; }
    void setStreet(const QString &value);
    QString apartment() const { return m_apartment; }
    void setApartment(const QString &value);
    QString postcode() const { return m_postcode; }
    void setPostcode(const QString &value);

    bool shouldShowOwnerNameError() const { return m_shouldShowOwnerNameError; }
    void setShouldShowOwnerNameError(bool value);
    bool shouldShowMailError() const { return m_shouldShowMailError; }
    void setShouldShowMailError(bool value);
    bool shouldShowPhoneNumberError() const { return m_shouldShowPhoneNumberError; }
    void setShouldShowPhoneNumberError(bool value);
    bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool value);
    AlertModel alert() const { return m_alert; }

    bool isFromGallerySelection() const { return m_isFromGallerySelection; }
    void setIsFromGallerySelection(bool value);
    bool isLoadingPhoto() const { return m_isLoadingPhoto; }
    bool isCropping() const { return m_isCropping; }
    StateView stateView() const { return m_stateView; }
    bool isCreating() const { return m_stateView == StateView::createing; }

    // Loads the stored profile into the form (the editing state runs it once, at once).
    void fetchProfile();
    // Starts reading the picked photo; nothing when there is no picked item.
    void loadPickedPhoto();
    // Ends the wait for a picked photo still being read (the form's Cancel, Escape and Back
    // meanwhile, and leaving the form): the picked item goes, the logo shown before stays,
    // the picture reader is ended at once, and what the file's worker still reads is dropped
    // when it ends. Nothing when no photo is being read.
    Q_INVOKABLE void cancelPhotoLoad();
    // Validates and, when the form passes, stores the profile, posts it on the bus and then
    // calls the completion. A failure shows its alert and keeps the form as typed.
    void saveProfile(const std::function<void()> &completion);

    // The form's actions.
    // "Save" / "Continue": saves; then pops (editing) or marks the profile created and opens
    // the tab shell (creating). Nothing while a picked photo is still loading or cropped.
    Q_INVOKABLE void save();
    // "Skip" (creating): marks the profile created and opens the tab shell; stores nothing.
    Q_INVOKABLE void skip();
    // The form's back button (editing): leaves without saving, a pick still being read
    // cancelled.
    Q_INVOKABLE void back();
    // The logo editor's actions: back drops the picked photo and shows the logo that was
    // there before it; "Continue" keeps the photo, cropped or not.
    Q_INVOKABLE void editorBack();
    Q_INVOKABLE void editorContinue();
    // The crop cover's result: PNG data, or null when the crop could not be encoded (the
    // logo then stays as it was).
    Q_INVOKABLE void cropDone(const QVariant &data);
    // The crop cover's "Done": encodes the framed part (a CropImageView::cropRequest()) on a
    // worker and hands the PNG to cropDone(); the cover stays up meanwhile. A request while
    // one runs is ignored. The result arrives also when the logo editor went meanwhile, but
    // not once the editor's back has dropped the picked photo.
    Q_INVOKABLE void cropImage(const QVariant &request);
    // How a crop is encoded on the worker (ImageCropEngine::cropToPng unless replaced).
    using CropEncoder =
        std::function<std::optional<QByteArray>(const ImageCropEngine::CropRequest &request)>;
    void setCropEncoder(CropEncoder encoder) { m_cropEncoder = std::move(encoder); }

    // Where a created profile leads, and the stored flag it sets.
    static QString tabBarViewId();

signals:
    void shouldShowPhotoPickerChanged();
    void pickerItemChanged();
    void selectedImageDataChanged();
    void shouldShowCropViewChanged();
    void shouldShowFullListChanged();
    void ownerNameChanged();
    void mailChanged();
    void phoneNumberChanged();
    void bankDetailsChanged();
    void countryChanged();
    void cityChanged();
    void streetChanged();
    void apartmentChanged();
    void postcodeChanged();
    void shouldShowOwnerNameErrorChanged();
    void shouldShowMailErrorChanged();
    void shouldShowPhoneNumberErrorChanged();
    void shouldShowAlertChanged();
    void isFromGallerySelectionChanged();
    void isLoadingPhotoChanged();
    void isCroppingChanged();
    // A picked photo finished loading (applied or refused).
    void photoLoadFinished();

private:
    void showAlert(const AlertModel &alert);
    void setIsCropping(bool value);
    void applyPickedPhoto(const PickedPhoto::Prepared &prepared, bool transferred);
    void finishPhotoLoad(const PickedPhoto::Prepared &prepared, bool transferred);
    void finishCreating();
    NavigationPathItem *topOfPath() const;

    StateView m_stateView;
    CoreDataManager *m_dataBaseManager;
    QPointer<Coordinator> m_coordinator;
    PickedPhoto::DataLoader m_photoLoader;

    bool m_shouldShowPhotoPicker = false;
    QUrl m_pickerItem;
    QByteArray m_selectedImageData;
    bool m_shouldShowCropView = false;
    bool m_shouldShowFullList = false;
    QString m_ownerName, m_mail, m_phoneNumber, m_bankDetails, m_country, m_city, m_street,
        m_apartment, m_postcode;
    bool m_shouldShowOwnerNameError = false;
    bool m_shouldShowMailError = false;
    bool m_shouldShowPhoneNumberError = false;
    bool m_shouldShowAlert = false;
    AlertModel m_alert;
    bool m_isFromGallerySelection = false;
    bool m_isLoadingPhoto = false;
    // The logo shown before the last picked photo replaced it, for the editor's back.
    QByteArray m_logoBeforePick;
    int m_photoLoadGeneration = 0;
    // The same, for the file's worker: it stops reading once it has changed.
    std::shared_ptr<std::atomic<int>> m_pickGeneration = std::make_shared<std::atomic<int>>(0);
    // Reads the picked picture in its own process.
    PictureReader::Job *m_photoReader = nullptr;
    bool m_isCropping = false;
    CropEncoder m_cropEncoder;
    int m_cropGeneration = 0;
    // The screen on top when the last photo was picked: the editor opens only over it.
    QPointer<NavigationPathItem> m_pickedOver;
};
