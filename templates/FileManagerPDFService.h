#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>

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
// application's data folder, one freshly named file per save, its name carrying the
// document's id.
class FileManagerPDFService
{
public:
    // `dataLocation` is the application's data folder; empty means the standard one
    // (QStandardPaths::AppDataLocation).
    explicit FileManagerPDFService(QString dataLocation = {});

    // The application's data folder: the store and the Documents folder lie in it.
    QString dataPath() const;
    // The Documents folder.
    QString documentsPath() const;

    // The folder of the kind, created when missing. Throws FileManagerPDFError.
    QUrl folderURL(bool isEstimate) const;
    // A new, not yet existing file in the kind's folder for document `id`: "invoice_" or
    // "estimate_", the document's id, "_", a new UUID and ".pdf", the UUIDs in upper case.
    // Throws FileManagerPDFError.
    QUrl makePDFURL(const QUuid &id, bool isEstimate) const;
    // Where the PDF of document `id` is now: the stored location when it is the document's
    // own file, otherwise the file of the same name in the kind's folder when that one is;
    // none otherwise (see ownedPDFPath()).
    std::optional<QUrl> resolvePDFURL(const std::optional<QUrl> &stored, const QUuid &id,
                                      bool isEstimate) const;
    // The path of `url` when it names a PDF of document `id`: a regular file, itself and
    // not a link, right inside the kind's folder, with a name makePDFURL() gives that
    // document. Empty for anything else: another document's file, a file elsewhere or in
    // the other kind's folder, a link (wherever it leads), a folder, a pipe or a device.
    // Nothing is read, mailed, copied or removed as a document's PDF without passing here.
    QString ownedPDFPath(const QUrl &url, const QUuid &id, bool isEstimate) const;
    // Whether `fileName` is a name makePDFURL() gives document `id` of the kind.
    static bool isPDFFileName(const QString &fileName, const QUuid &id, bool isEstimate);
    // The kind's folder under Documents and the start of its files' names: "invoice" or
    // "estimate".
    static QString kindName(bool isEstimate);
    // Whether `text` is a UUID as the files' names write it: upper case, without braces.
    static bool isUuidText(QStringView text);
    // The local path a stored location names, as every reader of the PDFs takes it: a local
    // file's path, or the path of a location without a scheme; empty for anything else.
    static QString localPath(const QUrl &url);

    // Writes `data` to the local file of `url` atomically: the file is either the complete
    // new data or left as it was. Throws FileManagerPDFError.
    static void writeAtomically(const QUrl &url, const QByteArray &data);

    // What is at a path, the entry itself: a link is a link, wherever it leads (or if it
    // leads nowhere).
    enum class Entry { none, file, link, other };
    static Entry entryAt(const QString &path);
    // Writes `data` as a regular file under the file name of `path`, in its folder, and
    // nowhere else: a new file beside it (opened without following links, never an
    // existing one), synced, then moved onto the name. Without `replace` the name must be
    // free; with it, a regular file or a link there is replaced (the link itself, never
    // what it leads to). A folder, a pipe, a device or a socket at the name is never
    // replaced. Throws FileManagerPDFError; nothing is left behind on failure.
    static void writeNewFile(const QString &path, const QByteArray &data, bool replace);

private:
    QString m_dataLocation;
};
