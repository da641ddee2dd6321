/*
 * Parses an XML property list into nested QVariant values by recursive descent over a
 * QXmlStreamReader. document() requires the <plist> root and exactly one value inside it,
 * readValue dispatches on the element name, and readDict and readArray loop over child elements
 * until their end tag. Every failure records the first reason in m_error and unwinds as an empty
 * optional, which read() hands back with that reason.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    std::optional<QVariant> document()
    {
        // The binary and the old-style text forms are not read: they fail here.
        if (!nextElement() || m_xml.name() != QLatin1String("plist")) {
            m_error = QStringLiteral("not an XML property list (no <plist> element)");
            if (m_xml.hasError())
                m_error += QStringLiteral(": ") + m_xml.errorString();
            return std::nullopt;
        }
        // An empty <plist>, or text where the value element should be, stops here.
        if (!nextElement())
            return fail(QStringLiteral("an empty <plist>"));
        std::optional<QVariant> value = readValue(0);
        if (!value)
            return std::nullopt;
        // Nothing but the end of <plist> may follow.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return fail(QStringLiteral("more than one value in <plist>"));
        }
        // A premature end is tolerated, so a document that stops before </plist> is closed is
        // still accepted once its one value is complete.
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(m_xml.errorString());
        return value;
    }

    QString error() const { return m_error; }

private:
    // Returns nullopt_t so that failing branches can write return fail(...) in any function
    // returning an optional. Only the first reason is kept, and the XML reader's own message is
    // preferred over the given one when the reader has an error.
    std::nullopt_t fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = m_xml.hasError() ? m_xml.errorString() : reason;
        return std::nullopt;
    }

    // Moves to the next start element; false at the end of the enclosing element.
    bool nextElement()
    {
        // Whitespace, comments and processing instructions are skipped. Reaching an end tag and
        // meeting stray text both return false; callers tell the two apart with isEndElement().
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    std::optional<QVariant> readValue(int depth)
    {
        // Each dict or array level adds one, so values nested more than 64 levels below the top
        // value are refused, which bounds the recursion depth.
        if (depth > 64)
            return fail(QStringLiteral("values nested too deeply"));
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDict(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool value = name == QLatin1String("true");
            m_xml.skipCurrentElement();
            return QVariant(value);
        }
        // Copied because the string view from name() stays valid only until the reader moves on,
        // which readElementText does.
        const QString tag = name.toString();
        // A child element inside a scalar value makes readElementText fail with a reader error.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        if (tag == QLatin1String("string"))
            return QVariant(text);
        if (tag == QLatin1String("integer")) {
            bool ok = false;
            // Surrounding whitespace is allowed: " 42 " reads as 42, while "4.2" fails.
            const qlonglong value = text.trimmed().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("<integer> %1 is not a whole number").arg(text));
            return QVariant(value);
        }
        if (tag == QLatin1String("real")) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("<real> %1 is not a number").arg(text));
            return QVariant(value);
        }
        if (tag == QLatin1String("date")) {
            const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!value.isValid())
                return fail(QStringLiteral("<date> %1 is not a date").arg(text));
            return QVariant(value);
        }
        if (tag == QLatin1String("data"))
            return QVariant(QByteArray::fromBase64(text.toLatin1()));
        return fail(QStringLiteral("unknown element <%1>").arg(tag));
    }

    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            // Entries must alternate a <key> and then its value; a value that comes first is
            // refused.
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("a dictionary value without its <key>"));
            const QString key = m_xml.readElementText();
            if (m_xml.hasError())
                return fail(m_xml.errorString());
            if (!nextElement())
                return fail(QStringLiteral("the key %1 has no value").arg(key));
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key keeps the later value, because insert replaces the earlier one.
            map.insert(key, *value);
        }
        // The loop ends either at </dict>, which is success, or at stray text or a reader error,
        // which is not.
        if (m_xml.hasError() || !m_xml.isEndElement())
            return fail(QStringLiteral("an unfinished <dict>"));
        return QVariant(map);
    }

    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        if (m_xml.hasError() || !m_xml.isEndElement())
            return fail(QStringLiteral("an unfinished <array>"));
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

} // namespace

std::optional<QVariant> PropertyList::read(const QByteArray &bytes, QString *error)
{
    Reader reader(bytes);
    std::optional<QVariant> value = reader.document();
    // The error text is written only on failure, and only when the caller passed somewhere to put
    // it.
    if (!value && error)
        *error = reader.error();
    return value;
}
