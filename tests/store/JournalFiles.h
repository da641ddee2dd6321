#pragma once

// Rollback journals written by hand, in SQLite's documented format: a header (the magic, the
// number of page records, the checksum's seed, the database's size in pages, the sector and
// page sizes), padded to a sector, then records of a page number, the page and a checksum.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <QtEndian>

namespace JournalFiles {

inline const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

inline void appendBigEndian(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToBigEndian(value, word);
    bytes.append(word, 4);
}

inline void padToSector(QByteArray &bytes, quint32 sector)
{
    bytes.append(QByteArray((sector - bytes.size() % sector) % sector, '\0'));
}

// A hot journal beside the database that holds its first page as the file holds it now.
inline void writeJournalOfFirstPage(const QString &database)
{
    QFile file(database);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    QCOMPARE(header.size(), 100);
    quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1)
        pageSize = 65536;
    QVERIFY(file.seek(0));
    const QByteArray page = file.read(pageSize);
    QCOMPARE(page.size(), qsizetype(pageSize));
    constexpr quint32 sector = 512;
    constexpr quint32 seed = 0x5eed;
    QByteArray journal = magic;
    for (const quint32 value : {1u, seed, quint32(file.size() / pageSize), sector, pageSize})
        appendBigEndian(journal, value);
    padToSector(journal, sector);
    appendBigEndian(journal, 1);
    journal += page;
    quint32 sum = seed;
    for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200)
        sum += quint8(page.at(i));
    appendBigEndian(journal, sum);
    QFile out(database + QStringLiteral("-journal"));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    QCOMPARE(out.write(journal), journal.size());
}

// Ends the journal with the name of a super-journal, as SQLite ends the journal of a commit
// across several databases: from a sector's start, the lock page's number, the name, its
// length, the sum of its bytes and the magic.
inline void nameSuperJournal(const QString &journal, const QByteArray &super)
{
    QFile file(journal);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 28 && bytes.startsWith(magic));
    const quint32 sector = qFromBigEndian<quint32>(bytes.constData() + 20);
    const quint32 pageSize = qFromBigEndian<quint32>(bytes.constData() + 24);
    QVERIFY(sector >= 512 && pageSize >= 512);
    padToSector(bytes, sector);
    quint32 sum = 0;
    for (const char c : super)
        sum += quint32(c);
    appendBigEndian(bytes, 0x40000000 / pageSize + 1);
    bytes += super;
    appendBigEndian(bytes, quint32(super.size()));
    appendBigEndian(bytes, sum);
    bytes += magic;
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace JournalFiles
