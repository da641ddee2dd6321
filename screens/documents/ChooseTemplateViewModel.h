#pragma once

#include "AlertModel.h"
#include "ChooseTemplateInvoiceModel.h"
#include "CustomColors.h"
#include "FileManagerPDFService.h"
#include "InvoiceEntity.h"
#include "InvoiceInput.h"
#include "InvoiceTemplateModel.h"
#include "TemplateType.h"
#include "ViewTypes.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class BusinessProfileEntity;
class Coordinator;
class CoreDataManager;
class InvoiceDataBaseService;

// The template chooser: the template and accent colour of a document, and its save, which
// draws the PDF, files it, stores the document and opens its preview.
class ChooseTemplateViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chooser's destination")

    Q_PROPERTY(QString templateType READ templateTypeText NOTIFY templateTypeChanged)
    Q_PROPERTY(
        QString customColor READ customColorText WRITE setCustomColorText NOTIFY customColorChanged)
    Q_PROPERTY(
        int templateIndex READ templateIndex WRITE setTemplateIndex NOTIFY templateIndexChanged)
    Q_PROPERTY(bool shouldShowError READ shouldShowError WRITE setShouldShowError NOTIFY
                   shouldShowErrorChanged)
    Q_PROPERTY(bool isShowDeleteAlert READ isShowDeleteAlert WRITE setIsShowDeleteAlert NOTIFY
                   isShowDeleteAlertChanged)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY alertChanged)
    Q_PROPERTY(QString viewType READ viewTypeText CONSTANT)
    Q_PROPERTY(bool isInvoice READ isInvoice CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // The six accent colours in their order, each {name, color}.
    Q_PROPERTY(QVariantList colors READ colors CONSTANT)

public:
    ChooseTemplateViewModel(ChooseTemplateInvoiceModel model, InvoiceViewType viewType,
                            InvoiceDataBaseService *dataBaseService,
                            FileManagerPDFService fileManager, Coordinator *coordinator,
                            QObject *parent = nullptr);

    // The preview picture's resource name: colour, "_TEMPLATE_", template.
    static QString templatePreviewImageName(CustomColors color, TemplateType type);
    // Where the module keeps that picture; estimates (always blue) have pictures of their own
    // that say "ESTIMATE".
    static QUrl templatePreviewImageUrl(CustomColors color, TemplateType type,
                                        bool isEstimate = false);
    // The picture of the carousel page `index` in the current colour.
    Q_INVOKABLE QUrl previewImage(int index) const;
    static QVariantList colors();

    TemplateType templateType() const { return m_templateType; }
    QString templateTypeText() const { return rawValue(m_templateType); }
    CustomColors customColor() const { return m_customColor; }
    void setCustomColor(CustomColors color);
    QString customColorText() const { return rawValue(m_customColor); }
    void setCustomColorText(const QString &name);
    int templateIndex() const { return m_templateIndex; }
    // An index outside 0 to 4 is refused.
    void setTemplateIndex(int index);
    bool shouldShowError() const { return m_shouldShowError; }
    void setShouldShowError(bool shown);
    bool isShowDeleteAlert() const { return m_isShowDeleteAlert; }
    void setIsShowDeleteAlert(bool shown);
    AlertModel alert() const { return m_alert; }
    InvoiceViewType viewType() const { return m_viewType; }
    QString viewTypeText() const;
    bool isInvoice() const;
    QString title() const;
    bool isSaving() const { return m_isSaving; }
    const ChooseTemplateInvoiceModel &chooseTemplateInvoiceModel() const { return m_model; }

    InvoiceTemplateModel makeTemplateModel(const BusinessProfileEntity &profile) const;
    // Draws the document and writes it to a new file; returns the file. Throws
    // FileManagerPDFError.
    QUrl renderAndWritePDF(const InvoiceTemplateModel &templateModel) const;
    InvoiceInput makeInvoiceInput(const QUrl &pdfURL) const;
    // Stores the input by view type. Throws StoreError.
    InvoiceEntity *persistInvoice(const InvoiceInput &input);
    // The whole save. Failures show the alert and leave the store, the files and the
    // chooser as they were; a save asked for while one runs does nothing. Returns the
    // stored document, or null. A logo the program did not make itself is first read by the
    // picture reader on a worker: the save then returns null at once and goes on once it is
    // read, isSaving() meanwhile; saved() tells the stored document.
    Q_INVOKABLE InvoiceEntity *saveInvoice();

signals:
    void templateTypeChanged();
    void customColorChanged();
    void templateIndexChanged();
    void shouldShowErrorChanged();
    void isShowDeleteAlertChanged();
    void alertChanged();
    void isSavingChanged();
    // The document was stored (before the preview opens).
    void saved(InvoiceEntity *invoice);

private:
    void showAlert(const QString &title, const QString &subtitle);
    // The save's second half: draws, files and stores the document, opens its preview.
    InvoiceEntity *storeDrawn(const InvoiceTemplateModel &templateModel);
    void setIsSaving(bool saving);

    ChooseTemplateInvoiceModel m_model;
    InvoiceViewType m_viewType;
    QPointer<InvoiceDataBaseService> m_dataBaseService;
    FileManagerPDFService m_fileManager;
    QPointer<Coordinator> m_coordinator;

    TemplateType m_templateType = TemplateType::topDark;
    CustomColors m_customColor = CustomColors::blue;
    int m_templateIndex = 0;
    bool m_shouldShowError = false;
    bool m_isShowDeleteAlert = false;
    AlertModel m_alert;
    bool m_isSaving = false;
    // Once stored, a further save of the same chooser changes that stored document.
    bool m_stored = false;
};
