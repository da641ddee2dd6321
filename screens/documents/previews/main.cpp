// Draws the template chooser's preview pictures: one sample document through every real
// template in every accent colour, the first page of each into
// <folder>/<colour>_TEMPLATE_<template>.png, so a preview always shows what the PDF holds.
// Estimates are drawn in blue only and say "ESTIMATE": the same sample as an estimate goes
// into <folder>/blue_TEMPLATE_<template>_estimate.png.
//
//   quorvel_template_previews <folder>

#include "CustomColors.h"
#include "Layout.h"
#include "PDFSaveService.h"
#include "QuorvelFonts.h"
#include "TemplateType.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The pictures are shown 240 points wide; drawn at twice that for sharp screens.
constexpr int pictureWidth = 480;

// Draws a 160 by 160 transparent image with a rounded square inset 8 pixels on each side (144
// wide, corner radius 36) in a fixed blue, with a bold white "M" centred in it. The image is
// returned as PNG bytes, the form the sample header's logo takes.
QByteArray sampleLogo()
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(8, 8, 144, 144), 36, 36);
        painter.fillPath(path, QColor(0x46, 0x63, 0xFF));
        painter.setPen(Qt::white);
        QFont font(QuorvelFonts::family());
        font.setPixelSize(72);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.drawText(QRectF(8, 8, 144, 144), Qt::AlignCenter, QStringLiteral("M"));
    }
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer is opened for writing so that save() puts the encoded bytes into data.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Each call makes new ids for the document and its rows, so two calls never give identical models.
// Every other value is fixed and is the same for both kinds.
InvoiceTemplateModel sampleDocument(DocumentKind kind)
{
    InvoiceTemplateModel model;
    model.kind = kind;
    model.id = QUuid::createUuid();
    model.header.logo = sampleLogo();
    model.header.businessProfile = {
        QStringLiteral("Mira Quell Studio"), QStringLiteral("hello@mira.example"),
        QStringLiteral("+44 20 7946 0958"), QStringLiteral("United Kingdom"),
        QStringLiteral("GB29 NWBK 6016 1331 9268 19")};
    model.header.billTo = {
        QStringLiteral("Harbour Lights Ltd"), QStringLiteral("accounts@harbour.example"),
        QStringLiteral("+1 555 0100"), QStringLiteral("Canada"), QStringLiteral("CA12 3456 7890")};
    model.header.invoiceInfo = {QStringLiteral("24"), QStringLiteral("5 Mar, 2025"),
                                QStringLiteral("19 Mar, 2025")};
    model.summary = {QStringLiteral("USD"),
                     1480,
                     QStringLiteral("10"),
                     QStringLiteral("5"),
                     QStringLiteral("Thank you for your business."),
                     1398.6};
    // Each row's total is its price times its quantity: 600 × 1 = 600, 80 × 8 = 640 and 120 × 2 =
    // 240. Together these make 1480, the summary's second value.
    const struct
    {
        const char *name, *price, *quantity, *discount, *tax, *total;
    } rows[] = {
        {"Brand identity", "600", "1", "0", "0", "600.00"},
        {"Website design", "80", "8", "0", "0", "640.00"},
        {"Photography", "120", "2", "0", "0", "240.00"},
    };
    for (const auto &row : rows)
        model.items << InvoiceItemRowModel{QUuid::createUuid(),
                                           QString::fromUtf8(row.name),
                                           QString::fromUtf8(row.price),
                                           QString::fromUtf8(row.quantity),
                                           QString::fromUtf8(row.discount),
                                           QString::fromUtf8(row.tax),
                                           QString::fromUtf8(row.total)};
    return model;
}

// The scale makes the page exactly pictureWidth wide, and the height follows it, rounded to the
// nearest pixel. For example, a 600 by 800 page gives a scale of 0.8 and a 480 by 640 image.
QImage drawFirstPage(const PDFSaveService &service, TemplateType type,
                     const InvoiceTemplateModel &model, const QColor &accent)
{
    const QSizeF page = service.pageSize();
    const double scale = pictureWidth / page.width();
    QImage image(QSize(pictureWidth, int(page.height() * scale + 0.5)), QImage::Format_RGB32);
    image.fill(Qt::white);
    const MadePages pages = service.makePages(type, model, accent);
    const std::unique_ptr<PageView> view = pages.pageBuilder(0);
    // When there is no first page, the white image of the page's proportions is still returned,
    // and it is saved like any other picture.
    if (!view)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layout is worked out in page units; this scaling maps it onto the pixels of the picture.
    painter.scale(scale, scale);
    Layout::paint(Layout::layoutPage(view->body(), page), painter);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run without a display. A platform already set in the
    // environment is kept as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A missing folder argument exits with 2. A folder that cannot be made, or a picture that
    // cannot be written, exits with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvel_template_previews <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The fonts are loaded before any drawing, so both the logo's letter and the templates use
    // this family.
    QuorvelFonts::load();
    const PDFSaveService service;
    struct Picture
    {
        CustomColors colour;
        DocumentKind kind;
    };
    QList<Picture> pictures;
    // One invoice entry for each accent colour, in the enum's order, then the single blue estimate
    // at the end.
    for (CustomColors colour : EnumCases<CustomColors>::all)
        pictures.append({colour, DocumentKind::invoice});
    pictures.append({CustomColors::blue, DocumentKind::estimate});
    // The sample is built once for each colour and kind and then reused for every template, so
    // those pictures share the same document.
    for (const auto &[colour, kind] : pictures) {
        const InvoiceTemplateModel model = sampleDocument(kind);
        for (TemplateType type : EnumCases<TemplateType>::all) {
            // For example, the folder "out" with the blue colour and an estimate gives
            // "out/blue_TEMPLATE_<template raw value>_estimate.png".
            const QString path = folder + QLatin1Char('/') + rawValue(colour) +
                                 QStringLiteral("_TEMPLATE_") + rawValue(type) +
                                 (kind == DocumentKind::estimate ? QStringLiteral("_estimate.png")
                                                                 : QStringLiteral(".png"));
            // Written next to the target and renamed, so a stopped build leaves no half file.
            const QString partial = path + QStringLiteral(".part");
            // The old target is removed first because QFile::rename does not overwrite an existing
            // file. Any failed step stops the whole run, and the pictures already written stay in
            // place.
            if (!drawFirstPage(service, type, model, color(colour)).save(partial, "PNG") ||
                (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(partial, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    // Reached only when every picture for every colour, kind and template has been written.
    return 0;
}
