#include "SafeSvg.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SafeSvg {

namespace {

bool isInternal(QStringView reference)
{
    return reference.trimmed().startsWith(u'#');
}

bool isEmbedded(QStringView reference)
{
    return reference.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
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

} // namespace

bool isSvg(const QByteArray &data)
{
    QByteArray head = data.left(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    return head.startsWith('<') && head.contains("<svg");
}

QByteArray withoutExternalReferences(const QByteArray &svg)
{
    QXmlStreamReader reader(svg);
    // Prefixes are kept as they are written, declared or not, as the SVG reader takes them.
    reader.setNamespaceProcessing(false);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    bool seenRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool isImage = localName(reader.qualifiedName()) == QLatin1String("image");
            // A picture of its own only when it is embedded; a picture from a file is left
            // out with everything inside it.
            if (isImage && !isEmbedded(hrefOf(attributes))) {
                reader.skipCurrentElement();
                break;
            }
            seenRoot = true;
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.isDefault())
                    continue;
                const QStringView name = localName(attribute.qualifiedName());
                if (name == QLatin1String("href") && !isInternal(attribute.value()) &&
                    !(isImage && isEmbedded(attribute.value())))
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
    if (reader.hasError() || !seenRoot)
        return {};
    return result;
}

} // namespace SafeSvg
