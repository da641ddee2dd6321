/*
 * Moves PDF files still stored under an older name (the kind's name, an underscore, UUID text and
 * .pdf) to the name the file service now makes, and points the store at the new name. The work
 * runs in steps through four phases: start checks the store and folders and fetches the documents,
 * look records each document naming such a file, choose picks one document per file, and adopt
 * gives each chosen file its new name. The new name is a hard link when link succeeds, otherwise a
 * copy written a few pieces per step. The store is updated before the older name is removed, so a
 * stop in between leaves both names, and a later run finds the left name and finishes with it.
 */
#include "OlderPDFNames.h"

#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link is described itself rather than its target; false when the entry
// is missing or cannot be read.
bool entryStat(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// Whether the entry at `path` is, itself, the regular file seen before.
bool isSameFile(const QString &path, dev_t device, ino_t inode)
{
    struct stat status;
    // Because lstat does not follow links, a symbolic link now at the path fails this check, as
    // does a different file put there.
    return entryStat(path, &status) && S_ISREG(status.st_mode) && status.st_dev == device &&
           status.st_ino == inode;
}

void report(const QString &text)
{
    // Flushed so each report appears at once even when stdout is a pipe or a file.
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

void reportFailure(const QString &from, const QString &to, const QString &why)
{
    report(QStringLiteral("Could not give the PDF file %1 its new name %2: %3").arg(from, to, why));
}

// Both the comparison and the copy move data in pieces of this size, so one slice of continueCopy
// moves at most 4 MiB.
constexpr qint64 copyPieceBytes = 1024 * 1024;
// Pieces copied per slice: a slice stays short on a slow disk too.
constexpr int copyPiecesPerStep = 4;
// A UUID written without braces: 32 hex digits and four hyphens; leftNames cuts this much text
// after the kind's prefix.
constexpr qsizetype uuidLength = 36;

// Whether the files at `a` and `b` both hold the same `size` bytes, read a piece at a time.
bool sameBytes(const QString &a, const QString &b, qint64 size)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Both buffers are made once per call and reused for every piece.
    QByteArray x(copyPieceBytes, Qt::Uninitialized);
    QByteArray y(copyPieceBytes, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 piece = std::min(left, copyPieceBytes);
        if (first.read(x.data(), piece) != piece || second.read(y.data(), piece) != piece ||
            std::memcmp(x.constData(), y.constData(), size_t(piece)) != 0)
            return false;
        left -= piece;
    }
    // After `size` bytes, one more read of each file must return nothing, so a file longer than
    // `size` does not count as the same.
    char more = 0;
    return first.read(&more, 1) == 0 && second.read(&more, 1) == 0;
}

} // namespace

// Holds one copy that spans several steps: `from` reads the older file through the descriptor
// checked by fstat, `to` writes a temporary file that takes the new name only on commit, and
// `left` counts the bytes still to copy.
struct OlderPDFNames::Copy
{
    Named named;
    QUrl url;
    QFile from;
    QSaveFile to;
    qint64 left = 0;
};

// With no lists m_store is null and the first step ends the run. m_link returns true only when
// POSIX link succeeds; link never replaces an existing entry, so it fails when the new name is
// taken.
OlderPDFNames::OlderPDFNames(InvoiceDataBaseService *lists, FileManagerPDFService files)
    : m_lists(lists), m_store(lists ? lists->dataBaseManager() : nullptr),
      m_files(std::move(files)), m_link([](const QString &from, const QString &to) {
          return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
                 0;
      })
{}

OlderPDFNames::~OlderPDFNames() = default;

bool OlderPDFNames::isOlderPDFFileName(const QString &fileName, bool isEstimate)
{
    const QString start = FileManagerPDFService::kindName(isEstimate) + QLatin1Char('_');
    if (!fileName.startsWith(start) || !fileName.endsWith(QStringLiteral(".pdf")))
        return false;
    // Cuts the prefix and the four characters of ".pdf", so only the middle text is checked as a
    // UUID; both ends are compared case-sensitively.
    return FileManagerPDFService::isUuidText(QStringView(fileName).sliced(start.size()).chopped(4));
}

bool OlderPDFNames::start()
{
    // The store must be writable, since every adopted file changes the stored location.
    if (!m_lists || !m_store || !m_store->isOpen() || m_store->isReadOnly())
        return false;
    const QString documents = m_files.documentsPath();
    if (documents.isEmpty())
        return false;
    bool anyFolder = false;
    for (const bool isEstimate : {false, true}) {
        // Indexed by isEstimate: slot 0 for invoices, slot 1 for estimates.
        m_folder[isEstimate] =
            QDir(documents).filePath(FileManagerPDFService::kindName(isEstimate));
        // Looked at, never made: no folder, no older file.
        const QFileInfo folder(m_folder[isEstimate]);
        if (folder.isDir())
            m_realFolder[isEstimate] = folder.canonicalFilePath();
        anyFolder = anyFolder || !m_realFolder[isEstimate].isEmpty();
    }
    if (!anyFolder)
        return false;
    try {
        // A fetch failure ends the run before any file is touched.
        m_documents = m_store->fetchInvoices();
    } catch (const StoreError &) {
        return false;
    }
    return true;
}

QString OlderPDFNames::documentFolder(const QString &real) const
{
    // Everything before the last slash; for "/d/Kind/x.pdf" that is "/d/Kind". Only files lying
    // directly in a kind's folder match, not those in its subfolders.
    const QString parent = real.left(real.lastIndexOf(QLatin1Char('/')));
    for (const QString &folder : m_realFolder) {
        if (!folder.isEmpty() && parent == folder)
            return folder;
    }
    return {};
}

void OlderPDFNames::look(InvoiceEntity *document)
{
    if (document->isDeleted())
        return;
    const std::optional<QUrl> stored = document->pdfFilePath();
    if (!stored)
        return;
    const bool isEstimate = !document->isInvoice();
    const QString path = FileManagerPDFService::localPath(*stored);
    const QString name = QFileInfo(path).fileName();
    if (!isOlderPDFFileName(name, isEstimate))
        return;

    Named named;
    named.document = document;
    named.stored = *stored;
    named.isEstimate = isEstimate;
    // As the readers found these files: the stored file when it lies in a documents folder,
    // otherwise the file of the same name in the kind's folder (a moved data folder).
    named.entry = path;
    // Empty when the path leads to nothing, which sends the document to the fallback below.
    named.real = QFileInfo(path).canonicalFilePath();
    if (named.real.isEmpty() || documentFolder(named.real).isEmpty()) {
        if (m_realFolder[isEstimate].isEmpty())
            return;
        named.entry = m_folder[isEstimate] + QLatin1Char('/') + name;
        named.real = QFileInfo(named.entry).canonicalFilePath();
        if (named.real.isEmpty() || documentFolder(named.real).isEmpty())
            return;
    }
    struct stat status
    {};
    // Only a regular file, not a link, lying in its own kind's folder may be moved. An untaken
    // file is still recorded, because choose must know whether it is the first document's file.
    named.takeable = entryStat(named.entry, &status) && S_ISREG(status.st_mode) &&
                     documentFolder(named.real) == m_realFolder[isEstimate];
    // On a failed lstat these stay zero; the entry is then not takeable and is dropped in choose.
    named.device = status.st_dev;
    named.inode = status.st_ino;
    named.size = status.st_size;
    m_named.append(named);
}

void OlderPDFNames::choose()
{
    // Each file goes to the first stored of the documents naming it, if it may take it.
    QHash<QString, qsizetype> first;
    // Keyed by the real path, so stored paths that resolve to one file share an entry; the
    // document with the lowest store order wins it.
    for (qsizetype i = 0; i < m_named.size(); ++i) {
        auto found = first.find(m_named.at(i).real);
        if (found == first.end())
            first.insert(m_named.at(i).real, i);
        else if (m_named.at(i).document->storeOrder() < m_named.at(*found).document->storeOrder())
            *found = i;
    }
    // Hash order is arbitrary, hence the sort by store order afterwards.
    for (const qsizetype i : std::as_const(first)) {
        if (m_named.at(i).takeable)
            m_chosen.append(m_named.at(i));
    }
    std::sort(m_chosen.begin(), m_chosen.end(), [](const Named &a, const Named &b) {
        return a.document->storeOrder() < b.document->storeOrder();
    });
    // m_next now counts through m_chosen.
    m_named.clear();
    m_next = 0;
}

QList<OlderPDFNames::Left> OlderPDFNames::leftNames(const Named &named)
{
    const bool isEstimate = named.isEstimate;
    // Each kind's folder is listed once, on the first adoption of that kind, so new names made
    // later in the run are not in this list.
    if (!m_listed[isEstimate]) {
        m_listed[isEstimate] = true;
        const QString start = FileManagerPDFService::kindName(isEstimate) + QLatin1Char('_');
        const QStringList names =
            QDir(m_realFolder[isEstimate])
                .entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            // The 36 characters after the prefix; isPDFFileName then checks the whole name against
            // the UUID read from them.
            const QString id = name.mid(start.size(), uuidLength);
            if (name.startsWith(start) &&
                FileManagerPDFService::isPDFFileName(name, QUuid::fromString(id), isEstimate))
                m_newNames[isEstimate][id].append(name);
        }
    }
    QList<Left> same;
    QList<Left> copies;
    // Looked up as upper-case text without braces, the form the key must have to match the text
    // cut from a name.
    const QString id = named.document->id().toString(QUuid::WithoutBraces).toUpper();
    for (const QString &name : m_newNames[isEstimate].value(id)) {
        const QString path = m_folder[isEstimate] + QLatin1Char('/') + name;
        struct stat status;
        // lstat skips links and anything that is not a regular file.
        if (!entryStat(path, &status) || !S_ISREG(status.st_mode))
            continue;
        const Left left{path, status.st_dev, status.st_ino};
        // The same inode means a hard link left by an earlier run; otherwise a file of equal size
        // and equal bytes is a copy left by one.
        if (status.st_dev == named.device && status.st_ino == named.inode)
            same.append(left);
        else if (status.st_size == named.size && named.size <= maxCopyBytes &&
                 sameBytes(named.entry, path, named.size))
            copies.append(left);
    }
    // Links come first, so the name kept is a link when one exists; the rest are removed in finish
    // as extras.
    return same + copies;
}

void OlderPDFNames::adopt(const Named &named)
{
    InvoiceEntity *document = named.document;
    // Still as it was looked at: the same location stored, the same file there.
    if (document->isDeleted() || document->pdfFilePath() != named.stored ||
        !isSameFile(named.entry, named.device, named.inode))
        return;
    // A run that stopped between the new name and the store's update is finished with the
    // name it left.
    QList<Left> left = leftNames(named);
    if (!left.isEmpty()) {
        const Left kept = left.takeFirst();
        // made is false, so if finish fails the left name is not removed.
        finish(named, QUrl::fromLocalFile(kept.path), false, left);
        return;
    }
    QUrl url;
    try {
        // When no new name can be made the document keeps its older file.
        url = m_files.makePDFURL(document->id(), named.isEstimate);
    } catch (const FileManagerPDFError &) {
        return;
    }
    const QString to = url.toLocalFile();
    // The new name must land in the kind's real folder, the folder the older file was checked to
    // lie in.
    if (QFileInfo(QFileInfo(to).absolutePath()).canonicalFilePath() !=
        m_realFolder[named.isEstimate])
        return;
    // A hard link gives the same inode a second name without copying any bytes.
    if (m_link(named.entry, to)) {
        if (!isSameFile(to, named.device, named.inode)) {
            // Another file took the older name meanwhile: the new name goes again.
            QFile::remove(to);
            return;
        }
        finish(named, url, true, {});
        return;
    }
    // Any failure of link falls back to a copy.
    beginCopy(named, url);
}

void OlderPDFNames::beginCopy(const Named &named, const QUrl &url)
{
    const QString to = url.toLocalFile();
    if (named.size > maxCopyBytes) {
        reportFailure(named.entry, to,
                      QStringLiteral("no second name could be made, and at %1 bytes the file "
                                     "is larger than any PDF the program writes, so it is not "
                                     "copied")
                          .arg(named.size));
        return;
    }
    // O_NOFOLLOW makes the open fail if the entry has become a symbolic link; the fstat below
    // checks that the opened file is the one seen.
    const int descriptor =
        ::open(QFile::encodeName(named.entry).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        reportFailure(named.entry, to, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    auto copy = std::make_unique<Copy>();
    copy->named = named;
    copy->url = url;
    // After a successful open, `from` owns the descriptor and closes it when `copy` is dropped on
    // any return below.
    if (!copy->from.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        reportFailure(named.entry, to, copy->from.errorString());
        return;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != named.device || status.st_ino != named.inode ||
        status.st_size != named.size) {
        reportFailure(named.entry, to, QStringLiteral("the file changed"));
        return;
    }
    struct stat existing;
    // Checked first because QSaveFile would replace an existing file on commit.
    if (entryStat(to, &existing)) {
        reportFailure(named.entry, to, QStringLiteral("the new name is taken"));
        return;
    }
    copy->to.setFileName(to);
    // Writes go to a temporary file; the new name appears only when commit succeeds.
    if (!copy->to.open(QIODevice::WriteOnly)) {
        reportFailure(named.entry, to, copy->to.errorString());
        return;
    }
    copy->left = status.st_size;
    // While m_copy is set, step continues this copy instead of adopting the next file.
    m_copy = std::move(copy);
}

void OlderPDFNames::continueCopy()
{
    Copy &copy = *m_copy;
    QString why;
    // At most four pieces per slice, stopping at the first error.
    for (int i = 0; i < copyPiecesPerStep && copy.left > 0 && why.isEmpty(); ++i) {
        const qint64 size = std::min(copy.left, copyPieceBytes);
        m_piece.resize(size);
        if (copy.from.read(m_piece.data(), size) != size)
            why = QStringLiteral("the file changed while it was copied");
        else if (copy.to.write(m_piece.constData(), size) != size)
            why = copy.to.errorString();
        else
            copy.left -= size;
    }
    if (why.isEmpty() && copy.left > 0)
        return; // more at the next slice
    const QString to = copy.url.toLocalFile();
    if (why.isEmpty()) {
        char more = 0;
        struct stat existing;
        // The older file must end exactly here and still be the same file at its name; the new
        // name is checked again just before commit.
        if (copy.from.read(&more, 1) != 0 ||
            !isSameFile(copy.named.entry, copy.named.device, copy.named.inode))
            why = QStringLiteral("the file changed while it was copied");
        else if (entryStat(to, &existing))
            why = QStringLiteral("the new name is taken");
        else if (!copy.to.commit())
            why = copy.to.errorString();
    }
    // Moving out ends the copy whatever the outcome; `done` closes both files when it goes out of
    // scope.
    const std::unique_ptr<Copy> done = std::move(m_copy);
    if (!why.isEmpty()) {
        // Nothing of the copy stays.
        done->to.cancelWriting();
        reportFailure(done->named.entry, to, why);
        return;
    }
    finish(done->named, done->url, true, {});
}

void OlderPDFNames::finish(const Named &named, const QUrl &url, bool made, const QList<Left> &extra)
{
    InvoiceEntity *document = named.document;
    const QString to = url.toLocalFile();
    // A copy takes several slices, during which the document may have changed.
    if (document->isDeleted() || document->pdfFilePath() != named.stored) {
        if (made)
            QFile::remove(to);
        return;
    }
    // What every reader will ask.
    if (m_files.ownedPDFPath(url, document->id(), named.isEstimate).isEmpty()) {
        if (made)
            QFile::remove(to);
        reportFailure(named.entry, to, QStringLiteral("the new name is not the document's"));
        return;
    }
    try {
        if (!m_lists)
            throw StoreError::invoiceNotFound();
        m_lists->updatePDFFilePath(document, url);
    } catch (const StoreError &error) {
        // The store still names the older file, which stays.
        if (made)
            QFile::remove(to);
        reportFailure(named.entry, to, error.localizedDescription());
        return;
    }
    // Counts documents whose stored location now names the new file.
    ++m_adopted;
    // The store names the new one: the older name goes, if it is still the same file, and
    // so do further names an earlier stop left, each if it is still what was seen.
    if (isSameFile(named.entry, named.device, named.inode) &&
        ::unlink(QFile::encodeName(named.entry).constData()) != 0)
        report(QStringLiteral("Could not remove the older name %1 of the PDF file %2")
                   .arg(named.entry, to));
    for (const Left &name : extra) {
        if (isSameFile(name.path, name.device, name.inode) &&
            ::unlink(QFile::encodeName(name.path).constData()) != 0)
            report(QStringLiteral("Could not remove the extra name %1 of the PDF file %2")
                       .arg(name.path, to));
    }
}

bool OlderPDFNames::step(int count)
{
    // Without a store or lists every step reports done.
    if (!m_store || !m_lists)
        m_phase = Phase::done;
    switch (m_phase) {
    case Phase::start:
        m_phase = start() ? Phase::looking : Phase::done;
        break;
    case Phase::looking: {
        // Looks at `count` documents per step, at least one; with 1200 documents and count 512,
        // the steps take 512, 512 and 176, and the last one also runs choose.
        const qsizetype end = std::min(m_documents.size(), m_next + std::max(count, 1));
        for (; m_next < end; ++m_next)
            look(m_documents.at(m_next));
        if (m_next == m_documents.size()) {
            m_documents.clear();
            choose();
            m_phase = Phase::adopting;
        }
        break;
    }
    case Phase::adopting:
        // One adoption or one copy slice per step, whatever `count` is.
        if (m_copy)
            continueCopy();
        else if (m_next < m_chosen.size())
            adopt(m_chosen.at(m_next++));
        if (!m_copy && m_next == m_chosen.size()) {
            m_chosen.clear();
            m_phase = Phase::done;
        }
        break;
    case Phase::done:
        break;
    }
    return m_phase == Phase::done;
}

void OlderPDFNames::run()
{
    // Blocks until every phase is done.
    while (!step(4096)) {
    }
}

void OlderPDFNames::runBetweenEvents(QObject *context, InvoiceDataBaseService *lists,
                                     FileManagerPDFService files)
{
    // Shared with the timer's slot, so the object lives as long as the timer's connection.
    auto names = std::make_shared<OlderPDFNames>(lists, std::move(files));
    // Parented to context, so deleting context deletes the timer and stops the work.
    auto *timer = new QTimer(context);
    // A zero interval runs one step each time the event loop has handled its pending events.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, names] {
        if (names->step(512)) {
            timer->stop();
            // deleteLater, because the timer is still inside its own timeout; deleting it also
            // releases the lambda's hold on `names`.
            timer->deleteLater();
        }
    });
    timer->start();
}
