#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

// A file operation on the PDF folders that failed, with the reason as the system gave it.
class FileManagerPDFError : public std::exception
{
public:
    explicit FileManagerPDFError(QString description);
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

// Where the documents' PDF files live: Documents/invoice and Documents/estimate under the
// application's data folder, one freshly named file per save.
class FileManagerPDFService
{
public:
    // `dataLocation` is the application's data folder; empty means the standard one
    // (QStandardPaths::AppDataLocation).
    explicit FileManagerPDFService(QString dataLocation = {});

    // The Documents folder.
    QString documentsPath() const;

    // The folder of the kind, created when missing. Throws FileManagerPDFError.
    QUrl folderURL(bool isEstimate) const;
    // A new, not yet existing file in the kind's folder:
    // "invoice_" or "estimate_", an upper-case UUID and ".pdf". Throws FileManagerPDFError.
    QUrl makePDFURL(bool isEstimate) const;
    // Where a stored PDF is now: the stored location when the file is there, otherwise the
    // file of the same name in the kind's folder; none when neither is one of ours (see
    // ownedPDFPath()).
    std::optional<QUrl> resolvePDFURL(const std::optional<QUrl> &stored, bool isEstimate) const;
    // The real location of `url` (every link followed) when it names a regular file
    // inside Documents/invoice or Documents/estimate; empty for anything else: a file
    // elsewhere, a link leading out, a folder, a pipe or a device. Nothing is read, mailed,
    // copied or removed as a document's PDF without passing here.
    QString ownedPDFPath(const QUrl &url) const;

    // Writes `data` to the local file of `url` atomically: the file is either the complete
    // new data or left as it was. Throws FileManagerPDFError.
    static void writeAtomically(const QUrl &url, const QByteArray &data);

private:
    QString m_dataLocation;
};
