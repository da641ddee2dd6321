/*
 * Backs the template chooser: it keeps the chosen template and accent colour and runs the save of
 * the document handed over by the editor. saveInvoice checks the hand-over and the business
 * profile and builds an InvoiceTemplateModel. It then either goes straight to storeDrawn or first
 * reads a foreign logo on a worker thread. storeDrawn renders the PDF into a new file, stores the
 * document through InvoiceDataBaseService, removes the previous file only after the store
 * succeeds, and pushes the preview. m_isSaving blocks a second save while one runs, and m_stored
 * turns every later save of the same chooser into an update.
 */
#include "ChooseTemplateViewModel.h"

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "Coordinator.h"
#include "CoreDataManager.h"
#include "DocumentViewType.h"
#include "EnumCases.h"
#include "ImageContent.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "Layout.h"
#include "PDFSaveService.h"
#include "PictureReader.h"
#include "StoreError.h"
#include "Styling.h"

#include <QFile>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace {

// Shown for every save failure except a missing business profile, which has its own alert.
const QString failedTitle = QStringLiteral("Failed to Save");
const QString failedMessage = QStringLiteral("An error occurred while saving the template.");

// Turns an optional entity field into text; an absent value gives the fallback, which is an empty
// string unless one is passed.
QString text(const std::optional<QString> &value, const QString &fallback = QString())
{
    return value.value_or(fallback);
}

// A logo the program did not make itself (an SVG, a photo stored by an earlier version):
// only the picture reader reads it, which may take seconds.
bool isFromElsewhere(const std::optional<QByteArray> &logo)
{
    // Bytes whose format ImageContent does not recognise fail this test, so they go to the drawing
    // as they are, with no worker read.
    return logo && !ImageContent::formatOf(*logo).isEmpty() && !ImageContent::isOwnPng(*logo);
}

// Such a logo as the reader hands it back for a document: a PNG of the program's own making
// (drawn at once), or none when the reader refuses it. Waits for the reader.
std::optional<QByteArray> logoForDocument(const QByteArray &logo)
{
    // The logo is fitted into a square maxLogoPixels wide and high, keeping its proportions.
    const int side = Layout::ImageSource::maxLogoPixels;
    const PictureReader::Picture picture =
        PictureReader::readStored(logo, QSize(side, side), Qt::KeepAspectRatio);
    // Any status other than read drops the logo, so the document is drawn without one and the save
    // does not fail.
    if (picture.status != PictureReader::Status::read)
        return std::nullopt;
    return picture.png;
}

bool isEstimateFolder(InvoiceViewType::Case kind)
{
    // A conversion is not listed here, so its new file goes into the invoice folder.
    return kind == InvoiceViewType::Case::editEstimate ||
           kind == InvoiceViewType::Case::createEstimate;
}

// The folder a document's previous file lies in: a converted estimate's is the estimate
// folder until its first save as an invoice.
bool isPreviousEstimateFolder(InvoiceViewType::Case kind, bool savedHere)
{
    // For a conversion, the first save removes the estimate's old file from the estimate folder.
    // After that, the previous file is one this chooser wrote, in the invoice folder.
    if (kind == InvoiceViewType::Case::convertEstimateToInvoice && !savedHere)
        return true;
    return isEstimateFolder(kind);
}

// Only the document's own file is ever removed: a stored location naming another
// document's file, a file elsewhere or a link (inside the folders or out) is left alone.
void removeQuietly(const FileManagerPDFService &files, const QUrl &url, const QUuid &id,
                   bool isEstimate)
{
    // An empty path means the location is not this document's own file, so nothing is touched.
    const QString path = files.ownedPDFPath(url, id, isEstimate);
    if (path.isEmpty())
        return;
    // A file that cannot be removed is only reported on standard output, and the calling save goes
    // on.
    if (!QFile::remove(path)) {
        std::printf("Could not remove the PDF file %s\n", qPrintable(path));
        std::fflush(stdout);
    }
}

} // namespace

ChooseTemplateViewModel::ChooseTemplateViewModel(ChooseTemplateInvoiceModel model,
                                                 InvoiceViewType viewType,
                                                 InvoiceDataBaseService *dataBaseService,
                                                 FileManagerPDFService fileManager,
                                                 Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_model(std::move(model)), m_viewType(viewType),
      m_dataBaseService(dataBaseService), m_fileManager(std::move(fileManager)),
      m_coordinator(coordinator)
{}

QString ChooseTemplateViewModel::templatePreviewImageName(CustomColors color, TemplateType type)
{
    return rawValue(color) + QStringLiteral("_TEMPLATE_") + rawValue(type);
}

QUrl ChooseTemplateViewModel::templatePreviewImageUrl(CustomColors color, TemplateType type,
                                                      bool isEstimate)
{
    // Only blue has estimate pictures; an estimate in any other colour shows the plain picture.
    const bool estimate = isEstimate && color == CustomColors::blue;
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Documents/previews/") +
                templatePreviewImageName(color, type) +
                (estimate ? QStringLiteral("_estimate.png") : QStringLiteral(".png")));
}

QUrl ChooseTemplateViewModel::previewImage(int index) const
{
    const auto &types = EnumCases<TemplateType>::all;
    // The index counts through TemplateType in EnumCases order. Outside that range the view gets
    // an empty URL.
    if (index < 0 || index >= int(types.size()))
        return {};
    return templatePreviewImageUrl(m_customColor, types[size_t(index)], !isInvoice());
}

QVariantList ChooseTemplateViewModel::colors()
{
    QVariantList list;
    // The colours come in EnumCases order, and each entry's "color" is the value color() gives for
    // that case.
    for (CustomColors each : EnumCases<CustomColors>::all)
        list.append(QVariantMap{{QStringLiteral("name"), rawValue(each)},
                                {QStringLiteral("color"), color(each)}});
    return list;
}

void ChooseTemplateViewModel::setCustomColor(CustomColors color)
{
    if (m_customColor == color)
        return;
    m_customColor = color;
    emit customColorChanged();
}

void ChooseTemplateViewModel::setCustomColorText(const QString &name)
{
    // A name that matches no colour leaves the current one. setCustomColor emits only when the
    // colour really changes.
    for (CustomColors color : EnumCases<CustomColors>::all)
        if (rawValue(color) == name)
            setCustomColor(color);
}

void ChooseTemplateViewModel::setTemplateIndex(int index)
{
    const auto &types = EnumCases<TemplateType>::all;
    // A repeated index emits nothing. A new one emits templateIndexChanged, and emits
    // templateTypeChanged only if the type at that index differs from the current type.
    if (index < 0 || index >= int(types.size()) || index == m_templateIndex)
        return;
    m_templateIndex = index;
    emit templateIndexChanged();
    const TemplateType type = types[size_t(index)];
    if (type != m_templateType) {
        m_templateType = type;
        emit templateTypeChanged();
    }
}

void ChooseTemplateViewModel::setShouldShowError(bool shown)
{
    if (m_shouldShowError == shown)
        return;
    m_shouldShowError = shown;
    emit shouldShowErrorChanged();
}

void ChooseTemplateViewModel::setIsShowDeleteAlert(bool shown)
{
    if (m_isShowDeleteAlert == shown)
        return;
    m_isShowDeleteAlert = shown;
    emit isShowDeleteAlertChanged();
}

void ChooseTemplateViewModel::setIsSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit isSavingChanged();
}

QString ChooseTemplateViewModel::viewTypeText() const
{
    return viewTypeName(m_viewType.kind);
}

bool ChooseTemplateViewModel::isInvoice() const
{
    return isInvoiceGroup(m_viewType.kind);
}

QString ChooseTemplateViewModel::title() const
{
    return screenTitle(m_viewType.kind);
}

void ChooseTemplateViewModel::showAlert(const QString &title, const QString &subtitle)
{
    // The alert is set before the flag, so a view that opens on shouldShowError reads the new
    // text. When the flag is already up, only alertChanged fires.
    m_alert = AlertModel{title, subtitle};
    emit alertChanged();
    setShouldShowError(true);
}

InvoiceTemplateModel
ChooseTemplateViewModel::makeTemplateModel(const BusinessProfileEntity &profile) const
{
    InvoiceTemplateModel result;
    result.id = m_model.id;
    result.kind = isInvoice() ? DocumentKind::invoice : DocumentKind::estimate;
    result.header.logo = profile.image();
    result.header.businessProfile =
        ContactInfo{text(profile.ownerName()), text(profile.email()), text(profile.phoneNumber()),
                    text(profile.country()), text(profile.bankDetails())};
    // Without a client, billTo keeps its default value.
    if (const ClientEntity *client = m_model.client)
        result.header.billTo = ContactInfo{text(client->clientName()), text(client->email()),
                                           text(client->phoneNumber()), text(client->country()),
                                           text(client->bankDetails())};
    result.header.invoiceInfo =
        InvoiceMeta{m_model.number, DateFormatter::displayDate(m_model.invoiceDate),
                    DateFormatter::displayDate(m_model.dueDate)};
    result.summary = InvoiceSummaryModel{m_model.currency, m_model.subtotal,  m_model.discount,
                                         m_model.tax,      m_model.freeField, m_model.total};
    result.items.reserve(m_model.itemOrServices.size());
    // Null lines are skipped, and each row gets a fresh UUID on every build. An absent quantity
    // prints as 1, an absent discount or tax as 0, and other absent fields as empty text.
    for (const ItemServiceEntity *line : m_model.itemOrServices) {
        if (!line)
            continue;
        result.items.append(
            InvoiceItemRowModel{QUuid::createUuid(), text(line->name()), text(line->price()),
                                text(line->quantity(), QStringLiteral("1")),
                                text(line->discount(), QStringLiteral("0")),
                                text(line->tax(), QStringLiteral("0")), text(line->total())});
    }
    return result;
}

QUrl ChooseTemplateViewModel::renderAndWritePDF(const InvoiceTemplateModel &templateModel) const
{
    // Pages are laid out on A4 for the chosen template and accent colour and rendered to bytes
    // before the file location is made.
    const PDFSaveService service(a4PageSize, m_fileManager);
    const MadePages pages = service.makePages(m_templateType, templateModel, color(m_customColor));
    const QByteArray data = service.renderPDF(pages.pageCount, pages.pageBuilder);
    // Always a new file: the document's previous one is removed only once the store refers
    // to this one.
    const QUrl url = m_fileManager.makePDFURL(m_model.id, isEstimateFolder(m_viewType.kind));
    FileManagerPDFService::writeAtomically(url, data);
    return url;
}

InvoiceInput ChooseTemplateViewModel::makeInvoiceInput(const QUrl &pdfURL) const
{
    InvoiceInput input;
    input.id = m_model.id;
    input.client = m_model.client;
    input.number = m_model.number;
    input.invoiceDate = m_model.invoiceDate;
    input.dueDate = m_model.dueDate;
    input.freeField = m_model.freeField;
    input.currency = m_model.currency;
    input.discount = m_model.discount;
    input.tax = m_model.tax;
    input.isPaid = false;
    input.total = m_model.total;
    input.itemOrServices = m_model.itemOrServices;
    input.pdfFilePath = pdfURL;
    input.type = m_templateType;
    input.isInvoice = isInvoice();
    return input;
}

InvoiceEntity *ChooseTemplateViewModel::persistInvoice(const InvoiceInput &input)
{
    // m_dataBaseService is a QPointer, so a destroyed service reads as null here and reaches the
    // caller as a StoreError.
    if (!m_dataBaseService)
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("The document lists are gone."));
    using Case = InvoiceViewType::Case;
    // After a first successful save the record exists, so creating or converting again would act a
    // second time. Every later save of this chooser updates that record instead.
    if (m_stored)
        return m_dataBaseService->updateInvoice(input);
    // The edit kinds update the stored record, a conversion turns the estimate into an invoice,
    // and both create kinds fall through to createInvoice.
    switch (m_viewType.kind) {
    case Case::editInvoice:
    case Case::editEstimate:
        return m_dataBaseService->updateInvoice(input);
    case Case::convertEstimateToInvoice:
        return m_dataBaseService->convertEstimateToInvoice(input);
    case Case::createInvoice:
    case Case::createEstimate:
        break;
    }
    return m_dataBaseService->createInvoice(input);
}

InvoiceEntity *ChooseTemplateViewModel::saveInvoice()
{
    // A second request while a save runs returns null with no alert. This includes a save that is
    // waiting on the logo worker.
    if (m_isSaving)
        return nullptr;
    setIsSaving(true);
    // The guard clears isSaving on every return below. The worker path dismisses it and leaves the
    // flag to the handler's own guard.
    auto done = qScopeGuard([this] { setIsSaving(false); });

    // A chooser opened without the editor's hand-over has no document to store.
    if (!m_model.client || m_model.id.isNull()) {
        showAlert(failedTitle, failedMessage);
        return nullptr;
    }

    BusinessProfileEntity *profile = nullptr;
    try {
        // A missing service is thrown into the same catch, so it gets the same alert as a failed
        // fetch.
        if (!m_dataBaseService)
            throw StoreError(StoreError::storeDomain, StoreError::unavailable, QString());
        profile = m_dataBaseService->dataBaseManager()->fetchBusinessProfile();
    } catch (const StoreError &) {
        showAlert(failedTitle, failedMessage);
        return nullptr;
    }
    // A store without a business profile gets a separate alert naming that cause.
    if (!profile) {
        showAlert(QStringLiteral("Error"), QStringLiteral("Business profile not found."));
        return nullptr;
    }

    const InvoiceTemplateModel templateModel = makeTemplateModel(*profile);
    if (isFromElsewhere(templateModel.header.logo)) {
        // The reader reads the logo on a worker, the window free meanwhile; the save goes on
        // under its spinner once it is read (a chooser gone by then saves nothing).
        done.dismiss();
        using Logo = std::optional<QByteArray>;
        // The watcher is parented to the chooser and connected with the chooser as context, so the
        // finished handler runs only while the chooser lives. deleteLater then removes the
        // watcher.
        auto *watcher = new QFutureWatcher<Logo>(this);
        // templateModel is captured by value because saveInvoice has already returned when the
        // worker finishes.
        connect(watcher, &QFutureWatcher<Logo>::finished, this, [this, watcher, templateModel] {
            watcher->deleteLater();
            const auto saved = qScopeGuard([this] { setIsSaving(false); });
            InvoiceTemplateModel withLogo = templateModel;
            // A refused logo arrives as nullopt, so the document is drawn without a logo.
            withLogo.header.logo = watcher->result();
            storeDrawn(withLogo);
        });
        // The worker gets its own copy of the logo bytes, taken before saveInvoice returns.
        watcher->setFuture(QtConcurrent::run(
            [logo = *templateModel.header.logo] { return logoForDocument(logo); }));
        // The caller sees null although the save is still running; saved() reports the document
        // once it is stored.
        return nullptr;
    }
    return storeDrawn(templateModel);
}

InvoiceEntity *ChooseTemplateViewModel::storeDrawn(const InvoiceTemplateModel &templateModel)
{
    QUrl pdfURL;
    try {
        // Only FileManagerPDFError is caught here: a failed render or write shows the alert, and
        // nothing is stored.
        pdfURL = renderAndWritePDF(templateModel);
    } catch (const FileManagerPDFError &) {
        showAlert(failedTitle, failedMessage);
        return nullptr;
    }

    const InvoiceInput input = makeInvoiceInput(pdfURL);
    InvoiceEntity *stored = nullptr;
    try {
        stored = persistInvoice(input);
    } catch (const StoreError &error) {
        // The record still names the previous file, which stays; the new one goes.
        std::printf("Failed to store the document: %s\n", qPrintable(error.localizedDescription()));
        std::fflush(stdout);
        // The new file is looked up in the folder this save wrote into, and is removed only if
        // ownedPDFPath recognises it as this document's.
        removeQuietly(m_fileManager, pdfURL, m_model.id, isEstimateFolder(m_viewType.kind));
        showAlert(failedTitle, failedMessage);
        return nullptr;
    }

    // The store now refers to the new file: the previous one can go.
    if (m_model.pdfPath && *m_model.pdfPath != pdfURL)
        removeQuietly(m_fileManager, *m_model.pdfPath, m_model.id,
                      isPreviousEstimateFolder(m_viewType.kind, m_stored));
    // Recording the new file lets a later save of this chooser remove it in turn.
    m_model.pdfPath = pdfURL;
    m_stored = true;
    emit saved(stored);

    // Without a coordinator the document is still stored and returned; only the preview is not
    // opened.
    if (m_coordinator)
        m_coordinator->push(QStringLiteral("PreviewView"),
                            QVariantMap{{QStringLiteral("invoice"),
                                         QVariant::fromValue(static_cast<QObject *>(stored))}});
    return stored;
}
