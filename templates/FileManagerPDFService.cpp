/*
 * Places each document's PDFs under Documents/invoice or Documents/estimate in the data folder,
 * and writes file contents. makePDFURL names a new file from the kind, the document id and a
 * random UUID. isPDFFileName and ownedPDFPath accept only such names, on regular non-link files
 * directly inside the kind's folder. resolvePDFURL uses that check to accept a stored location, or
 * the same name in the current folder. writeAtomically relies on QSaveFile, while writeNewFile
 * works through POSIX calls relative to an open folder descriptor. Failures are thrown as
 * FileManagerPDFError.
 */
#include "FileManagerPDFService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// m_what is built from m_description, which works only because m_description is declared first;
// what() returns its UTF-8 bytes for the error's lifetime.
FileManagerPDFError::FileManagerPDFError(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8())
{}

FileManagerPDFService::FileManagerPDFService(QString dataLocation)
    : m_dataLocation(std::move(dataLocation))
{}

QString FileManagerPDFService::dataPath() const
{
    // A location given at construction wins; the standard one may itself come back empty.
    if (!m_dataLocation.isEmpty())
        return m_dataLocation;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString FileManagerPDFService::documentsPath() const
{
    const QString base = dataPath();
    // Returns empty rather than a bare relative "Documents", which would resolve against the
    // working directory.
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Documents"));
}

QString FileManagerPDFService::kindName(bool isEstimate)
{
    return isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice");
}

// Only upper-case hex matches, so lower-case UUID text is rejected; uuidText upper-cases to agree
// with this.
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
    // A scheme-less URL is taken as a plain path; any other scheme, such as http, yields empty,
    // and callers reject it.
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
    // An existing entry must be a folder; a file at that name is an error, not something to write
    // beside.
    if (info.exists()) {
        if (!info.isDir())
            throw FileManagerPDFError(QCoreApplication::translate("FileManagerPDFService",
                                                                  "%1 exists and is not a folder.")
                                          .arg(QDir::toNativeSeparators(folder)));
        return QUrl::fromLocalFile(folder);
    }
    // mkpath also creates a missing Documents folder.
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
    // Names are keyed on the document id, so a null id throws here; isPDFFileName likewise refuses
    // a null id.
    if (id.isNull())
        throw FileManagerPDFError(QCoreApplication::translate(
            "FileManagerPDFService", "A PDF file is named for a document, and none was given."));
    // folderURL runs first, so the folder exists (or an error is thrown) before a name is made.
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
    // The prefix ends in '_', which ".pdf" lacks, so the suffix never overlaps it and the slice is
    // in range; what remains must be exactly one upper-case UUID, so "invoice_<ID>_.pdf" fails.
    return isUuidText(QStringView(fileName).sliced(start.size()).chopped(4));
}

std::optional<QUrl> FileManagerPDFService::resolvePDFURL(const std::optional<QUrl> &stored,
                                                         const QUuid &id, bool isEstimate) const
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // A stored location that passes the ownership check is returned unchanged.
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
        // Resolution never throws: a folder that cannot be found or created means no PDF.
        return std::nullopt;
    }
    const QUrl candidate = QUrl::fromLocalFile(QDir(folder).filePath(name));
    if (!ownedPDFPath(candidate, id, isEstimate).isEmpty())
        return candidate;
    return std::nullopt;
}

QString FileManagerPDFService::ownedPDFPath(const QUrl &url, const QUuid &id, bool isEstimate) const
{
    // Empty for locations with a foreign scheme, which are then never a document's PDF.
    const QString path = localPath(url);
    if (path.isEmpty())
        return {};
    const QFileInfo entry(path);
    // The name check comes before any file-system checks, so another document's file is rejected
    // on its name alone.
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
    // A file in a subfolder or in the other kind's folder gets a different canonical parent and
    // fails the comparison.
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || parent != folder)
        return {};
    // The result is built on the canonical folder, not on the path the URL gave.
    return folder + QLatin1Char('/') + entry.fileName();
}

void FileManagerPDFService::writeAtomically(const QUrl &url, const QByteArray &data)
{
    // Empty for any URL that is not a file URL.
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        throw FileManagerPDFError(
            QCoreApplication::translate("FileManagerPDFService",
                                        "The location %1 is not a local file.")
                .arg(url.toDisplayString()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileManagerPDFError(file.errorString());
    // The reason is read before cancelWriting, which abandons the temporary so the target keeps
    // its old content.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileManagerPDFError(reason);
    }
    // The target changes only when commit succeeds.
    if (!file.commit())
        throw FileManagerPDFError(file.errorString());
}

FileManagerPDFService::Entry FileManagerPDFService::entryAt(const QString &path)
{
    struct stat entry;
    // Nothing that can be looked at: a write there finds out why, and replaces nothing.
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return Entry::none;
    // lstat reports the entry itself, so a link to a regular file counts as link, not file.
    if (S_ISREG(entry.st_mode))
        return Entry::file;
    if (S_ISLNK(entry.st_mode))
        return Entry::link;
    // Folders, pipes, devices and sockets all fall here.
    return Entry::other;
}

namespace {

QString trFiles(const char *text)
{
    return QCoreApplication::translate("FileManagerPDFService", text);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed when it goes out of scope.
struct Descriptor
{
    // -1 means nothing is owned; the destructor closes only a real descriptor.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray &data)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    // write may take fewer bytes than asked, so the loop continues from where it stopped; an
    // interrupted call is retried.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

void FileManagerPDFService::writeNewFile(const QString &path, const QByteArray &data, bool replace)
{
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.fileName());
    // An empty name, as from a path ending in a separator, or "." or "..", would name the folder
    // itself or its parent.
    if (name.isEmpty() || name == "." || name == "..")
        throw FileManagerPDFError(trFiles("%1 is no file name.").arg(target.fileName()));
    Descriptor folder;
    // Every later call is relative to this descriptor, so all steps act in the one folder that was
    // opened.
    folder.fd = ::open(QFile::encodeName(target.absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0)
        throw FileManagerPDFError(systemReason(errno));

    // The new file, beside the name: created here and now, never an entry that was there.
    QByteArray temporary;
    Descriptor file;
    // O_EXCL fails with EEXIST on any existing entry, links included; a taken name is retried with
    // a new random one, for at most 18 attempts.
    for (int attempt = 0; file.fd < 0; ++attempt) {
        temporary =
            ".quorvel-copy-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        file.fd = ::openat(folder.fd, temporary.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd < 0 && (errno != EEXIST || attempt > 16))
            throw FileManagerPDFError(systemReason(errno));
    }
    // errno is evaluated as failed's argument before unlinkat runs, so the cleanup cannot
    // overwrite the reported reason.
    const auto failed = [&](int error) {
        ::unlinkat(folder.fd, temporary.constData(), 0);
        throw FileManagerPDFError(systemReason(error));
    };
    // The data is synced before any name points to it.
    if (!writeAll(file.fd, data) || ::fsync(file.fd) != 0)
        failed(errno);
    const int closed = ::close(file.fd);
    // Cleared before the check, so the Descriptor destructor does not close it a second time.
    file.fd = -1;
    if (closed != 0)
        failed(errno);

    if (replace) {
        // The entry itself, as it is now: a file or a link is replaced by the new file (a
        // rename replaces the link, not what it leads to); anything else stays.
        struct stat entry;
        // A missing name makes fstatat fail, and the rename then just creates it. This error is
        // not an errno value, so the temporary is removed here instead of through failed.
        if (::fstatat(folder.fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
            ::unlinkat(folder.fd, temporary.constData(), 0);
            throw FileManagerPDFError(
                trFiles("%1 is not a file.").arg(QDir::toNativeSeparators(path)));
        }
        if (::renameat(folder.fd, temporary.constData(), folder.fd, name.constData()) != 0)
            failed(errno);
    } else {
        // Only onto a free name, a dangling link's too: a rename that never replaces, or,
        // on a file system without one, a hard link (which never replaces either).
        int moved = ::renameat2(folder.fd, temporary.constData(), folder.fd, name.constData(),
                                RENAME_NOREPLACE);
        // EINVAL or ENOSYS means RENAME_NOREPLACE is unsupported here; linkat then fails with
        // EEXIST on a taken name. On success the temporary's name is removed, leaving the file
        // under the target name only.
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            moved = ::linkat(folder.fd, temporary.constData(), folder.fd, name.constData(), 0);
            if (moved == 0)
                ::unlinkat(folder.fd, temporary.constData(), 0);
        }
        if (moved != 0) {
            // Saved before unlinkat can change errno.
            const int error = errno;
            ::unlinkat(folder.fd, temporary.constData(), 0);
            if (error == EEXIST)
                throw FileManagerPDFError(
                    trFiles("%1 already exists.").arg(QDir::toNativeSeparators(path)));
            throw FileManagerPDFError(systemReason(error));
        }
    }
    ::fsync(folder.fd);
}
