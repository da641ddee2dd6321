#pragma once

#include "../support/SampleDocument.h"
#include "InvoiceTemplateModel.h"
#include "PDFSaveService.h"
#include "TemplateType.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sample documents for the template tests.
namespace Fixtures {

inline InvoiceItemRowModel row(int number)
{
    return SampleDocument::numberedLine(QStringLiteral("Item %1").arg(number), number);
}

inline QList<InvoiceItemRowModel> rows(int count)
{
    QList<InvoiceItemRowModel> result;
    for (int i = 1; i <= count; ++i)
        result << row(i);
    return result;
}

inline InvoiceTemplateModel document(int rowCount, DocumentKind kind = DocumentKind::invoice)
{
    return SampleDocument::document(rows(rowCount),
                                    InvoiceSummaryModel{QStringLiteral("USD"), 100.0,
                                                        QStringLiteral("10"), QStringLiteral("5"),
                                                        QStringLiteral("Thank you"), 94.5},
                                    kind);
}

// What a test document holds beyond its rows: the sample's own business bank details and
// note, none of either ("lean"), a longer note or more lines of bank details.
struct Content
{
    bool lean = false;
    int noteLength = 0; // characters of whole sentences; 0 keeps the sample's note
    int bankLines = 0;  // lines of the business's bank details; 0 keeps the sample's
};

inline QString note(int length)
{
    return QStringLiteral("Payment within fourteen days. ").repeated(length / 30 + 1).left(length);
}

inline InvoiceTemplateModel document(int rowCount, const Content &content)
{
    InvoiceTemplateModel model = document(rowCount);
    if (content.lean) {
        model.summary.freeField.clear();
        model.header.businessProfile.bankDetails.clear();
    }
    if (content.noteLength > 0)
        model.summary.freeField = note(content.noteLength);
    if (content.bankLines > 0) {
        QStringList lines;
        for (int i = 1; i <= content.bankLines; ++i)
            lines << QStringLiteral("Bank line %1").arg(i);
        model.header.businessProfile.bankDetails = lines.join(u'\n');
    }
    return model;
}

// A short name of the content for test rows and file names: "sample", "lean", "note 1200",
// "8 bank lines".
inline QString contentName(const Content &content)
{
    QStringList parts;
    if (content.lean)
        parts << QStringLiteral("lean");
    if (content.noteLength > 0)
        parts << QStringLiteral("note %1").arg(content.noteLength);
    if (content.bankLines > 0)
        parts << QStringLiteral("%1 bank lines").arg(content.bankLines);
    return parts.isEmpty() ? QStringLiteral("sample") : parts.join(u' ');
}

inline QString artifactPath(const QString &fileName)
{
    QDir().mkpath(QStringLiteral(QUORVEL_ARTIFACTS_DIR));
    return QDir(QStringLiteral(QUORVEL_ARTIFACTS_DIR)).filePath(fileName);
}

// Renders a document and writes the PDF to the artifacts folder under `fileName`.
inline QByteArray renderToArtifact(TemplateType type, const InvoiceTemplateModel &model,
                                   const QColor &color, const QString &fileName,
                                   int *pageCount = nullptr)
{
    PDFSaveService service;
    const MadePages pages = service.makePages(type, model, color);
    const QByteArray data = service.renderPDF(pages.pageCount, pages.pageBuilder);
    QFile file(artifactPath(fileName));
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    if (pageCount)
        *pageCount = pages.pageCount;
    return data;
}

// Runs one of the poppler tools on a PDF file and gives its standard output.
inline QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfFacts
{
    int pages = 0;
    QString pageSize;  // as pdfinfo prints it, e.g. "595 x 842 pts (A4)"
    QString text;      // all pages' text
    QStringList fonts; // "name emb sub" per embedded font line
    bool allEmbedded = true;
};

inline PdfFacts readBack(const QString &path)
{
    PdfFacts facts;
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression size(QStringLiteral("^Page size:\\s+(.*)$"),
                                  QRegularExpression::MultilineOption);
    facts.pages = pages.match(info).captured(1).toInt();
    facts.pageSize = size.match(info).captured(1).trimmed();
    facts.text = runTool(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QStringList fontLines =
        runTool(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < fontLines.size(); ++i) {
        const QStringList columns = fontLines[i].simplified().split(u' ');
        if (columns.size() < 5)
            continue;
        facts.fonts << columns.first();
        // The columns end with: emb sub uni object-number generation.
        const QString emb = columns.value(columns.size() - 5);
        if (emb != QStringLiteral("yes"))
            facts.allEmbedded = false;
    }
    return facts;
}

} // namespace Fixtures
