#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

// The places a document's stored PDF location may name: a file of the documents folders,
// and each kind of place that is not one (a file elsewhere, a link leading out, a path
// climbing out with "..", a folder, a pipe). The tests that read, mail, copy or remove a
// document's PDF run over the same rows.
namespace StoredPdfPlaces {

struct Place
{
    // What the document stores.
    QUrl stored;
    // What must survive and stay as it was when the place is not ours: the file a link or
    // a ".." path leads to, or the folder or the pipe itself.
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
    return {{"file of the documents folder", "good", true},
            {"link to a file of the other kind's folder", "inner link", true},
            {"file outside the documents folders", "outside", false},
            {"link inside pointing out", "link out", false},
            {"path climbing out with ..", "dot-dot", false},
            {"a folder sharing the name's start", "prefix folder", false},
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

// Lays the place out: the kind's folder under `dataFolder`'s Documents, anything outside
// under `elsewhere`.
inline Place make(const QString &place, const QString &dataFolder, const QString &elsewhere,
                  bool isEstimate)
{
    const QString documents = QDir(dataFolder).filePath(QStringLiteral("Documents"));
    const QString kind = isEstimate ? QStringLiteral("estimate") : QStringLiteral("invoice");
    const QString other = isEstimate ? QStringLiteral("invoice") : QStringLiteral("estimate");
    const QString folder = documents + QLatin1Char('/') + kind;
    QDir().mkpath(folder);
    const QByteArray pdf("%PDF-1.4 someone else's document\n");
    Place made;
    if (place == QLatin1String("good")) {
        made.kept = folder + QStringLiteral("/") + kind + QStringLiteral("_GOOD.pdf");
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("inner link")) {
        made.kept = documents + QLatin1Char('/') + other + QStringLiteral("/") + other +
                    QStringLiteral("_OTHER.pdf");
        writeFile(made.kept, pdf);
        const QString link = folder + QStringLiteral("/linked.pdf");
        QFile::link(made.kept, link);
        made.stored = QUrl::fromLocalFile(link);
    } else if (place == QLatin1String("outside")) {
        made.kept = QDir(elsewhere).filePath(QStringLiteral("notes.pdf"));
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("link out")) {
        made.kept = QDir(elsewhere).filePath(QStringLiteral("thesis.pdf"));
        writeFile(made.kept, pdf);
        const QString link = folder + QStringLiteral("/") + kind + QStringLiteral("_LINK.pdf");
        QFile::link(made.kept, link);
        made.stored = QUrl::fromLocalFile(link);
    } else if (place == QLatin1String("dot-dot")) {
        made.kept = documents + QStringLiteral("/secret.pdf");
        writeFile(made.kept, pdf);
        // Kept as stored: the URL still holds the "..".
        made.stored = QUrl(QStringLiteral("file://") + folder + QStringLiteral("/../secret.pdf"));
    } else if (place == QLatin1String("prefix folder")) {
        // Documents/invoice-old: the kind's folder name and more.
        made.kept = folder + QStringLiteral("-old/") + kind + QStringLiteral("_OLD.pdf");
        writeFile(made.kept, pdf);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("folder")) {
        made.kept = folder + QStringLiteral("/") + kind + QStringLiteral("_DIR.pdf");
        QDir().mkpath(made.kept);
        made.stored = QUrl::fromLocalFile(made.kept);
    } else if (place == QLatin1String("fifo")) {
        made.kept = folder + QStringLiteral("/") + kind + QStringLiteral("_PIPE.pdf");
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

// Whether the kept place is still there as it was made.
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
