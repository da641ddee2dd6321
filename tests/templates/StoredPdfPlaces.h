#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

// The places a document's stored PDF location may name: the document's own file, and each
// kind of place that is not it (another document's file, a file elsewhere, a link inside
// or out, a path climbing out with "..", a folder, a pipe). Each place that is not the
// document's carries the document's own file name where it can, so that only its location
// tells it apart. The tests that read, mail, copy or remove a document's PDF run over the
// same rows.
namespace StoredPdfPlaces {

struct Place
{
    // What the document stores.
    QUrl stored;
    // What must survive and stay as it was when the place is not the document's: another
    // document's file, the file a link or a ".." path leads to, a link outside, or the
    // folder or the pipe itself.
    QString kept;
    QByteArray keptContent;
};

struct Row
{
    const char *name;
    const char *place;
    bool owned;
};

inline QList<Row> rows()
{
    return {{"the document's own file", "good", true},
            {"another document's file", "other's file", false},
            {"a missing file named as another document's", "other's name", false},
            {"the document's file name in the other kind's folder", "other kind", false},
            {"a link named as the document's file, to another's", "inner link", false},
            {"a link outside leading to the document's file", "outer link", false},
            {"file outside the documents folders", "outside", false},
            {"link inside pointing out", "link out", false},
            {"path climbing out with ..", "dot-dot", false},
            {"a folder sharing the name's start", "prefix folder", false},
            {"the document's file name with a line break before .pdf", "line break", false},
            {"folder named like a PDF", "folder", false},
            {"pipe named like a PDF", "fifo", false}};
}

// The columns "place" and "owned", a row for each place.
inline void addRows()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("owned");
    for (const Row &row : rows())
        QTest::newRow(row.name) << QString::fromLatin1(row.place) << row.owned;
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// A file name as a save of document `id` of the kind names its PDF.
inline QString pdfName(const QString &kind, const QUuid &id)
{
    return kind + QLatin1Char('_') + id.toString(QUuid::WithoutBraces).toUpper() +
           QLatin1Char('_') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
           QStringLiteral(".pdf");
}

// Lays the place out for document `id`: the kind's folder under `dataFolder`'s Documents,
// anything outside under `elsewhere`.
inline Place make(const QString &place, const QString &dataFolder, const QString &elsewhere,
                  bool isEstimate, const QUuid &id)
{
    const QString documents = QDir(dataFolder).filePath(QStringLiteral("Documents"));
    const QString kind = isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice");
    const QString other = isEstimate ? QStringLiteral("invoice") : QStringLiteral("estimate");
    const QString folder = documents + QLatin1Char('/') + kind;
    QDir().mkpath(folder);
    const QString own = pdfName(kind, id);
    const QString another = pdfName(kind, QUuid::createUuid());
    const QByteArray pdf("%PDF-1.4 someone else's document\n");
    Place made;
    if (place == QLatin1String("good")) {
        made.kept = folder + QLatin1Char('/') + own;
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("other's file")) {
        // A row copied or edited: the location of another document's file.
        made.kept = folder + QLatin1Char('/') + another;
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("other's name")) {
        // A location of an earlier data folder, gone, whose name is another document's file.
        made.kept = folder + QLatin1Char('/') + another;
        writeFile(made.kept, pdf);
        made.stored =
            QUrl::fromLocalFile(QDir(elsewhere).filePath(QStringLiteral("gone/")) + another);
    } else if (place == QLatin1String("other kind")) {
        made.kept = documents + QLatin1Char('/') + other + QLatin1Char('/') + own;
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("inner link")) {
        made.kept = documents + QLatin1Char('/') + other + QLatin1Char('/') +
                    pdfName(other, QUuid::createUuid());
        writeFile(made.kept, pdf);
        const QString link = folder + QLatin1Char('/') + own;
        QFile::link(made.kept, link);
        made.stored = QUrl::fromLocalFile(link);
    } else if (place == QLatin1String("outer link")) {
        // The link stays, and so does the document's file it leads to.
        const QString target = folder + QLatin1Char('/') + own;
        writeFile(target, pdf);
        made.kept = QDir(elsewhere).filePath(QStringLiteral("shortcut.pdf"));
        QFile::link(target, made.kept);
        made.keptContent = pdf;
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("outside")) {
        made.kept = QDir(elsewhere).filePath(own);
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("link out")) {
        made.kept = QDir(elsewhere).filePath(QStringLiteral("thesis.pdf"));
        writeFile(made.kept, pdf);
        const QString link = folder + QLatin1Char('/') + own;
        QFile::link(made.kept, link);
        made.stored = QUrl::fromLocalFile(link);
    } else if (place == QLatin1String("dot-dot")) {
        made.kept = documents + QLatin1Char('/') + own;
        writeFile(made.kept, pdf);
        // Kept as stored: the URL still holds the "..".
        made.stored = QUrl(QStringLiteral("file://") + folder + QStringLiteral("/../") + own);
    } else if (place == QLatin1String("prefix folder")) {
        // Documents/invoice-old: the kind's folder name and more.
        made.kept = folder + QStringLiteral("-old/") + own;
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("line break")) {
        // Every piece of the name as the document's, and one character more.
        made.kept = folder + QLatin1Char('/') + own.chopped(4) + QStringLiteral("\n.pdf");
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("folder")) {
        made.kept = folder + QLatin1Char('/') + own;
        QDir().mkpath(made.kept);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("fifo")) {
        made.kept = folder + QLatin1Char('/') + own;
        ::mkfifo(QFile::encodeName(made.kept).constData(), 0600);
        made.stored = QUrl::fromLocalFile(made.kept);
    }
    if (QFileInfo(made.kept).isFile() && !QFileInfo(made.kept).isSymLink()) {
        QFile file(made.kept);
        if (file.open(QIODevice::ReadOnly))
            made.keptContent = file.readAll();
    }
    return made;
}

// Whether the kept place is still there as it was made (a link: still leading to the
// same content).
inline bool isKept(const Place &made)
{
    const QFileInfo info(made.kept);
    if (!info.exists())
        return false;
    if (made.keptContent.isEmpty())
        return true;
    QFile file(made.kept);
    return file.open(QIODevice::ReadOnly) && file.readAll() == made.keptContent;
}

} // namespace StoredPdfPlaces
