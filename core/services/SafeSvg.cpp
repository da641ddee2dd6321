#include "SafeSvg.h"

#include "ImageContent.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace SafeSvg {

namespace {

bool isInternal(QStringView reference)
{
    return reference.trimmed().startsWith(u'#');
}

// A name without its prefix ("href" of "xlink:href").
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

QStringView hrefOf(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (localName(attribute.qualifiedName()) == QLatin1String("href"))
            return attribute.value();
    }
    return {};
}

// The bytes a data: URL holds; none when it is no data: URL.
std::optional<QByteArray> dataUrlBytes(QStringView reference)
{
    const QStringView url = reference.trimmed();
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringView header = url.mid(5, comma - 5);
    const QStringView payload = url.mid(comma + 1);
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload.toLatin1());
    return QByteArray::fromPercentEncoding(payload.toUtf8());
}

// The data: URL to draw for an <image> reference: PNG or JPEG pixels, written anew; empty
// when the picture is to be left out. The pictures of one document are read whole, each at
// its own size, and together they take at most ImageContent::maxDecodingBytes; `used` counts
// what the pictures kept so far take.
QString pictureReference(QStringView reference, qint64 &used)
{
    const std::optional<QByteArray> bytes = dataUrlBytes(reference);
    if (!bytes)
        return {};
    // Negative for anything but PNG or JPEG pixels.
    const qint64 needed = ImageContent::bytesWhenReadWhole(*bytes);
    if (needed < 0 || used + needed > ImageContent::maxDecodingBytes)
        return {};
    used += needed;
    const QByteArray type = ImageContent::formatOf(*bytes) == "png" ? "image/png" : "image/jpeg";
    return QString::fromLatin1("data:" + type + ";base64," + bytes->toBase64());
}

// Whether the document type (the current DTD token) declares text to be put in where the
// document names it: entities, which the reader expands wherever they are used (a few bytes
// declaring one entity used thousands of times stand for gigabytes), or attribute defaults,
// which it adds to every element of their kind. Both would grow what is parsed and drawn past
// every bound taken on the bytes; no drawing needs them.
bool declaresReplacements(const QXmlStreamReader &reader)
{
    const QStringView dtd = reader.text();
    return !reader.entityDeclarations().isEmpty() || dtd.contains(QLatin1String("<!ENTITY")) ||
           dtd.contains(QLatin1String("<!ATTLIST"));
}

} // namespace

bool isSvg(const QByteArray &data)
{
    QByteArray head = data.left(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    return head.startsWith('<') && head.contains("<svg");
}

Cleaned clean(const QByteArray &svg)
{
    const Cleaned tooLarge{{}, Outcome::tooLarge};
    if (svg.size() > maxBytes)
        return tooLarge;
    QXmlStreamReader reader(svg);
    // Prefixes are kept as they are written, declared or not, as the SVG reader takes them.
    reader.setNamespaceProcessing(false);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    bool seenRoot = false;
    int elements = 0;
    qint64 pictureBytes = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::DTD:
            // Left out, but read first: what it declares would be expanded from here on.
            if (declaresReplacements(reader))
                return tooLarge;
            break;
        case QXmlStreamReader::StartElement: {
            if (++elements > maxElements)
                return tooLarge;
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool isImage = localName(reader.qualifiedName()) == QLatin1String("image");
            // A picture of its own only when it holds PNG or JPEG pixels; any other is left
            // out with everything inside it.
            const QString picture =
                isImage ? pictureReference(hrefOf(attributes), pictureBytes) : QString();
            if (isImage && picture.isEmpty()) {
                reader.skipCurrentElement();
                break;
            }
            seenRoot = true;
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.isDefault())
                    continue;
                const QStringView name = localName(attribute.qualifiedName());
                if (isImage && name == QLatin1String("href")) {
                    writer.writeAttribute(attribute.qualifiedName().toString(), picture);
                    continue;
                }
                if (name == QLatin1String("href") && !isInternal(attribute.value()))
                    continue;
                if (attribute.qualifiedName() == QLatin1String("xml:base"))
                    continue;
                writer.writeAttribute(attribute.qualifiedName().toString(),
                                      attribute.value().toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            // What is parsed and drawn is the cleaned text: it keeps within the same bound.
            if (result.size() > maxBytes)
                return tooLarge;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        default:
            // Comments, the DTD, processing instructions (style sheets) and references to
            // entities the document does not declare are left out.
            break;
        }
    }
    if (result.size() > maxBytes)
        return tooLarge;
    if (reader.hasError() || !seenRoot)
        return {{}, Outcome::notSvg};
    return {result, Outcome::cleaned};
}

QByteArray withoutExternalReferences(const QByteArray &svg)
{
    return clean(svg).svg;
}

} // namespace SafeSvg
