#include "FileManagerPDFService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

QUrl FileManagerPDFService::folderURL(bool isEstimate) const
{
    const QString documents = documentsPath();
    if (documents.isEmpty())
        throw FileManagerPDFError(QCoreApplication::translate(
            "FileManagerPDFService", "The application's data folder could not be found."));
    const QString folder = QDir(documents).filePath(isEstimate ? QStringLiteral("estimate")
                                                               : QStringLiteral("invoice"));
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

QUrl FileManagerPDFService::makePDFURL(bool isEstimate) const
{
    const QString folder = folderURL(isEstimate).toLocalFile();
    const QString name =
        QStringLiteral("%1_%2.pdf")
            .arg(isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice"),
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

std::optional<QUrl> FileManagerPDFService::resolvePDFURL(const std::optional<QUrl> &stored,
                                                         bool isEstimate) const
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    if (!ownedPDFPath(*stored).isEmpty())
        return stored;
    const QString name = QFileInfo(stored->path()).fileName();
    // Only a plain file name is looked up again: nothing that could lead out of the folder.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return std::nullopt;
    QString folder;
    try {
        folder = folderURL(isEstimate).toLocalFile();
    } catch (const FileManagerPDFError &) {
        return std::nullopt;
    }
    const QUrl candidate = QUrl::fromLocalFile(QDir(folder).filePath(name));
    if (!ownedPDFPath(candidate).isEmpty())
        return candidate;
    return std::nullopt;
}

QString FileManagerPDFService::ownedPDFPath(const QUrl &url) const
{
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = url.path();
    if (path.isEmpty())
        return {};
    // The real location, every link on the way followed; empty when nothing is there.
    const QString real = QFileInfo(path).canonicalFilePath();
    // A regular file only: a folder, a pipe or a device is no document.
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return {};
    const QString documents = documentsPath();
    if (documents.isEmpty())
        return {};
    for (const QString &kind : {QStringLiteral("invoice"), QStringLiteral("estimate")}) {
        const QString folder = QFileInfo(QDir(documents).filePath(kind)).canonicalFilePath();
        if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/')))
            return real;
    }
    return {};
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
