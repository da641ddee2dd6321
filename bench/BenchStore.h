#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>

// The stores the benchmarks measure: made with the program's own tables, then filled
// behind its back in one transaction, far faster than through the store's operations.

// The currencies of a catalogue sold in several countries.
inline QStringList catalogueCurrencies()
{
    return {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("NOK"),
            QStringLiteral("GBP"), QStringLiteral("SEK")};
}

struct BenchStoreContents
{
    int documents = 0;
    // Document d is in currencies[d % count].
    QStringList currencies{QStringLiteral("NOK")};
    // Document d belongs to client 1 + d % clients; none when there are no clients.
    int clients = 0;
    // Catalogue lines each document is made of (each line belongs to one document).
    int linesPerDocument = 0;
    // Catalogue lines of no document, after those of the documents; in a store that has
    // lines already, these are added to them.
    int catalogueLines = 0;
    // Every nth document is an estimate, the others invoices; 0: invoices only.
    int estimateEvery = 4;
    // Every nth document has no client; 0: every document has one.
    int withoutClientEvery = 0;
    // The documents are issued over this many days from the first one, every third paid.
    QDate firstDay{2020, 1, 1};
    int days = 2000;

    // An owner's store after some years: one client for every ten documents, five lines
    // each, a quarter of them estimates.
    static BenchStoreContents ofOwner(int documents)
    {
        BenchStoreContents contents;
        contents.documents = documents;
        contents.clients = std::max(1, documents / 10);
        contents.linesPerDocument = 5;
        return contents;
    }
};

// Makes the store at the path (or opens the one there) and adds the contents. Clients and
// documents are numbered from 1, so a store that has some takes only catalogue lines. False, with
// the reason on stderr, when that fails.
bool fillBenchStore(const QString &path, const BenchStoreContents &contents);
