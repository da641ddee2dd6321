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

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool entryStat(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// Whether the entry at `path` is, itself, the regular file seen before.
bool isSameFile(const QString &path, dev_t device, ino_t inode)
{
    struct stat status;
    return entryStat(path, &status) && S_ISREG(status.st_mode) && status.st_dev == device &&
           status.st_ino == inode;
}

void report(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

OlderPDFNames::OlderPDFNames(InvoiceDataBaseService *lists, FileManagerPDFService files)
    : m_lists(lists), m_store(lists ? lists->dataBaseManager() : nullptr),
      m_files(std::move(files)), m_link([](const QString &from, const QString &to) {
          return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
                 0;
      })
{}

bool OlderPDFNames::isOlderPDFFileName(const QString &fileName, bool isEstimate)
{
    const QString start = FileManagerPDFService::kindName(isEstimate) + QLatin1Char('_');
    if (!fileName.startsWith(start) || !fileName.endsWith(QStringLiteral(".pdf")))
        return false;
    return FileManagerPDFService::isUuidText(QStringView(fileName).sliced(start.size()).chopped(4));
}

bool OlderPDFNames::start()
{
    if (!m_lists || !m_store || !m_store->isOpen() || m_store->isReadOnly())
        return false;
    const QString documents = m_files.documentsPath();
    if (documents.isEmpty())
        return false;
    bool anyFolder = false;
    for (const bool isEstimate : {false, true}) {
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
        m_documents = m_store->fetchInvoices();
    } catch (const StoreError &) {
        return false;
    }
    return true;
}

QString OlderPDFNames::documentFolder(const QString &real) const
{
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
    named.takeable = entryStat(named.entry, &status) && S_ISREG(status.st_mode) &&
                     documentFolder(named.real) == m_realFolder[isEstimate];
    named.device = status.st_dev;
    named.inode = status.st_ino;
    m_named.append(named);
}

void OlderPDFNames::choose()
{
    // Each file goes to the first stored of the documents naming it, if it may take it.
    QHash<QString, qsizetype> first;
    for (qsizetype i = 0; i < m_named.size(); ++i) {
        auto found = first.find(m_named.at(i).real);
        if (found == first.end())
            first.insert(m_named.at(i).real, i);
        else if (m_named.at(i).document->storeOrder() < m_named.at(*found).document->storeOrder())
            *found = i;
    }
    for (const qsizetype i : std::as_const(first)) {
        if (m_named.at(i).takeable)
            m_chosen.append(m_named.at(i));
    }
    std::sort(m_chosen.begin(), m_chosen.end(), [](const Named &a, const Named &b) {
        return a.document->storeOrder() < b.document->storeOrder();
    });
    m_named.clear();
    m_next = 0;
}

bool OlderPDFNames::copy(const Named &named, const QString &to) const
{
    const int descriptor =
        ::open(QFile::encodeName(named.entry).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    QFile from;
    if (!from.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != named.device || status.st_ino != named.inode)
        return false;
    const QByteArray data = from.readAll();
    if (data.size() != status.st_size)
        return false;
    struct stat existing;
    if (entryStat(to, &existing))
        return false;
    QSaveFile file(to);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void OlderPDFNames::adopt(const Named &named)
{
    InvoiceEntity *document = named.document;
    // Still as it was looked at: the same location stored, the same file there.
    if (document->isDeleted() || document->pdfFilePath() != named.stored ||
        !isSameFile(named.entry, named.device, named.inode))
        return;
    QUrl url;
    try {
        url = m_files.makePDFURL(document->id(), named.isEstimate);
    } catch (const FileManagerPDFError &) {
        return;
    }
    const QString to = url.toLocalFile();
    if (QFileInfo(QFileInfo(to).absolutePath()).canonicalFilePath() !=
        m_realFolder[named.isEstimate])
        return;
    const auto failed = [&](const QString &why) {
        report(QStringLiteral("Could not give the PDF file %1 its new name %2: %3")
                   .arg(named.entry, to, why));
    };

    bool made = m_link(named.entry, to);
    if (made && !isSameFile(to, named.device, named.inode)) {
        // Another file took the older name meanwhile: the new name goes again.
        QFile::remove(to);
        return;
    }
    if (!made)
        made = copy(named, to);
    if (!made) {
        failed(QStringLiteral("neither a second name nor a copy could be made"));
        return;
    }
    // What every reader will ask.
    if (m_files.ownedPDFPath(url, document->id(), named.isEstimate).isEmpty()) {
        QFile::remove(to);
        failed(QStringLiteral("the new name is not the document's"));
        return;
    }
    try {
        if (!m_lists)
            throw StoreError::invoiceNotFound();
        m_lists->updatePDFFilePath(document, url);
    } catch (const StoreError &error) {
        // The store still names the older file, which stays.
        QFile::remove(to);
        failed(error.localizedDescription());
        return;
    }
    ++m_adopted;
    // The store names the new one: the older name goes, if it is still the same file.
    if (isSameFile(named.entry, named.device, named.inode) &&
        ::unlink(QFile::encodeName(named.entry).constData()) != 0)
        report(QStringLiteral("Could not remove the older name %1 of the PDF file %2")
                   .arg(named.entry, to));
}

bool OlderPDFNames::step(int count)
{
    if (!m_store || !m_lists)
        m_phase = Phase::done;
    switch (m_phase) {
    case Phase::start:
        m_phase = start() ? Phase::looking : Phase::done;
        break;
    case Phase::looking: {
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
        if (m_next < m_chosen.size())
            adopt(m_chosen.at(m_next++));
        if (m_next == m_chosen.size()) {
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
    while (!step(4096)) {
    }
}

void OlderPDFNames::runBetweenEvents(QObject *context, InvoiceDataBaseService *lists,
                                     FileManagerPDFService files)
{
    auto names = std::make_shared<OlderPDFNames>(lists, std::move(files));
    auto *timer = new QTimer(context);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, names] {
        if (names->step(512)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
