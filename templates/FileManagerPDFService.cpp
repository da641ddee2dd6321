#include "FileManagerPDFService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

FileManagerPDFError::FileManagerPDFError(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8())
{}

FileManagerPDFService::FileManagerPDFService(QString dataLocation)
    : m_dataLocation(std::move(dataLocation))
{}

QString FileManagerPDFService::documentsPath() const
{
    QString base = m_dataLocation;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Documents"));
}

QString FileManagerPDFService::kindName(bool isEstimate)
{
    return isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice");
}

bool FileManagerPDFService::isUuidText(QStringView text)
{
    // \A and \z hold the whole text: "$" would also match before a final line break.
    static const QRegularExpression uuid(
        QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"));
    return uuid.match(text).hasMatch();
}

QString FileManagerPDFService::localPath(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty())
        return url.path();
    return {};
}

QUrl FileManagerPDFService::folderURL(bool isEstimate) const
{
    const QString documents = documentsPath();
    if (documents.isEmpty())
        throw FileManagerPDFError(QCoreApplication::translate(
            "FileManagerPDFService", "The application's data folder could not be found."));
    const QString folder = QDir(documents).filePath(kindName(isEstimate));
    const QFileInfo info(folder);
    if (info.exists()) {
        if (!info.isDir())
            throw FileManagerPDFError(QCoreApplication::translate("FileManagerPDFService",
                                                                  "%1 exists and is not a folder.")
                                          .arg(QDir::toNativeSeparators(folder)));
        return QUrl::fromLocalFile(folder);
    }
    if (!QDir().mkpath(folder))
        throw FileManagerPDFError(QCoreApplication::translate("FileManagerPDFService",
                                                              "The folder %1 could not be created.")
                                      .arg(QDir::toNativeSeparators(folder)));
    return QUrl::fromLocalFile(folder);
}

namespace {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QUrl FileManagerPDFService::makePDFURL(const QUuid &id, bool isEstimate) const
{
    if (id.isNull())
        throw FileManagerPDFError(QCoreApplication::translate(
            "FileManagerPDFService", "A PDF file is named for a document, and none was given."));
    const QString folder = folderURL(isEstimate).toLocalFile();
    const QString name =
        QStringLiteral("%1_%2_%3.pdf")
            .arg(kindName(isEstimate), uuidText(id), uuidText(QUuid::createUuid()));
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

bool FileManagerPDFService::isPDFFileName(const QString &fileName, const QUuid &id, bool isEstimate)
{
    if (id.isNull())
        return false;
    const QString start = kindName(isEstimate) + QLatin1Char('_') + uuidText(id) + QLatin1Char('_');
    if (!fileName.startsWith(start) || !fileName.endsWith(QStringLiteral(".pdf")))
        return false;
    return isUuidText(QStringView(fileName).sliced(start.size()).chopped(4));
}

std::optional<QUrl> FileManagerPDFService::resolvePDFURL(const std::optional<QUrl> &stored,
                                                         const QUuid &id, bool isEstimate) const
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    if (!ownedPDFPath(*stored, id, isEstimate).isEmpty())
        return stored;
    // Only a name of the document's own is looked up again: never another document's file,
    // and nothing that could lead out of the folder.
    const QString name = QFileInfo(stored->path()).fileName();
    if (!isPDFFileName(name, id, isEstimate))
        return std::nullopt;
    QString folder;
    try {
        folder = folderURL(isEstimate).toLocalFile();
    } catch (const FileManagerPDFError &) {
        return std::nullopt;
    }
    const QUrl candidate = QUrl::fromLocalFile(QDir(folder).filePath(name));
    if (!ownedPDFPath(candidate, id, isEstimate).isEmpty())
        return candidate;
    return std::nullopt;
}

QString FileManagerPDFService::ownedPDFPath(const QUrl &url, const QUuid &id, bool isEstimate) const
{
    const QString path = localPath(url);
    if (path.isEmpty())
        return {};
    const QFileInfo entry(path);
    if (!isPDFFileName(entry.fileName(), id, isEstimate))
        return {};
    // The entry itself: a link is no document's PDF, wherever it leads; nor is a folder, a
    // pipe or a device.
    if (entry.isSymLink() || !entry.isFile())
        return {};
    const QString documents = documentsPath();
    if (documents.isEmpty())
        return {};
    // Right inside the kind's folder, compared by real locations (the data folder may lie
    // under a link of its own).
    const QString folder =
        QFileInfo(QDir(documents).filePath(kindName(isEstimate))).canonicalFilePath();
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || parent != folder)
        return {};
    return folder + QLatin1Char('/') + entry.fileName();
}

void FileManagerPDFService::writeAtomically(const QUrl &url, const QByteArray &data)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        throw FileManagerPDFError(
            QCoreApplication::translate("FileManagerPDFService",
                                        "The location %1 is not a local file.")
                .arg(url.toDisplayString()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileManagerPDFError(file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileManagerPDFError(reason);
    }
    if (!file.commit())
        throw FileManagerPDFError(file.errorString());
}
