#include "StoreLogs.h"

#include "StoreConnection.h"
#include "StoreError.h"
#include "StoreKeeping.h"
#include "StoreSchema.h"
#include "StoreUse.h"
#include "StoreVfs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace StoreInternals {

namespace {

const QString journalSuffix = QStringLiteral("-journal");
const QString logSuffix = QStringLiteral("-wal");
const QString logIndexSuffix = QStringLiteral("-shm");
// How long a start asks again for SQLite's lock that another connection holds.
constexpr int lockPatienceMs = 500;

qint64 sizeOf(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() ? file.size() : 0;
}

// A check the copy or the file failed: why, for the line the owner reads.
struct Failed
{
    QString why;
};

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

// A connection through the VFS of the file that `vfs` confines SQLite to.
Connection openAt(StoreVfs &vfs, bool alone)
{
    if (!vfs.name())
        throw Failed{QStringLiteral("SQLite could not be confined to the file %1")
                         .arg(QDir::toNativeSeparators(vfs.file()))};
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(
        vfs.uri(alone).constData(), &db,
        (alone ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI, nullptr);
    Connection connection(db, sqlite3_close);
    if (opened != SQLITE_OK)
        throw Failed{QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(opened))};
    secureConnection(db);
    return connection;
}

// The file alone: SQLite reads neither journal nor log beside it, and makes no file.
Connection openAlone(const QString &path)
{
    return openAt(StoreVfs::of(path), true);
}

Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw Failed{QString::fromUtf8(sqlite3_errmsg(db))};
    return Statement(statement, sqlite3_finalize);
}

// The first column of each row, as text.
QStringList rowsOf(sqlite3 *db, const char *sql, int limit)
{
    const Statement statement = prepare(db, sql);
    QStringList rows;
    int status = SQLITE_ROW;
    while (rows.size() < limit && (status = sqlite3_step(statement.get())) == SQLITE_ROW)
        rows << QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)));
    if (status != SQLITE_ROW && status != SQLITE_DONE)
        throw Failed{QString::fromUtf8(sqlite3_errmsg(db))};
    return rows;
}

qint64 integerOf(sqlite3 *db, const char *sql, qint64 otherwise)
{
    const Statement statement = prepare(db, sql);
    const int status = sqlite3_step(statement.get());
    if (status == SQLITE_ROW)
        return sqlite3_column_int64(statement.get(), 0);
    if (status != SQLITE_DONE)
        throw Failed{QString::fromUtf8(sqlite3_errmsg(db))};
    return otherwise;
}

bool hasTable(sqlite3 *db, const char *name)
{
    const Statement statement =
        prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(statement.get()) == SQLITE_ROW &&
           sqlite3_column_int(statement.get(), 0) > 0;
}

// The store's identity and write counter as a connection reads them.
struct Identity
{
    QByteArray id;
    qint64 writes = -1;
    qint64 page = 0; // the page that holds them
    bool hasTables = false;
};

Identity identityAt(sqlite3 *db)
{
    Identity identity;
    identity.hasTables = integerOf(db,
                                   "SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                                   " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                   0) > 0;
    if (!hasTable(db, "store_identity"))
        return identity;
    identity.page = integerOf(db,
                              "SELECT rootpage FROM sqlite_master"
                              " WHERE type = 'table' AND name = 'store_identity'",
                              0);
    const Statement statement = prepare(db, "SELECT id, writes FROM store_identity WHERE pk = 1");
    if (sqlite3_step(statement.get()) == SQLITE_ROW) {
        identity.id = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement.get(), 0)),
                                 sqlite3_column_bytes(statement.get(), 0));
        identity.writes = sqlite3_column_int64(statement.get(), 1);
    }
    return identity;
}

// Whether a line of SQLite's integrity check is about the file's make-up (its pages, its
// trees, an index against its table) rather than a value that breaks its column's rule (a
// NULL where none may be, a CHECK not met, a value of another type in a strict table): a
// plain open reads such a value as it is, and so the check after a crash takes it.
bool aboutMakeUp(const QString &line)
{
    return !line.startsWith(u"NULL value in ") && !line.startsWith(u"CHECK constraint failed") &&
           !line.startsWith(u"non-");
}

// The whole check: the schema is the program's, the identity that of the file (when the
// file holds one), and SQLite finds nothing wrong with how the file is made. It holds the
// copy to what a plain open holds any store to (requireOwnStore()), and to the file's make-up
// besides, which a plain open finds as it reads: so a store whose plain open passes passes
// it too, for the same content. Links to records a store does not hold, and values against
// their columns' rules, a plain open reads as they are (a document without its client).
void checkWhole(sqlite3 *db, const OnDisk &onDisk)
{
    try {
        requireOwnStore(db, onDisk);
    } catch (const StoreError &error) {
        throw Failed{error.localizedDescription()};
    }
    QStringList damage = rowsOf(db, "PRAGMA integrity_check(10000)", 10000);
    damage.removeIf([](const QString &line) { return line == u"ok" || !aboutMakeUp(line); });
    if (!damage.isEmpty())
        throw Failed{
            QStringLiteral("SQLite finds it damaged (%1)").arg(damage.mid(0, 3).join(u"; "))};
}

// What the store's own file says alone, looked at before anything is applied.
class Alone
{
public:
    explicit Alone(QString path) : m_path(std::move(path))
    {
        onDisk.version = versionOnDisk(m_path);
        try {
            const Connection db = openAlone(m_path);
            identity = identityAt(db.get());
        } catch (const Failed &) {
            // A file that cannot be read alone holds no identity to compare.
        } catch (const StoreError &) {
        }
        onDisk.identity = identity.id;
    }

    // Why the file alone does not pass the whole check, or empty when it does: looked at
    // once, when asked (a copy that passes needs no look at the file alone).
    const QString &failure() const
    {
        if (!m_checked) {
            m_checked = true;
            try {
                const Connection db = openAlone(m_path);
                checkWhole(db.get(), onDisk);
            } catch (const Failed &failed) {
                m_failure = failed.why;
            } catch (const StoreError &error) {
                m_failure = error.localizedDescription();
            }
        }
        return m_failure;
    }

    OnDisk onDisk;
    Identity identity;

private:
    QString m_path;
    mutable bool m_checked = false;
    mutable QString m_failure;
};

// A write-ahead log read by its documented format: a 32-byte header (magic, format,
// page size, checkpoint sequence, two salts, a checksum), then frames of a 24-byte header
// (page number, the database size for a commit's last frame, the salts, a checksum) and one
// page. A frame counts while its salts are the header's and its checksum, carried over
// from the frame before, holds; a transaction counts once its commit frame does.
class LogFrames
{
public:
    struct Frame
    {
        quint32 page = 0;
        qint64 offset = 0; // of its page in the log
        int commit = 0;    // the transaction it belongs to, from 1
    };

    explicit LogFrames(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        const QByteArray header = m_file.read(32);
        if (header.size() < 32)
            return;
        const auto *h = reinterpret_cast<const uchar *>(header.constData());
        const quint32 magic = qFromBigEndian<quint32>(h);
        if ((magic & 0xFFFFFFFE) != 0x377f0682)
            return;
        m_bigEndian = (magic & 1) != 0;
        pageSize = qFromBigEndian<quint32>(h + 8);
        if (pageSize == 1)
            pageSize = 65536;
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
            return;
        quint32 s0 = 0, s1 = 0;
        sum(h, 24, s0, s1);
        if (s0 != qFromBigEndian<quint32>(h + 24) || s1 != qFromBigEndian<quint32>(h + 28))
            return;
        const quint32 salt1 = qFromBigEndian<quint32>(h + 16);
        const quint32 salt2 = qFromBigEndian<quint32>(h + 20);
        std::vector<Frame> pending;
        QByteArray frame(24 + qsizetype(pageSize), Qt::Uninitialized);
        for (qint64 at = 32;; at += frame.size()) {
            if (m_file.read(frame.data(), frame.size()) != frame.size())
                break;
            const auto *f = reinterpret_cast<const uchar *>(frame.constData());
            if (qFromBigEndian<quint32>(f + 8) != salt1 || qFromBigEndian<quint32>(f + 12) != salt2)
                break;
            sum(f, 8, s0, s1);
            sum(f + 24, qsizetype(pageSize), s0, s1);
            if (s0 != qFromBigEndian<quint32>(f + 16) || s1 != qFromBigEndian<quint32>(f + 20))
                break;
            const quint32 page = qFromBigEndian<quint32>(f);
            if (page == 0)
                break;
            pending.push_back({page, at + 24, commits + 1});
            if (qFromBigEndian<quint32>(f + 4) != 0) {
                ++commits;
                frames.insert(frames.end(), pending.begin(), pending.end());
                pending.clear();
            }
        }
    }

    // The page as the log holds it after transaction `commit`, or empty when no transaction
    // up to that one wrote it.
    QByteArray pageAfter(quint32 page, int commit)
    {
        const Frame *last = nullptr;
        for (const Frame &frame : frames) {
            if (frame.commit > commit)
                break;
            if (frame.page == page)
                last = &frame;
        }
        return last ? readAt(last->offset) : QByteArray();
    }

    // The pages below `below` that transactions up to `commit` wrote, each at its last
    // version by then.
    std::unordered_map<quint32, qint64> pagesBelow(quint32 below, int commit) const
    {
        std::unordered_map<quint32, qint64> pages;
        for (const Frame &frame : frames) {
            if (frame.commit > commit)
                break;
            if (frame.page < below)
                pages[frame.page] = frame.offset;
        }
        return pages;
    }

    QByteArray readAt(qint64 offset)
    {
        if (!m_file.seek(offset))
            return QByteArray();
        return m_file.read(pageSize);
    }

    // The bytes SQLite reads of the log: its header and its committed transactions' frames
    // (nothing when it holds none: SQLite then reads none of it).
    qint64 appliedBytes() const { return frames.empty() ? 0 : frames.back().offset + pageSize; }
    // The bytes of the log up to the end of transaction `commit`.
    qint64 bytesThrough(int commit) const
    {
        qint64 end = 0;
        for (const Frame &frame : frames) {
            if (frame.commit > commit)
                break;
            end = frame.offset + pageSize;
        }
        return end;
    }

    quint32 pageSize = 0;
    int commits = 0;
    std::vector<Frame> frames; // of committed transactions, in the log's order

private:
    void sum(const uchar *data, qsizetype size, quint32 &s0, quint32 &s1) const
    {
        for (qsizetype i = 0; i + 8 <= size; i += 8) {
            const quint32 x0 = m_bigEndian ? qFromBigEndian<quint32>(data + i)
                                           : qFromLittleEndian<quint32>(data + i);
            const quint32 x1 = m_bigEndian ? qFromBigEndian<quint32>(data + i + 4)
                                           : qFromLittleEndian<quint32>(data + i + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }

    QFile m_file;
    bool m_bigEndian = false;
};

QByteArray pageOfFile(QFile &file, quint32 page, quint32 pageSize)
{
    if (!file.seek(qint64(page - 1) * pageSize))
        return QByteArray();
    return file.read(pageSize);
}

// Whether the log was written on top of the store as its file is now. Every write of the
// program counts itself in the identity row, so each of its transactions writes that row's
// page: the log's first transaction must have counted on from the file's counter. After a
// checkpoint that stopped halfway, the file already holds part of the log: a checkpoint
// copies pages in the order of their numbers, each as the log last holds it up to where the
// checkpoint may go (a page written again after that waits for the next one). Then either
// the identity page was not reached (the file still holds the counter the log counts on
// from), or the file's identity page is the one the log holds after some transaction, and
// so is every page below it that the log wrote up to then.
void requireLogOnFile(const QString &logPath, const QString &filePath, const Identity &file,
                      std::optional<qint64> first)
{
    LogFrames log(logPath);
    if (log.commits == 0)
        return; // SQLite applies nothing of it
    const auto page = quint32(file.page);
    if (!first || log.pageAfter(page, 1).isEmpty())
        throw Failed{QStringLiteral("the log does not count its writes in the store's identity, "
                                    "as every write of Quorvel does")};
    if (*first == file.writes + 1)
        return;
    QFile store(filePath);
    if (!store.open(QIODevice::ReadOnly))
        throw Failed{store.errorString()};
    const QByteArray identityPage = pageOfFile(store, page, log.pageSize);
    for (int commit = 1; commit <= log.commits; ++commit) {
        if (log.pageAfter(page, commit) != identityPage)
            continue;
        bool holds = true;
        for (const auto &[below, offset] : log.pagesBelow(page, commit)) {
            if (pageOfFile(store, below, log.pageSize) != log.readAt(offset)) {
                holds = false;
                break;
            }
        }
        if (holds)
            return;
    }
    throw Failed{QStringLiteral("the log was written on another state of this store (the file "
                                "holds write %1, the log counts on from write %2)")
                     .arg(file.writes)
                     .arg(*first - 1)};
}

QString copyStart(const QString &from, const QString &to, qint64 length);

// The write counter after the log's first transaction, as SQLite reads it: the copy with that
// transaction alone of the log beside it, closed without writing anything into the copy. The
// log as copied is put back beside it afterwards.
std::optional<qint64> writesAfterFirst(StoreVfs &confined, const QString &copy)
{
    const QString log = copy + logSuffix;
    const QString whole = copy + QStringLiteral(".whole-log");
    if (!QFile::rename(log, whole))
        throw Failed{QStringLiteral("the copy of the log cannot be set apart")};
    const auto putBack = [&] {
        QFile::remove(log);
        QFile::remove(copy + logIndexSuffix);
        return QFile::rename(whole, log);
    };
    std::optional<qint64> writes;
    try {
        const QString copied = copyStart(whole, log, LogFrames(whole).bytesThrough(1));
        if (!copied.isEmpty())
            throw Failed{copied};
        const Connection db = openAt(confined, false);
        keepFileAtClose(db.get(), true);
        if (const qint64 counted = identityAt(db.get()).writes; counted >= 0)
            writes = counted;
    } catch (...) {
        putBack();
        throw;
    }
    if (!putBack())
        throw Failed{QStringLiteral("the copy of the log cannot be put back")};
    return writes;
}

// Whether the rollback journal holds the page as it was, read by its documented format: a
// header (8 bytes of magic, the number of page records, a nonce, the database's size before,
// the sector size, the page size), padded to a sector, then records of a page number, the
// page and a checksum.
bool journalHolds(const QString &path, quint32 wanted)
{
    QFile journal(path);
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = journal.read(28);
    static const char magic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    if (header.size() < 28 || !header.startsWith(QByteArrayView(magic, 8)))
        return false;
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    const quint32 sector = qFromBigEndian<quint32>(h + 20);
    const quint32 pageSize = qFromBigEndian<quint32>(h + 24);
    if (sector < 28 || sector > 65536 || pageSize < 512 || pageSize > 65536)
        return false;
    const qint64 record = 8 + qint64(pageSize);
    const quint32 counted = qFromBigEndian<quint32>(h + 8);
    const qint64 records = counted == 0xFFFFFFFF ? (journal.size() - sector) / record : counted;
    for (qint64 i = 0; i < records; ++i) {
        if (!journal.seek(sector + i * record))
            return false;
        const QByteArray page = journal.read(4);
        if (page.size() < 4)
            return false;
        if (qFromBigEndian<quint32>(page.constData()) == wanted)
            return true;
    }
    return false;
}

// A hot journal holds the pages as they were before a transaction that did not end: the
// program's own writes go through its write-ahead log, so its own journal is that of a
// first start, whose file is no whole store yet, or takes the store back by one write (each
// write counts itself in the identity row, so its journal holds that row's page as it was).
void requireJournalOnFile(const QString &journalPath, const Alone &alone, const Identity &copy)
{
    if (!alone.identity.id.isEmpty()) {
        if (alone.failure().isEmpty() && !journalHolds(journalPath, quint32(alone.identity.page)))
            throw Failed{QStringLiteral("the journal does not hold the store's identity as it "
                                        "was, as the journal of every write of Quorvel does")};
        if (copy.id == alone.identity.id &&
            (copy.writes == alone.identity.writes || copy.writes + 1 == alone.identity.writes))
            return;
        if (!copy.hasTables && !alone.failure().isEmpty())
            return; // a first start's file, half written: the journal takes it back to empty
        throw Failed{QStringLiteral("the journal takes it to another state than its own file's "
                                    "(write %1 of the store %2, the file holds write %3 of the "
                                    "store %4)")
                         .arg(copy.writes)
                         .arg(QString::fromLatin1(copy.id.toHex()))
                         .arg(alone.identity.writes)
                         .arg(QString::fromLatin1(alone.identity.id.toHex()))};
    }
    if (!copy.hasTables || (alone.failure().isEmpty() && copy.id.isEmpty()))
        return;
    throw Failed{QStringLiteral("the journal makes a store of a file that holds none")};
}

// The first `length` bytes of the file at `from`, as the file at `to`; the reason when not.
QString copyStart(const QString &from, const QString &to, qint64 length)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return target.errorString();
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qint64 left = length; left > 0;) {
        const qint64 size = std::min<qint64>(left, piece.size());
        if (source.read(piece.data(), size) != size)
            return source.errorString();
        if (target.write(piece.constData(), size) != size)
            return target.errorString();
        left -= size;
    }
    // The copy may take the store's place: it is no more readable than the store.
    if (!target.flush() || !target.setPermissions(source.permissions()))
        return target.errorString();
    // And it belongs to the store's account and group, as the files SQLite makes beside the
    // store do, and has its extended attributes (its access list among them), so that
    // whoever could write the store still can: wholly when this program may give files away
    // (the administrator's), otherwise the group when this account is in it, and each
    // attribute this account may set.
    struct stat store = {};
    if (::fstat(source.handle(), &store) == 0 &&
        ::fchown(target.handle(), store.st_uid, store.st_gid) != 0)
        (void)::fchown(target.handle(), uid_t(-1), store.st_gid);
    QByteArray names(4096, Qt::Uninitialized);
    const ssize_t listed = ::flistxattr(source.handle(), names.data(), size_t(names.size()));
    for (const QByteArray &attribute : names.left(listed > 0 ? listed : 0).split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(65536, Qt::Uninitialized);
        const ssize_t length =
            ::fgetxattr(source.handle(), attribute.constData(), value.data(), size_t(value.size()));
        if (length >= 0)
            (void)::fsetxattr(target.handle(), attribute.constData(), value.constData(),
                              size_t(length), 0);
    }
    return QString();
}

void syncPath(const QString &path, bool folder)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// A folder of the work beside the store, made anew; gone with this.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &real)
        : m_path(QFileInfo(real).absolutePath() + QStringLiteral("/.") +
                 QFileInfo(real).fileName() + QStringLiteral("-check"))
    {
        clear();
    }
    ~WorkFolder() { clear(); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    // Only the user may read it, as with the store.
    bool make() const
    {
        return QDir().mkdir(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return m_path; }

private:
    void clear() const
    {
        // Nothing is removed through a link in its place.
        if (QFileInfo(m_path).isSymLink())
            QFile::remove(m_path);
        else
            QDir(m_path).removeRecursively();
    }

    QString m_path;
};

// Whether SQLite would apply the journal beside the file: one whose header was not wiped
// (a journal kept for reuse is), beside a file that holds something (SQLite drops a journal
// beside an empty file). Read without waiting on what is no regular file, nor through a link.
bool isHotJournal(const QString &real)
{
    if (sizeOf(real) == 0)
        return false;
    const int descriptor = ::open(QFile::encodeName(real + journalSuffix).constData(),
                                  O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat found = {};
    char first = 0;
    const bool hot = ::fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode) &&
                     ::pread(descriptor, &first, 1, 0) == 1 && first != 0;
    ::close(descriptor);
    return hot;
}

} // namespace

QString realStoreFile(const QString &storePath)
{
    // As SQLite names the file: each link followed (also one whose target is not there yet),
    // and the folder it lies in by its name with every link resolved.
    QFileInfo file(QFileInfo(storePath).absoluteFilePath());
    for (int hops = 0; hops < 40 && file.isSymLink(); ++hops)
        file = QFileInfo(file.symLinkTarget());
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + u'/' + file.fileName();
}

bool hasPendingLogs(const QString &storePath)
{
    const QString real = realStoreFile(storePath);
    // SQLite drops a journal beside a file that holds nothing.
    return ((sizeOf(real) > 0 && QFileInfo::exists(real + journalSuffix)) ||
            sizeOf(real + logSuffix) > 0) &&
           !openHere(real);
}

SettledLogs settleLogs(const QString &storePath)
{
    SettledLogs settled;
    const QString real = realStoreFile(storePath);
    const QFileInfo realFile(real);
    // A connection of this program has the store open: the journal and log are its own.
    if (openHere(real))
        return settled;
    // Whether another program has it open is SQLite's to say: its lock for playing a journal
    // or log back, taken as SQLite takes it, is held until the start is done with them. A
    // connection that is closing holds the lock for a moment (its last checkpoint) while its
    // index goes: the lock is asked for again for a while before the store is read alone.
    const QDeadlineTimer patience(lockPatienceMs);
    auto held = std::make_unique<RecoveryLock>(StoreVfs::of(real));
    bool journalThere = QFileInfo::exists(real + journalSuffix);
    // Another program has the store open in write-ahead mode: the log is its own, and SQLite
    // shares it with the connection about to be opened (as with any two connections).
    const auto logShared = [&] {
        return held->state() == RecoveryLock::State::busy && held->logInUse() && !journalThere;
    };
    while (held->state() == RecoveryLock::State::busy && !logShared() && !patience.hasExpired()) {
        held.reset();
        QThread::msleep(10);
        held = std::make_unique<RecoveryLock>(StoreVfs::of(real));
        journalThere = QFileInfo::exists(real + journalSuffix);
    }
    const RecoveryLock &lock = *held;
    if (logShared())
        return settled;
    const bool journal = isHotJournal(real);
    const bool log = sizeOf(real + logSuffix) > 0;
    if ((lock.state() == RecoveryLock::State::held && !journal && !log) || sizeOf(real) == 0)
        return settled;
    // Otherwise a journal (hot or not yet: the one of a write going on) or a log lies beside
    // a store that another connection holds: nothing beside it is touched, and nothing played
    // back onto it.
    if (lock.state() != RecoveryLock::State::held) {
        settled.outcome = SettledLogs::Outcome::readAlone;
        settled.message =
            QStringLiteral("The store %1 is opened read-only, as its file holds it: %2. The "
                           "journal or write-ahead log beside it waits, unapplied, for a later "
                           "start that can apply it.")
                .arg(QDir::toNativeSeparators(storePath),
                     lock.state() == RecoveryLock::State::busy
                         ? QStringLiteral("another program has it open (SQLite finds it "
                                          "locked), so what lies beside it may be that "
                                          "program's own")
                         : QStringLiteral("SQLite could not open it to take its lock"));
        return settled;
    }
    const QString pending = journal && log ? QStringLiteral("the journal and the write-ahead log")
                                           : (journal ? QStringLiteral("the journal")
                                                      : QStringLiteral("the write-ahead log"));
    const Alone alone(real);

    // The store and what lies beside it, copied byte for byte into the work folder.
    WorkFolder work(real);
    const QString copy = work.path() + u'/' + realFile.fileName();
    QString noRoom;
    if (!work.make()) {
        noRoom = QStringLiteral("the folder %1 cannot be made")
                     .arg(QDir::toNativeSeparators(work.path()));
    } else {
        // Of the log, the part SQLite reads: beyond its last whole transaction SQLite applies
        // nothing (the log as it lies is kept whole with the store).
        for (const QString &suffix : {QString(), journalSuffix, logSuffix}) {
            if (!suffix.isEmpty() && !QFileInfo::exists(real + suffix))
                continue;
            const qint64 length = suffix == logSuffix ? LogFrames(real + suffix).appliedBytes()
                                                      : QFileInfo(real + suffix).size();
            noRoom = copyStart(real + suffix, copy + suffix, length);
            if (!noRoom.isEmpty())
                break;
        }
    }
    if (!noRoom.isEmpty()) {
        settled.outcome = SettledLogs::Outcome::readAlone;
        settled.message =
            QStringLiteral("There is no room beside the store %1 for the copy that %2 beside it "
                           "would be applied to (%3): the store is opened read-only, without "
                           "them. Make room on that disk and start Quorvel again.")
                .arg(QDir::toNativeSeparators(storePath), pending, noRoom);
        return settled;
    }

    // SQLite applies them to the copy, which is then checked whole and written into its file.
    // Meanwhile it may open, make and delete nothing outside the work folder: a journal may
    // name another file for SQLite to delete (a super-journal).
    QString failure;
    StoreVfs &confined = StoreVfs::of(copy);
    confined.takeRefused();
    try {
        // What the log's first transaction counts on from is read before the whole log is
        // applied (its frames of a later transaction may hold the identity's page again).
        std::optional<qint64> first;
        if (log && !journal && !alone.identity.id.isEmpty())
            first = writesAfterFirst(confined, copy);
        {
            const Connection db = openAt(confined, false);
            // A journal takes the file back to a state before its own; a file that is no whole
            // store alone (a first start's, half written) says nothing of the version either.
            OnDisk onDisk = alone.onDisk;
            if (journal && !alone.failure().isEmpty())
                onDisk.version = 0;
            checkWhole(db.get(), onDisk);
            const Identity applied = identityAt(db.get());
            if (journal && log)
                throw Failed{QStringLiteral("a journal and a write-ahead log lie beside it, "
                                            "which no write of Quorvel leaves")};
            if (log && !alone.identity.id.isEmpty())
                requireLogOnFile(copy + logSuffix, copy, alone.identity, first);
            if (journal)
                requireJournalOnFile(real + journalSuffix, alone, applied);
            if (sqlite3_exec(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                throw Failed{QString::fromUtf8(sqlite3_errmsg(db.get()))};
        }
        if (sizeOf(copy + logSuffix) > 0 || sizeOf(copy + journalSuffix) > 0)
            throw Failed{QStringLiteral("the copy could not be written whole")};
    } catch (const Failed &failed) {
        failure = failed.why;
    } catch (const StoreError &error) {
        failure = error.localizedDescription();
    }
    if (const QString refused = confined.takeRefused(); !refused.isEmpty())
        failure = QStringLiteral("it names a file outside the store's folder for SQLite to "
                                 "open or delete, %1")
                      .arg(QDir::toNativeSeparators(refused));

    // What lay beside the store, backed up before anything else changes; and the store as it
    // was, when the copy is to take its place. Without a backup, nothing changes: the store
    // is read as its file holds it.
    const auto backUp = [&](bool withStore) {
        auto backup = std::make_unique<StoreBackup>(storePath);
        if (withStore)
            backup->addFile(real, realFile.fileName());
        for (const QString &suffix : {journalSuffix, logSuffix}) {
            if (QFileInfo::exists(real + suffix))
                backup->addFile(real + suffix, realFile.fileName() + suffix);
        }
        backup->finish();
        return backup;
    };
    const auto notKept = [&](const StoreError &error) {
        settled.outcome = SettledLogs::Outcome::readAlone;
        settled.message =
            QStringLiteral("The store %1 is opened read-only, as its file holds it: "
                           "%2. They wait beside it, unapplied, for a later start that can "
                           "apply them.")
                .arg(QDir::toNativeSeparators(storePath), error.localizedDescription());
        return settled;
    };

    if (failure.isEmpty()) {
        std::unique_ptr<StoreBackup> backup;
        try {
            backup = backUp(true);
        } catch (const StoreError &error) {
            return notKept(error);
        }
        // The copy's pages reach the disk before its name takes the store's: otherwise a power
        // cut just after the rename could leave a store of pages never written. Only a power
        // cut shows the sync missing, so no test here can: keep it.
        syncPath(copy, false);
        // A file that cannot be replaced (one mounted in its place) is read as it is; the
        // start then changed nothing, so it keeps no backup and removes none.
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(real).constData()) !=
            0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            backup->discard();
            return notKept(StoreError(StoreError::storeDomain, StoreError::unavailable,
                                      QStringLiteral("the checked copy, with %1 beside it "
                                                     "applied, could not take its place (%2)")
                                          .arg(pending, why)));
        }
        backup->removeOlder();
        for (const QString &suffix : {journalSuffix, logSuffix, logIndexSuffix})
            QFile::remove(real + suffix);
        syncPath(realFile.absolutePath(), true);
        settled.outcome = SettledLogs::Outcome::applied;
        return settled;
    }

    if (!alone.failure().isEmpty())
        throw StoreError(StoreError::storeDomain, StoreError::unavailable,
                         QStringLiteral("with %1 beside it applied, %2; and its own file alone "
                                        "does not pass either: %3")
                             .arg(pending, failure, alone.failure()));
    // The file alone passes: it opens as it is, and what lay beside it is set aside.
    QString backupPath;
    try {
        const std::unique_ptr<StoreBackup> backup = backUp(false);
        backup->removeOlder();
        backupPath = backup->path();
    } catch (const StoreError &error) {
        return notKept(error);
    }
    for (const QString &suffix : {journalSuffix, logSuffix, logIndexSuffix})
        QFile::remove(real + suffix);
    syncPath(realFile.absolutePath(), true);
    settled.outcome = SettledLogs::Outcome::setAside;
    settled.message = QStringLiteral("Quorvel set %1 beside the store %2 aside in %3, unapplied, "
                                     "and opened the store as its file holds it: %4.")
                          .arg(pending, QDir::toNativeSeparators(storePath),
                               QDir::toNativeSeparators(backupPath), failure);
    return settled;
}

} // namespace StoreInternals
