#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

#include "PngCrc.h"

// Files that pose as pictures at little cost to whoever makes them, for the tests and the
// logo benchmark: a PDF, a JPEG or a PNG declaring far more pixels than it holds, SVGs of many
// elements, SVGs whose style sheet is costly to apply.
namespace HostileImages {

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return data;
}

// A JPEG of a few hundred bytes whose frame header is rewritten to declare `side` x `side`
// pixels; its scans hold the 16 x 16 pixels of the picture it was made from.
inline QByteArray jpegDeclaring(int side, bool progressive)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(qRgb(40, 120, 200));
    QByteArray jpeg = encoded(small, "jpeg", progressive);
    for (qsizetype i = 2; i + 9 < jpeg.size();) {
        if (uchar(jpeg[i]) != 0xFF)
            break;
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (marker == 0xC0 || marker == 0xC2) { // the frame header: height, then width
            jpeg[i + 5] = char(side >> 8);
            jpeg[i + 6] = char(side & 0xFF);
            jpeg[i + 7] = char(side >> 8);
            jpeg[i + 8] = char(side & 0xFF);
            break;
        }
        i += 2 + length;
    }
    return jpeg;
}

// A one-page PDF whose page fills `count` small rectangles, its content compressed (two
// million of them take about 50 KB).
inline QByteArray pdfOfRectangles(int count)
{
    QByteArray content;
    content.reserve(qsizetype(count) * 13);
    for (int i = 0; i < count; ++i)
        content += "1 1 2 2 re f\n";
    const QByteArray stream = qCompress(content, 9).mid(4); // zlib data, without Qt's length
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray &body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    object("<< /Length " + QByteArray::number(stream.size()) +
           " /Filter /FlateDecode >>\nstream\n" + stream + "\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : std::as_const(offsets))
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// An SVG of `count` small squares (`count` + 2 elements), about 42 bytes each.
inline QByteArray svgOfElements(int count)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                     R"(<g fill="#3366cc">)";
    svg.reserve(qsizetype(count) * 44 + 100);
    for (int i = 0; i < count; ++i)
        svg += "<rect x=\"" + QByteArray::number(i % 997) + "\" y=\"" +
               QByteArray::number(i % 991) + "\" width=\"3\" height=\"3\"/>\n";
    svg += "</g></svg>";
    return svg;
}

// An SVG whose document type declares one entity of `letters` letters, used `uses` times in a
// text (or, with `inAttribute`, in one attribute value): a few kilobytes that the XML reader
// expands to letters x uses characters.
inline QByteArray svgOfEntityUses(int letters, int uses, bool inAttribute = false)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e \"" +
                     QByteArray(letters, 'a') + "\">\n]>\n" +
                     R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                     R"(<rect width="100" height="100" fill="#3366cc"/>)";
    QByteArray references;
    references.reserve(qsizetype(uses) * 3);
    for (int i = 0; i < uses; ++i)
        references += "&e;";
    if (inAttribute)
        svg += "<g data-text=\"" + references + "\"/>";
    else
        svg += "<text x=\"0\" y=\"50\">" + references + "</text>";
    svg += "</svg>";
    return svg;
}

// Entities each used ten times in the next ("billion laughs"): `levels` levels of a few bytes.
inline QByteArray svgOfNestedEntities(int levels)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level <= levels; ++level) {
        svg += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            svg += "&e" + QByteArray::number(level - 1) + ";";
        svg += "\">\n";
    }
    svg += "]>\n"
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
           R"(<rect width="100" height="100" fill="#3366cc"/><text x="0" y="50">&e)" +
           QByteArray::number(levels) + ";</text></svg>";
    return svg;
}

// An SVG naming an entity that stands for a file (its text would be put into the picture).
inline QByteArray svgOfExternalEntity(const QByteArray &url)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY file SYSTEM \"" + url +
           "\">\n]>\n"
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
           R"(<rect width="100" height="100" fill="#3366cc"/><text x="0" y="50">&file;</text></svg>)";
}

// An SVG of one path drawn by `pathData` after "M0 0", stroked `strokeWidth` wide in a
// 1000 x 1000 picture, dashed by `dashes` when given.
inline QByteArray svgOfOnePath(double strokeWidth, const QByteArray &dashes,
                               const QByteArray &pathData)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                     R"(<path fill="none" stroke="#202020" stroke-width=")" +
                     QByteArray::number(strokeWidth) + "\"";
    if (!dashes.isEmpty())
        svg += " stroke-dasharray=\"" + dashes + "\"";
    return svg + " d=\"M0 0" + pathData + "\"/></svg>";
}

// An SVG of one path of `segments` long line segments crossing the picture (each from one
// far point to another). Cheap to draw small, where the stroke is thinner than a pixel;
// minutes at the size of a logo with tiny dashes (200,000 segments take 1.7 MB; the SVG
// reader keeps the first 32,768 points of a path).
inline QByteArray svgOfOneLongPath(int segments, double strokeWidth, const QByteArray &dashes)
{
    QByteArray path;
    path.reserve(qsizetype(segments) * 8);
    for (int i = 0; i < segments; ++i)
        path +=
            " L" + QByteArray::number((i * 37) % 1000) + " " + QByteArray::number((i * 7) % 1000);
    return svgOfOnePath(strokeWidth, dashes, path);
}

// The same of curves: `segments` cubic curves between far points.
inline QByteArray svgOfOneCurvedPath(int segments, double strokeWidth, const QByteArray &dashes)
{
    const auto at = [](int i, int factor) { return QByteArray::number((i * factor) % 1000); };
    QByteArray path;
    for (int i = 0; i < segments; ++i)
        path += " C" + at(i, 37) + " " + at(i, 7) + " " + at(i, 13) + " " + at(i, 3) + " " +
                at(i, 5) + " " + at(i, 11);
    return svgOfOnePath(strokeWidth, dashes, path);
}

// Only the header of a PNG that declares `width` x `height` pixels, an empty data chunk and
// the end: a few bytes that a reader taking the header at its word would allocate gigabytes for.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr += QByteArray(size, 8);
    ihdr += QByteArray("\x08\x02\0\0\0", 5);
    char length[4];
    qToBigEndian(quint32(13), length);
    char crc[4];
    qToBigEndian(pngCrc(ihdr), crc);
    QByteArray png =
        QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + ihdr + QByteArray(crc, 4);
    for (const char *type : {"IDAT", "IEND"}) {
        char chunkCrc[4];
        qToBigEndian(pngCrc(QByteArray(type)), chunkCrc);
        png += QByteArray(4, '\0') + QByteArray(type) + QByteArray(chunkCrc, 4);
    }
    return png;
}

// An SVG of `shapes` small squares under a style sheet of `rules` rules that each match every
// square: cheap to draw, but the SVG reader matches every rule against every element while
// it parses (160 KB of rules over 4,900 squares take it minutes).
inline QByteArray svgOfStyleRules(int rules, int shapes)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                     "<style>";
    for (int i = 0; i < rules; ++i)
        svg += "svg rect{stroke-width:" + QByteArray::number(i % 7) + "}\n";
    svg += "</style><g fill=\"#3366cc\">";
    for (int i = 0; i < shapes; ++i)
        svg += "<rect x=\"" + QByteArray::number(i % 997) + "\" y=\"" +
               QByteArray::number(i % 991) + "\" width=\"3\" height=\"3\"/>\n";
    return svg + "</g></svg>";
}

// An SVG of `depth` groups each inside the one before, a square at the bottom, under `rules`
// descendant rules for a group inside a link: there is none, which the SVG reader finds out
// for every group and rule by walking up all its ancestors.
inline QByteArray svgOfDeepNesting(int depth, int rules)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                     "<style>";
    for (int i = 0; i < rules; ++i)
        svg += "a.r" + QByteArray::number(i) + " g{fill:#3366cc}\n";
    svg += "</style>";
    for (int i = 0; i < depth; ++i)
        svg += "<g>";
    svg += R"(<rect class="r0" width="100" height="100"/>)";
    for (int i = 0; i < depth; ++i)
        svg += "</g>";
    return svg + "</svg>";
}

// An SVG of `count` lines of text.
inline QByteArray svgOfTexts(int count)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)";
    for (int i = 0; i < count; ++i)
        svg += "<text x=\"" + QByteArray::number(i % 900) + "\" y=\"" +
               QByteArray::number(i % 990) + "\" font-size=\"" + QByteArray::number(8 + i % 40) +
               "\">Quarterly figures of the year, region " + QByteArray::number(i) +
               ", before and after tax, in thousands, compared with the year before and with "
               "the plan, per month and per quarter</text>\n";
    return svg + "</svg>";
}

} // namespace HostileImages
