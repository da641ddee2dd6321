/*
 * Backs the preview of one invoice or estimate. At construction it copies the document's id, kind,
 * paid flag and stored PDF URL, and works out which PDF file may be shown. It then offers mail,
 * share, save-a-copy, open-in-viewer, paid-status and delete actions. Every file action first
 * rereads the PDF through readPdf, which also refreshes isPdfFound, and gives up with an alert
 * when no owned file that looks like a PDF is found. Errors and successes alike go through one
 * alert pair, and navigation goes through the coordinator, doing nothing while none is set.
 */
#include "PreviewViewModel.h"

#include "Amounts.h"
#include "ClientEntity.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "NotificationService.h"
#include "StoreError.h"
#include "Styling.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <memory>

namespace {

QString trPreview(const char *text)
{
    return QCoreApplication::translate("PreviewViewModel", text);
}

const char *const tryAgainLater = "An error occurred. Please try again later.";

} // namespace

// The opener is held as a member function object; by default it hands the URL to QDesktopServices.
PreviewViewModel::PreviewViewModel(InvoiceEntity *invoiceEntity,
                                   InvoiceDataBaseService *dataBaseService,
                                   FileManagerPDFService fileManagerPDFService,
                                   ContactSheet *contactSheet, QObject *parent)
    : QObject(parent), m_invoiceEntity(invoiceEntity), m_dataBaseService(dataBaseService),
      m_fileManagerPDFService(std::move(fileManagerPDFService)), m_contactSheet(contactSheet),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // A null document leaves the id, kind, paid flag and URLs at their defaults. The handlers
    // below then treat it as nothing to act on.
    if (m_invoiceEntity) {
        m_documentId = m_invoiceEntity->id();
        m_isInvoice = m_invoiceEntity->isInvoice();
        m_isPaid = m_invoiceEntity->isPaid();
        m_storedPdfUrl = m_invoiceEntity->pdfFilePath().value_or(QUrl());
        // The shown URL is worked out once here. openFullscreen works it out again, while the file
        // actions use currentPdfUrl instead.
        m_pdfFilePath = shownPdfUrl();
        connect(m_invoiceEntity, &InvoiceEntity::changed, this, &PreviewViewModel::documentChanged);
        if (ClientEntity *client = m_invoiceEntity->client()) {
            connect(client, &ClientEntity::changed, this, &PreviewViewModel::documentChanged);
            // A document whose client is deleted has no row any more: its preview goes
            // back to the tab shell with it, once.
            auto clientGone = std::make_shared<QMetaObject::Connection>();
            *clientGone =
                connect(m_invoiceEntity, &InvoiceEntity::changed, this, [this, clientGone] {
                    // Runs on each change of the document and returns while a client is still
                    // there. It drops its own connection before popping; the shared pointer lets
                    // the lambda reach the connection it is stored in.
                    if (!m_invoiceEntity || m_invoiceEntity->client())
                        return;
                    disconnect(*clientGone);
                    popToTabBar();
                });
        }
    }
    // isPdfFound starts true only when the file service reports an owned path for the shown URL.
    // checkPdf keeps it current afterwards.
    m_isPdfFound = !ownedPdfPath(m_pdfFilePath).isEmpty();
}

void PreviewViewModel::setShouldShowError(bool shown)
{
    if (m_shouldShowError == shown)
        return;
    m_shouldShowError = shown;
    emit shouldShowErrorChanged();
}

void PreviewViewModel::setIsPaid(bool isPaid)
{
    if (m_isPaid == isPaid)
        return;
    m_isPaid = isPaid;
    emit isPaidChanged();
}

void PreviewViewModel::setIsShowDeleteAlert(bool shown)
{
    if (m_isShowDeleteAlert == shown)
        return;
    m_isShowDeleteAlert = shown;
    emit isShowDeleteAlertChanged();
}

void PreviewViewModel::showError(const QString &title, const QString &subtitle)
{
    m_alert = {title, subtitle};
    emit alertChanged();
    setShouldShowError(true);
}

QString PreviewViewModel::dueDateText() const
{
    // With no document, or no date on it, the line shows the current date and time formatted as a
    // date, not an empty value.
    std::optional<QDateTime> date;
    QString label;
    if (m_isInvoice) {
        label = trPreview("Due date");
        date = m_invoiceEntity ? m_invoiceEntity->dueDate() : std::nullopt;
    } else {
        // An estimate carries a due date the owner never sees; its line shows its own date.
        label = trPreview("Estimate date");
        date = m_invoiceEntity ? m_invoiceEntity->invoiceDate() : std::nullopt;
    }
    return label + QStringLiteral(": ") +
           DateFormatter::displayDate(date.value_or(QDateTime::currentDateTime()));
}

QString PreviewViewModel::clientName() const
{
    const ClientEntity *client = m_invoiceEntity ? m_invoiceEntity->client() : nullptr;
    return client ? client->clientNameText() : QString();
}

// An empty currency code reads as USD, so a total of 12.5 with no code gives "USD " followed by
// Amounts::shortestText(12.5).
QString PreviewViewModel::totalText(const QString &currencyCode, double total)
{
    return (currencyCode.isEmpty() ? QStringLiteral("USD") : currencyCode) + QLatin1Char(' ') +
           Amounts::shortestText(total);
}

QString PreviewViewModel::totalText() const
{
    if (!m_invoiceEntity)
        return totalText(QString(), 0);
    return totalText(m_invoiceEntity->currencyText(), m_invoiceEntity->total());
}

// Path separators and colons become dashes before trimming. With the word untranslated, an invoice
// number " A/7 " gives "Invoice-A-7.pdf", and an empty or all-blank number gives just
// "Invoice.pdf".
QString PreviewViewModel::attachmentFileName(bool isInvoice, const QString &invoiceNumber)
{
    QString number = invoiceNumber;
    for (QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        number.replace(separator, QLatin1Char('-'));
    // Blanks and tabs only: a line break stays part of the number.
    qsizetype start = 0;
    qsizetype end = number.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isBlank(number.at(start)))
        ++start;
    while (end > start && isBlank(number.at(end - 1)))
        --end;
    number = number.mid(start, end - start);
    QString name = isInvoice ? trPreview("Invoice") : trPreview("Estimate");
    if (!number.isEmpty())
        name += QLatin1Char('-') + number;
    return name + QStringLiteral(".pdf");
}

QString PreviewViewModel::attachmentFileName() const
{
    return attachmentFileName(m_isInvoice,
                              m_invoiceEntity ? m_invoiceEntity->invoiceNumberText() : QString());
}

QString PreviewViewModel::copyFileName() const
{
    // The copy's name is the attachment name run through DesktopMailComposer::safeAttachmentName.
    return DesktopMailComposer::safeAttachmentName(attachmentFileName());
}

QUrl PreviewViewModel::suggestedCopyUrl() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + copyFileName());
}

QUrl PreviewViewModel::shownPdfUrl() const
{
    // The document's own file: the stored one, or the one of the same name in the kind's
    // folder (a restored backup moves the data folder). When neither is there the stored
    // location stays, so the screens show the file as missing; but something that is there
    // and is not the document's file (another document's, a file elsewhere, a link, a
    // folder) is never handed to them.
    if (const std::optional<QUrl> found =
            m_fileManagerPDFService.resolvePDFURL(m_storedPdfUrl, m_documentId, !m_isInvoice))
        return *found;
    // A URL that is not a local file is tested by its path part, so a stored location without a
    // file scheme still counts if something sits there.
    const QString storedPath =
        m_storedPdfUrl.isLocalFile() ? m_storedPdfUrl.toLocalFile() : m_storedPdfUrl.path();
    // A link counts even when broken: QFileInfo::exists follows links and would miss a dangling
    // one.
    const bool somethingElseThere = !storedPath.isEmpty() && (QFileInfo::exists(storedPath) ||
                                                              QFileInfo(storedPath).isSymLink());
    return somethingElseThere ? QUrl() : m_storedPdfUrl;
}

QUrl PreviewViewModel::currentPdfUrl() const
{
    // Unlike shownPdfUrl, this is empty when nothing resolves, so the file actions never fall back
    // to the stored location.
    return m_fileManagerPDFService.resolvePDFURL(m_storedPdfUrl, m_documentId, !m_isInvoice)
        .value_or(QUrl());
}

QString PreviewViewModel::ownedPdfPath(const QUrl &url) const
{
    return m_fileManagerPDFService.ownedPDFPath(url, m_documentId, !m_isInvoice);
}

void PreviewViewModel::checkPdf()
{
    const bool found = !ownedPdfPath(currentPdfUrl()).isEmpty();
    // Emits only on a change, so the repeated checks through readPdf stay quiet while the file's
    // presence holds.
    if (found == m_isPdfFound)
        return;
    m_isPdfFound = found;
    emit isPdfFoundChanged();
}

// Empty means no owned file, a file that would not open, or content without the PDF header;
// callers treat all three the same.
QByteArray PreviewViewModel::readPdf()
{
    checkPdf();
    const QString path = ownedPdfPath(currentPdfUrl());
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // An emptied or overwritten file is no document to hand on.
    if (!data.startsWith("%PDF-"))
        return {};
    return data;
}

void PreviewViewModel::sendByMail(std::function<void(bool)> action)
{
    // The file is read before the sheet is checked. A missing file shows the alert even when there
    // is no contact sheet; without a sheet nothing else happens.
    const QByteArray data = readPdf();
    if (data.isEmpty()) {
        showError(QStringLiteral("Failed to send invoice"), QString::fromLatin1(tryAgainLater));
        return;
    }
    if (!m_contactSheet)
        return;
    const ClientEntity *client = m_invoiceEntity ? m_invoiceEntity->client() : nullptr;
    const QString recipient = client ? client->emailText() : QString();
    // The composer answers later, and the guarded pointer drops the answer if this model has been
    // destroyed by then.
    QPointer<PreviewViewModel> self(this);
    m_contactSheet->presentMailComposer(
        ContactSheet::Attachment{data, attachmentFileName()}, recipient,
        [self, action = std::move(action)](MailComposer::Result result) {
            if (self)
                self->mailCompletion(result, action);
        });
}

void PreviewViewModel::mailCompletion(MailComposer::Result result,
                                      const std::function<void(bool)> &action)
{
    // Any result other than sent ends here with no alert and no notification.
    if (result != MailComposer::Result::sent)
        return;
    if (action)
        action(true);
    // Posted after the action, which may already have popped the screen.
    NotificationService::post(AppNotification::sentMailSuccessfully, true);
}

void PreviewViewModel::sendInvoice()
{
    QPointer<PreviewViewModel> self(this);
    // A sent mail returns to the tab shell; the guard again covers the model going away before the
    // composer finishes.
    sendByMail([self](bool sent) {
        if (sent && self)
            self->popToTabBar();
    });
}

void PreviewViewModel::updatePaidStatus(bool isPaid)
{
    // A null id is treated like a missing document: nothing is written and the shown paid flag
    // stays.
    if (!m_invoiceEntity || m_invoiceEntity->id().isNull())
        return;
    try {
        m_dataBaseService->setPaid(isPaid, m_invoiceEntity->id());
    } catch (const StoreError &) {
        showError(QStringLiteral("Failed to update invoice"), QString::fromLatin1(tryAgainLater));
    }
    // What is stored, whatever the answer: a refused write must not leave the screen
    // showing a state that was not saved.
    setIsPaid(m_invoiceEntity->isPaid());
}

void PreviewViewModel::deleteDocument(const std::function<void()> &action)
{
    if (!m_invoiceEntity || m_invoiceEntity->id().isNull())
        return;
    try {
        // The kind read at construction decides the store call. On a refused delete the alert
        // shows and the action, here leaving the screen, is skipped.
        if (m_isInvoice)
            m_dataBaseService->deleteInvoice(m_invoiceEntity->id());
        else
            m_dataBaseService->deleteEstimate(m_invoiceEntity->id());
    } catch (const StoreError &) {
        showError(QStringLiteral("Failed to delete invoice"), QString::fromLatin1(tryAgainLater));
        return;
    }
    if (action)
        action();
}

void PreviewViewModel::confirmDelete()
{
    // The delete alert closes first, whatever the outcome of the delete.
    setIsShowDeleteAlert(false);
    deleteDocument([this] { popToTabBar(); });
}

bool PreviewViewModel::canShare()
{
    // Reads the whole file only to test it; the data is not kept.
    if (!readPdf().isEmpty())
        return true;
    showError(QStringLiteral("Failed to share invoice"), QString::fromLatin1(tryAgainLater));
    return false;
}

namespace {
const char *const copyNotWritten = "The copy could not be written there. Choose another folder.";
} // namespace

bool PreviewViewModel::saveCopy(const QUrl &target)
{
    // Any pending replace is dropped first, so a replace alert from an earlier target never
    // applies to this one.
    cancelReplace();
    if (readPdf().isEmpty()) {
        showError(QStringLiteral("Failed to share invoice"), QString::fromLatin1(tryAgainLater));
        return false;
    }
    QString path = target.isLocalFile() ? target.toLocalFile() : QString();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) {
        showError(QStringLiteral("Failed to save a copy"), QString::fromLatin1(copyNotWritten));
        return false;
    }
    // A name without the extension gets one: a target "copy" becomes "copy.pdf", while "copy.PDF"
    // stays as it is.
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // cleanPath after absoluteFilePath resolves "." and "..", so the folder test below compares
    // real locations.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Nothing of the program's own data (the store, its files, the documents' PDFs) is
    // ever replaced by a copy, nor does a copy go among them.
    const QString data = QFileInfo(m_fileManagerPDFService.dataPath()).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // Comparing against data plus a slash keeps a sibling such as "data2" from counting as inside
    // "data".
    if (!data.isEmpty() && (folder == data || folder.startsWith(data + QLatin1Char('/')))) {
        showError(QStringLiteral("Failed to save a copy"),
                  QStringLiteral("This folder holds the program's own data. Choose another "
                                 "folder."));
        return false;
    }
    // Only a free name is written at once. An existing file or link waits for confirmReplace, and
    // anything else, such as a folder, ends in the error below.
    switch (FileManagerPDFService::entryAt(path)) {
    case FileManagerPDFService::Entry::none:
        return writeCopy(path, false);
    case FileManagerPDFService::Entry::file:
    case FileManagerPDFService::Entry::link:
        // Asked once, here: the file dialogs are told not to ask.
        m_pendingCopyPath = path;
        setIsShowReplaceAlert(true);
        return false;
    case FileManagerPDFService::Entry::other:
        break;
    }
    showError(QStringLiteral("Failed to save a copy"),
              QStringLiteral("%1 is not a file. Choose another name.")
                  .arg(QDir::toNativeSeparators(path)));
    return false;
}

void PreviewViewModel::setIsShowReplaceAlert(bool shown)
{
    if (m_isShowReplaceAlert == shown)
        return;
    m_isShowReplaceAlert = shown;
    emit isShowReplaceAlertChanged();
}

bool PreviewViewModel::confirmReplace()
{
    // The pending path is taken and cleared before writing, so a second confirm without a new
    // saveCopy does nothing.
    const QString path = m_pendingCopyPath;
    setIsShowReplaceAlert(false);
    m_pendingCopyPath.clear();
    if (path.isEmpty())
        return false;
    return writeCopy(path, true);
}

void PreviewViewModel::cancelReplace()
{
    setIsShowReplaceAlert(false);
    m_pendingCopyPath.clear();
}

bool PreviewViewModel::writeCopy(const QString &path, bool replace)
{
    // The file is read again rather than taken from saveCopy, so a file gone while the replace
    // alert was up still ends in the alert.
    const QByteArray data = readPdf();
    if (data.isEmpty()) {
        showError(QStringLiteral("Failed to share invoice"), QString::fromLatin1(tryAgainLater));
        return false;
    }
    try {
        FileManagerPDFService::writeNewFile(path, data, replace);
    } catch (const FileManagerPDFError &) {
        showError(QStringLiteral("Failed to save a copy"), QString::fromLatin1(copyNotWritten));
        return false;
    }
    // Success also goes through the error alert, with the saved path as its text.
    showError(QStringLiteral("Copy saved"), QDir::toNativeSeparators(path));
    return true;
}

bool PreviewViewModel::saveCopyToDocuments()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo suggested(folder + QLatin1Char('/') + copyFileName());
    // If the suggested name is taken, fitFileName builds the next try from the base name and "
    // (2).pdf", then " (3).pdf", and so on, until entryAt reports nothing there.
    QString path = suggested.filePath();
    // A free name: nothing there, not even a link leading nowhere.
    for (int n = 2; FileManagerPDFService::entryAt(path) != FileManagerPDFService::Entry::none; ++n)
        path = folder + QLatin1Char('/') +
               DesktopMailComposer::fitFileName(suggested.completeBaseName(),
                                                QStringLiteral(" (%1).pdf").arg(n));
    // The documents folder is created if absent, so the write has somewhere to go.
    QDir().mkpath(folder);
    return saveCopy(QUrl::fromLocalFile(path));
}

bool PreviewViewModel::fileDialogAvailable() const
{
    // Looks for the folder list module's qmldir under the QML imports path. The answer tells
    // whether that module is installed, not whether a dialog will open.
    const QString imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    return QFileInfo::exists(imports + QStringLiteral("/Qt/labs/folderlistmodel/qmldir"));
}

bool PreviewViewModel::openInViewer()
{
    // canShare rereads the file and raises the share alert itself, so a false here has already
    // been reported. A false from the opener gets the viewer alert instead.
    if (!canShare())
        return false;
    if (m_openUrl && m_openUrl(currentPdfUrl()))
        return true;
    showError(QStringLiteral("Failed to open invoice"),
              QStringLiteral("No program to show PDF files was found."));
    return false;
}

void PreviewViewModel::popToTabBar()
{
    if (m_coordinator)
        m_coordinator->popTo(Coordinator::tabBarViewId());
}

void PreviewViewModel::goBack()
{
    popToTabBar();
}

void PreviewViewModel::openFullscreen()
{
    // Passes shownPdfUrl rather than currentPdfUrl, so a missing file still reaches the fullscreen
    // screen as its stored location and shows there as missing.
    if (m_coordinator)
        m_coordinator->push(QStringLiteral("FullscreenPreviewView"),
                            {{QStringLiteral("url"), shownPdfUrl()}});
}

void PreviewViewModel::openEdit()
{
    if (!m_coordinator || !m_invoiceEntity)
        return;
    m_coordinator->push(QStringLiteral("CreateInvoiceView"),
                        {{QStringLiteral("viewType"), m_isInvoice ? QStringLiteral("editInvoice")
                                                                  : QStringLiteral("editEstimate")},
                         {QStringLiteral("invoice"),
                          QVariant::fromValue(static_cast<QObject *>(m_invoiceEntity.data()))}});
}

void PreviewViewModel::openConvert()
{
    // Converting applies to estimates only; for an invoice the call does nothing.
    if (!m_coordinator || !m_invoiceEntity || m_isInvoice)
        return;
    m_coordinator->push(QStringLiteral("CreateInvoiceView"),
                        {{QStringLiteral("viewType"), QStringLiteral("convertEstimateToInvoice")},
                         {QStringLiteral("invoice"),
                          QVariant::fromValue(static_cast<QObject *>(m_invoiceEntity.data()))}});
}

PreviewViewModel *makePreviewViewModel(InvoiceEntity *invoice, QObject *parent)
{
    // Each model gets its own file service value but the shared store and contact sheet.
    return new PreviewViewModel(invoice, InvoiceDataBaseService::shared(), FileManagerPDFService(),
                                &ContactSheet::shared(), parent);
}
