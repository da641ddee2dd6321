#pragma once

#include "AlertModel.h"
#include "Coordinator.h"
#include "FileManagerPDFService.h"
#include "InvoiceEntity.h"
#include "MailComposer.h"

#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ContactSheet;
class InvoiceDataBaseService;

// The preview of one saved invoice or estimate: finds its PDF again, gives the texts the
// screen shows, marks an invoice paid or unpaid, sends the PDF to the client, saves a copy
// of it or opens it in the system's viewer, and deletes the document. Leaving the screen
// (back, after a sent mail or a deletion) returns to the tab shell.
class PreviewViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by makePreviewViewModel()")

    Q_PROPERTY(bool shouldShowError READ shouldShowError WRITE setShouldShowError NOTIFY
                   shouldShowErrorChanged)
    Q_PROPERTY(bool isPaid READ isPaid WRITE setIsPaid NOTIFY isPaidChanged)
    Q_PROPERTY(bool isShowDeleteAlert READ isShowDeleteAlert WRITE setIsShowDeleteAlert NOTIFY
                   isShowDeleteAlertChanged)
    Q_PROPERTY(InvoiceEntity *invoiceEntity READ invoiceEntity CONSTANT)
    Q_PROPERTY(QUrl pdfFilePath READ pdfFilePath CONSTANT)
    Q_PROPERTY(bool isInvoice READ isInvoice CONSTANT)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY alertChanged)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY documentChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY documentChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY documentChanged)
    Q_PROPERTY(QString attachmentFileName READ attachmentFileName NOTIFY documentChanged)
    // Whether the document's PDF is there (checked when the screen opens and before every
    // use of the file). pdfFilePath is empty when it was not found at the start.
    Q_PROPERTY(bool isPdfFound READ isPdfFound NOTIFY isPdfFoundChanged)
    // Where "Save a copy…" proposes to write: the user's documents folder and the
    // attachment's name.
    Q_PROPERTY(QUrl suggestedCopyUrl READ suggestedCopyUrl NOTIFY documentChanged)
    Q_PROPERTY(QString copyFileName READ copyFileName NOTIFY documentChanged)
    // The question before a copy replaces what is at the chosen name, and that name.
    Q_PROPERTY(bool isShowReplaceAlert READ isShowReplaceAlert WRITE setIsShowReplaceAlert NOTIFY
                   isShowReplaceAlertChanged)
    Q_PROPERTY(QString replaceFileName READ replaceFileName NOTIFY isShowReplaceAlertChanged)

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    PreviewViewModel(InvoiceEntity *invoiceEntity, InvoiceDataBaseService *dataBaseService,
                     FileManagerPDFService fileManagerPDFService, ContactSheet *contactSheet,
                     QObject *parent = nullptr);

    // Where the screen navigates; none leaves the navigation out (tests of the logic).
    void setCoordinator(Coordinator *coordinator) { m_coordinator = coordinator; }
    // How "Open in viewer" opens the file; the desktop's default handler unless set.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    bool shouldShowError() const { return m_shouldShowError; }
    void setShouldShowError(bool shown);
    bool isPaid() const { return m_isPaid; }
    void setIsPaid(bool isPaid);
    bool isShowDeleteAlert() const { return m_isShowDeleteAlert; }
    void setIsShowDeleteAlert(bool shown);
    InvoiceEntity *invoiceEntity() const { return m_invoiceEntity; }
    QUrl pdfFilePath() const { return m_pdfFilePath; }
    bool isInvoice() const { return m_isInvoice; }
    AlertModel alert() const { return m_alert; }
    bool isPdfFound() const { return m_isPdfFound; }
    bool isShowReplaceAlert() const { return m_isShowReplaceAlert; }
    // The alert closes before its button's action runs: closing it forgets nothing.
    void setIsShowReplaceAlert(bool shown);
    QString replaceFileName() const { return QFileInfo(m_pendingCopyPath).fileName(); }

    // "Due date: 5 Mar, 2025" for an invoice, "Estimate date: " and the estimate's own date
    // for an estimate; today when the document has no such date.
    QString dueDateText() const;
    QString clientName() const;
    // The stored currency code (USD when none) and the stored total in its shortest form
    // that keeps a decimal point: "USD 15.0", "EUR 2.5".
    QString totalText() const;
    // "Invoice-2024-05-7.pdf": the kind, then "-" and the number with "/", "\" and ":"
    // made "-" and blanks trimmed, then ".pdf"; the kind and ".pdf" alone for no number.
    QString attachmentFileName() const;
    static QString attachmentFileName(bool isInvoice, const QString &invoiceNumber);
    // The name "Save a copy…" proposes: the attachment's name cleaned as the mail hand-off
    // cleans it (no control characters, line breaks or separators) and shortened to what a
    // file system takes, ".pdf" kept.
    QString copyFileName() const;
    QUrl suggestedCopyUrl() const;
    static QString totalText(const QString &currencyCode, double total);

    // Mails the PDF to the client. The action runs with true once the mail was sent.
    void sendByMail(std::function<void(bool)> action);
    void mailCompletion(MailComposer::Result result, const std::function<void(bool)> &action);
    // The screen's send button: a sent mail returns to the tab shell, which then hears
    // "sentMailSuccessfully".
    Q_INVOKABLE void sendInvoice();

    // Stores the paid flag the screen has just shown. A refused write raises the alert and
    // shows the stored state again.
    Q_INVOKABLE void updatePaidStatus(bool isPaid);
    // Deletes the document; the action runs once it is gone from the store.
    void deleteDocument(const std::function<void()> &action);
    // The confirmation's "Delete": a deleted document returns to the tab shell.
    Q_INVOKABLE void confirmDelete();

    // Share: whether the PDF can be handed on (otherwise the alert is raised), a copy of it
    // written to the chosen file (".pdf" added to a name without it; a message says where
    // it went), and the PDF opened in the system's viewer.
    Q_INVOKABLE bool canShare();
    // True once the copy is written. A file or a link at the name raises the question
    // first (and nothing is written until confirmReplace()); a folder, a pipe or a device
    // there, or a folder of the program's own data, is refused with a message.
    Q_INVOKABLE bool saveCopy(const QUrl &target);
    // The question's "Replace": the file or the link at the name (the link itself, never
    // what it leads to) is replaced by the copy.
    Q_INVOKABLE bool confirmReplace();
    // The question's "Cancel": what is at the name stays, and nothing waits to replace it.
    Q_INVOKABLE void cancelReplace();
    Q_INVOKABLE bool openInViewer();
    // Without a file chooser: the copy goes to the user's documents folder under the
    // copy's name (numbered when that is taken).
    Q_INVOKABLE bool saveCopyToDocuments();
    // Whether Qt's own file dialog can be made here (it needs the folder list module).
    Q_INVOKABLE bool fileDialogAvailable() const;

    // The screen's navigation.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openFullscreen();
    Q_INVOKABLE void openEdit();
    Q_INVOKABLE void openConvert();

    // Looks again whether the PDF is there.
    Q_INVOKABLE void checkPdf();

signals:
    void shouldShowErrorChanged();
    void isPaidChanged();
    void isShowDeleteAlertChanged();
    void alertChanged();
    void documentChanged();
    void isPdfFoundChanged();
    void isShowReplaceAlertChanged();

private:
    void showError(const QString &title, const QString &subtitle);
    // The PDF's bytes when the file is there and holds a PDF; empty otherwise.
    QByteArray readPdf();
    // The document's PDF when it is there, for reading; empty otherwise.
    QUrl currentPdfUrl() const;
    // The path of `url` when it is this document's own PDF (its id, its kind's folder);
    // empty otherwise. Every use of the file asks here.
    QString ownedPdfPath(const QUrl &url) const;
    // What the thumbnail and the full-screen view are given: the PDF, or the stored
    // location when nothing is there (shown as missing), or nothing.
    QUrl shownPdfUrl() const;
    void popToTabBar();
    // Writes the copy to `path`, replacing a file or a link there only with `replace`.
    bool writeCopy(const QString &path, bool replace);

    bool m_shouldShowError = false;
    bool m_isPaid = false;
    bool m_isShowDeleteAlert = false;
    QPointer<InvoiceEntity> m_invoiceEntity;
    InvoiceDataBaseService *m_dataBaseService;
    FileManagerPDFService m_fileManagerPDFService;
    ContactSheet *m_contactSheet;
    QUuid m_documentId;
    QUrl m_storedPdfUrl;
    QUrl m_pdfFilePath;
    bool m_isInvoice = true;
    AlertModel m_alert;
    bool m_isPdfFound = false;
    bool m_isShowReplaceAlert = false;
    QString m_pendingCopyPath;
    QPointer<Coordinator> m_coordinator;
    UrlOpener m_openUrl;
};

// The preview's view model for a stored document, over the process-wide services.
PreviewViewModel *makePreviewViewModel(InvoiceEntity *invoice, QObject *parent = nullptr);
