#include "PropertyList.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    std::optional<QVariant> document()
    {
        if (!nextElement() || m_xml.name() != QLatin1String("plist"))
            return fail(QStringLiteral("no <plist> element"));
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
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(m_xml.errorString());
        return value;
    }

    QString error() const { return m_error; }

private:
    std::nullopt_t fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = m_xml.hasError() ? m_xml.errorString() : reason;
        return std::nullopt;
    }

    // Moves to the next start element; false at the end of the enclosing element.
    bool nextElement()
    {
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
        const QString tag = name.toString();
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        if (tag == QLatin1String("string"))
            return QVariant(text);
        if (tag == QLatin1String("integer")) {
            bool ok = false;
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
            map.insert(key, *value);
        }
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

// The binary form ("bplist00"): objects addressed through an offset table, described by the
// 32-byte trailer at the end of the file. Every offset, length and reference is checked
// against the file before it is followed, and nesting is bounded, so that a damaged or
// cyclic file fails instead of reading out of bounds or recursing forever.
//
// A collection may name the same object many times, so a file of a few hundred bytes can
// stand for a tree of billions of values. Each object is therefore decoded once and shared
// wherever it is named, and a file whose tree would hold more values than maxValues (far more
// than any list this program reads) is refused: neither the reader nor whoever walks the
// value it returns does work out of proportion to the file.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &bytes) : m_bytes(bytes) {}

    std::optional<QVariant> document()
    {
        constexpr qsizetype headerSize = 8;
        constexpr qsizetype trailerSize = 32;
        if (m_bytes.size() < headerSize + trailerSize + 1 || !m_bytes.startsWith("bplist00"))
            return fail(QStringLiteral("not a binary property list"));
        const qsizetype trailer = m_bytes.size() - trailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_refSize = byteAt(trailer + 7);
        const quint64 count = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        const quint64 tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail(QStringLiteral("a damaged trailer"));
        if (count == 0 || top >= count || tableOffset < quint64(headerSize) ||
            tableOffset >= quint64(trailer) ||
            count > quint64(trailer - qsizetype(tableOffset)) / quint64(m_offsetSize))
            return fail(QStringLiteral("a damaged offset table"));
        m_count = count;
        m_tableOffset = qsizetype(tableOffset);
        m_objectsEnd = m_tableOffset;
        m_objects.assign(size_t(count), Decoded{});
        return object(top, 0);
    }

    // The values a tree may hold at the most, counting every place an object is named.
    static constexpr quint64 maxValues = quint64(1) << 20;
    // How deeply values may nest.
    static constexpr int maxDepth = 64;

    QString error() const { return m_error; }

private:
    std::nullopt_t fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return std::nullopt;
    }

    int byteAt(qsizetype at) const { return static_cast<unsigned char>(m_bytes.at(at)); }

    // `size` bytes at `at`, big-endian; the caller has checked the bounds.
    quint64 bigEndian(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint64(byteAt(at + i));
        return value;
    }

    bool within(qsizetype at, quint64 size) const
    {
        return at >= 8 && at <= m_objectsEnd && size <= quint64(m_objectsEnd - at);
    }

    std::optional<qsizetype> offsetOf(quint64 ref)
    {
        if (ref >= m_count)
            return fail(QStringLiteral("a reference to no object"));
        const quint64 offset =
            bigEndian(m_tableOffset + qsizetype(ref) * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= quint64(m_objectsEnd))
            return fail(QStringLiteral("an object outside the file"));
        return qsizetype(offset);
    }

    // The length held in a marker's low half, or in the integer object after it (0xF).
    std::optional<quint64> length(qsizetype *at, int info)
    {
        if (info != 0xF)
            return quint64(info);
        if (!within(*at, 1))
            return fail(QStringLiteral("a length outside the file"));
        const int marker = byteAt(*at);
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
            return fail(QStringLiteral("a length that is not an integer"));
        const int size = 1 << (marker & 0xF);
        if (!within(*at + 1, quint64(size)))
            return fail(QStringLiteral("a length outside the file"));
        const quint64 value = bigEndian(*at + 1, size);
        *at += 1 + size;
        return value;
    }

    // What is known of one object of the offset table.
    struct Decoded
    {
        enum class State : quint8 { unread, reading, read };
        State state = State::unread;
        int height = 0;     // the levels of collections at and below it
        quint64 values = 1; // the values of its tree, itself included
        QVariant value;
    };

    // The object `ref`, `depth` levels below the top: decoded the first time it is named,
    // shared after that.
    std::optional<QVariant> object(quint64 ref, int depth)
    {
        if (ref >= m_count)
            return fail(QStringLiteral("a reference to no object"));
        Decoded &known = m_objects[size_t(ref)];
        if (known.state == Decoded::State::reading)
            return fail(QStringLiteral("a collection that holds itself"));
        if (known.state == Decoded::State::unread) {
            known.state = Decoded::State::reading;
            std::optional<QVariant> value = decode(ref, depth);
            if (!value)
                return std::nullopt;
            known.value = std::move(*value);
            known.state = Decoded::State::read;
        }
        if (depth + known.height > maxDepth)
            return fail(QStringLiteral("values nested too deeply"));
        return known.value;
    }

    // Adds the tree of the object `ref`, just read, to a collection's count and height.
    bool addTree(quint64 ref, quint64 *values, int *height)
    {
        const Decoded &child = m_objects[size_t(ref)];
        *values += child.values;
        *height = std::max(*height, child.height + 1);
        if (*values > maxValues) {
            fail(QStringLiteral("more than %1 values").arg(maxValues));
            return false;
        }
        return true;
    }

    std::optional<QVariant> decode(quint64 ref, int depth)
    {
        if (depth > maxDepth)
            return fail(QStringLiteral("values nested too deeply"));
        const std::optional<qsizetype> start = offsetOf(ref);
        if (!start)
            return std::nullopt;
        qsizetype at = *start;
        const int marker = byteAt(at++);
        const int type = marker >> 4;
        const int info = marker & 0xF;
        switch (type) {
        case 0x0:
            if (info == 0x8 || info == 0x9)
                return QVariant(info == 0x9);
            if (info == 0x0)
                return QVariant();
            break;
        case 0x1: {
            if (info > 4)
                break;
            const int size = 1 << info;
            if (!within(at, quint64(size)))
                return fail(QStringLiteral("an integer outside the file"));
            // 16-byte integers keep their low 8 bytes, read as signed like 8-byte ones.
            const quint64 raw = bigEndian(at + (size == 16 ? 8 : 0), size == 16 ? 8 : size);
            return QVariant(qlonglong(raw));
        }
        case 0x2:
        case 0x3: {
            if ((type == 0x2 && info != 2 && info != 3) || (type == 0x3 && info != 3))
                break;
            const int size = 1 << info;
            if (!within(at, quint64(size)))
                return fail(QStringLiteral("a number outside the file"));
            const quint64 raw = bigEndian(at, size);
            double value;
            if (size == 4) {
                float f;
                const quint32 bits = quint32(raw);
                std::memcpy(&f, &bits, sizeof f);
                value = f;
            } else {
                std::memcpy(&value, &raw, sizeof value);
            }
            if (type == 0x2)
                return QVariant(value);
            // Dates count seconds from 1 January 2001, UTC.
            if (!std::isfinite(value) || std::fabs(value) > 1e13)
                return fail(QStringLiteral("a date out of range"));
            const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            return QVariant(epoch.addMSecs(qint64(std::llround(value * 1000))));
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const std::optional<quint64> count = length(&at, info);
            if (!count)
                return std::nullopt;
            const quint64 unit = type == 0x6 ? 2 : 1;
            if (*count > quint64(m_objectsEnd) || !within(at, *count * unit))
                return fail(QStringLiteral("a text or data outside the file"));
            const char *data = m_bytes.constData() + at;
            if (type == 0x4)
                return QVariant(QByteArray(data, qsizetype(*count)));
            if (type == 0x5)
                return QVariant(QString::fromLatin1(data, qsizetype(*count)));
            QString text(qsizetype(*count), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(char16_t(quint16(bigEndian(at + 2 * i, 2))));
            return QVariant(text);
        }
        case 0x8: {
            const int size = info + 1;
            if (size > 8 || !within(at, quint64(size)))
                break;
            return QVariant(qulonglong(bigEndian(at, size)));
        }
        case 0xA:
        case 0xC:
        case 0xD: {
            const std::optional<quint64> count = length(&at, info);
            if (!count)
                return std::nullopt;
            const quint64 refs = type == 0xD ? 2 : 1;
            if (*count > quint64(m_objectsEnd) || !within(at, *count * refs * quint64(m_refSize)))
                return fail(QStringLiteral("a collection outside the file"));
            auto refAt = [&](quint64 i) {
                return bigEndian(at + qsizetype(i) * m_refSize, m_refSize);
            };
            quint64 values = 1;
            int height = 0;
            auto finish = [&](QVariant collection) {
                Decoded &known = m_objects[size_t(ref)];
                known.values = values;
                known.height = height;
                return std::optional<QVariant>(std::move(collection));
            };
            if (type != 0xD) {
                QVariantList list;
                for (quint64 i = 0; i < *count; ++i) {
                    std::optional<QVariant> value = object(refAt(i), depth + 1);
                    if (!value || !addTree(refAt(i), &values, &height))
                        return std::nullopt;
                    list.append(*value);
                }
                return finish(QVariant(list));
            }
            QVariantMap map;
            for (quint64 i = 0; i < *count; ++i) {
                const std::optional<QVariant> key = object(refAt(i), depth + 1);
                if (!key)
                    return std::nullopt;
                if (key->typeId() != QMetaType::QString)
                    return fail(QStringLiteral("a dictionary key that is not a text"));
                std::optional<QVariant> value = object(refAt(*count + i), depth + 1);
                if (!value || !addTree(refAt(*count + i), &values, &height))
                    return std::nullopt;
                map.insert(key->toString(), *value);
            }
            return finish(QVariant(map));
        }
        default:
            break;
        }
        return fail(
            QStringLiteral("an object of unknown kind 0x%1").arg(marker, 2, 16, QChar(u'0')));
    }

    const QByteArray &m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    qsizetype m_tableOffset = 0;
    qsizetype m_objectsEnd = 0;
    std::vector<Decoded> m_objects; // by reference
    QString m_error;
};

// The old-style text form: `{ key = value; }`, `( a, b )`, quoted and unquoted strings and
// `<hex data>`, with // and /* */ comments between the tokens. Every value is a text, data, a
// list or a dictionary: numbers and flags are plain texts in this form. The bytes are read
// as UTF-8 (a byte-order mark is skipped); a fault names the line it was found on.
class TextReader
{
public:
    explicit TextReader(const QByteArray &bytes) : m_bytes(bytes) {}

    std::optional<QVariant> document()
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        m_text = decoder.decode(m_bytes);
        if (decoder.hasError())
            return fail(QStringLiteral("the text is not UTF-8"));
        if (m_text.startsWith(QChar(0xFEFF)))
            m_at = 1;
        if (!skipSpace())
            return std::nullopt;
        if (atEnd())
            return fail(QStringLiteral("no value"));
        std::optional<QVariant> value = readValue(0);
        if (!value)
            return std::nullopt;
        if (!skipSpace())
            return std::nullopt;
        if (!atEnd())
            return fail(QStringLiteral("%1 after the value").arg(describe(peek())));
        return value;
    }

    QString error() const { return m_error; }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_at); }

    std::nullopt_t fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(m_line).arg(reason);
        return std::nullopt;
    }

    static QString describe(QChar c)
    {
        if (c.isNull())
            return QStringLiteral("the end of the text");
        if (c.isPrint() && !c.isSpace())
            return QStringLiteral("'%1'").arg(c);
        return QStringLiteral("the character U+%1")
            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }

    void advance()
    {
        if (m_text.at(m_at) == u'\n')
            ++m_line;
        ++m_at;
    }

    // Skips blanks, line breaks and comments; false (with the fault) for a comment that is
    // never closed.
    bool skipSpace()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                advance();
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'*') {
                const int line = m_line;
                advance();
                advance();
                while (
                    !(peek() == u'*' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'/')) {
                    if (atEnd()) {
                        m_line = line;
                        fail(QStringLiteral("a comment /* that is never closed"));
                        return false;
                    }
                    advance();
                }
                advance();
                advance();
            } else {
                return true;
            }
        }
        return true;
    }

    static bool isUnquoted(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'$' || u == u'/' || u == u':' || u == u'.' || u == u'-';
    }

    static int hexDigit(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }

    std::optional<QVariant> readValue(int depth)
    {
        if (depth > 64)
            return fail(QStringLiteral("values nested too deeply"));
        const QChar c = peek();
        if (c == u'{')
            return readDict(depth);
        if (c == u'(')
            return readArray(depth);
        if (c == u'<')
            return readData();
        if (c == u'"' || c == u'\'' || isUnquoted(c)) {
            std::optional<QString> text = readString();
            if (!text)
                return std::nullopt;
            return QVariant(*text);
        }
        return fail(QStringLiteral("%1 where a value should be").arg(describe(c)));
    }

    std::optional<QString> readString()
    {
        const QChar quote = peek();
        if (quote != u'"' && quote != u'\'') {
            const qsizetype start = m_at;
            while (!atEnd() && isUnquoted(peek()))
                advance();
            return m_text.mid(start, m_at - start);
        }
        const int line = m_line;
        advance();
        QString text;
        for (;;) {
            if (atEnd()) {
                m_line = line;
                return fail(QStringLiteral("a quoted text that is never closed"));
            }
            const QChar c = peek();
            advance();
            if (c == quote)
                break;
            if (c != u'\\') {
                text.append(c);
                continue;
            }
            if (atEnd())
                continue; // reported as the unclosed text above
            if (!readEscape(&text))
                return std::nullopt;
        }
        // A \U escape may give half of a surrogate pair; only whole pairs are text.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                return fail(QStringLiteral("a \\U escape that is half of a character"));
        }
        return text;
    }

    // The escape after a backslash, appended to the text.
    bool readEscape(QString *text)
    {
        const QChar c = peek();
        advance();
        switch (c.unicode()) {
        case u'a':
            text->append(u'\a');
            return true;
        case u'b':
            text->append(u'\b');
            return true;
        case u'f':
            text->append(u'\f');
            return true;
        case u'n':
            text->append(u'\n');
            return true;
        case u'r':
            text->append(u'\r');
            return true;
        case u't':
            text->append(u'\t');
            return true;
        case u'v':
            text->append(u'\v');
            return true;
        case u'U': {
            int value = 0;
            int digits = 0;
            while (digits < 4 && !atEnd() && hexDigit(peek()) >= 0) {
                value = value * 16 + hexDigit(peek());
                advance();
                ++digits;
            }
            if (digits == 0) {
                fail(QStringLiteral("a \\U escape without hexadecimal digits"));
                return false;
            }
            text->append(QChar(char16_t(value)));
            return true;
        }
        default:
            break;
        }
        if (c >= u'0' && c <= u'7') {
            int value = c.unicode() - u'0';
            for (int digits = 1; digits < 3 && peek() >= u'0' && peek() <= u'7'; ++digits) {
                value = value * 8 + (peek().unicode() - u'0');
                advance();
            }
            if (value > 0xFF) {
                fail(QStringLiteral("an octal escape above \\377"));
                return false;
            }
            text->append(QChar(char16_t(value)));
            return true;
        }
        // Any other character stands for itself: \\, \", \' and the like.
        text->append(c);
        return true;
    }

    std::optional<QVariant> readData()
    {
        const int line = m_line;
        advance();
        QByteArray data;
        int high = -1;
        for (;;) {
            if (!skipSpace())
                return std::nullopt;
            if (atEnd()) {
                m_line = line;
                return fail(QStringLiteral("a <data> that is never closed"));
            }
            const QChar c = peek();
            if (c == u'>') {
                advance();
                break;
            }
            const int digit = hexDigit(c);
            if (digit < 0)
                return fail(QStringLiteral("%1 inside <data>").arg(describe(c)));
            advance();
            if (high < 0) {
                high = digit;
            } else {
                data.append(char((high << 4) | digit));
                high = -1;
            }
        }
        if (high >= 0)
            return fail(QStringLiteral("an odd number of hexadecimal digits in <data>"));
        return QVariant(data);
    }

    std::optional<QVariant> readDict(int depth)
    {
        const int line = m_line;
        advance();
        QVariantMap map;
        for (;;) {
            if (!skipSpace())
                return std::nullopt;
            if (atEnd()) {
                m_line = line;
                return fail(QStringLiteral("a dictionary { that is never closed"));
            }
            if (peek() == u'}') {
                advance();
                return QVariant(map);
            }
            const QChar first = peek();
            if (first != u'"' && first != u'\'' && !isUnquoted(first))
                return fail(
                    QStringLiteral("%1 where a dictionary key should be").arg(describe(first)));
            const std::optional<QString> key = readString();
            if (!key || !skipSpace())
                return std::nullopt;
            if (peek() != u'=')
                return fail(QStringLiteral("the key %1 has no '=' and value").arg(*key));
            advance();
            if (!skipSpace())
                return std::nullopt;
            if (atEnd() || peek() == u';' || peek() == u'}')
                return fail(QStringLiteral("the key %1 has no value").arg(*key));
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value || !skipSpace())
                return std::nullopt;
            if (peek() != u';')
                return fail(QStringLiteral("the entry %1 is not ended by ';'").arg(*key));
            advance();
            map.insert(*key, *value);
        }
    }

    std::optional<QVariant> readArray(int depth)
    {
        const int line = m_line;
        advance();
        QVariantList list;
        for (;;) {
            if (!skipSpace())
                return std::nullopt;
            if (atEnd()) {
                m_line = line;
                return fail(QStringLiteral("a list ( that is never closed"));
            }
            if (peek() == u')') {
                advance();
                return QVariant(list);
            }
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value || !skipSpace())
                return std::nullopt;
            list.append(*value);
            // Values are parted by ','; one may also follow the last.
            if (peek() == u',') {
                advance();
            } else if (peek() != u')') {
                if (atEnd()) {
                    m_line = line;
                    return fail(QStringLiteral("a list ( that is never closed"));
                }
                return fail(QStringLiteral("%1 between two list values").arg(describe(peek())));
            }
        }
    }

    const QByteArray &m_bytes;
    QString m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

// The XML form begins with '<' and a tag; a '<' followed only by hexadecimal digits and
// blanks up to '>' is data in the text form.
bool looksLikeXml(const QByteArray &bytes)
{
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && QChar::isSpace(uchar(bytes.at(at))))
        ++at;
    if (at >= bytes.size() || bytes.at(at) != '<')
        return false;
    for (++at; at < bytes.size() && bytes.at(at) != '>'; ++at) {
        const char c = bytes.at(at);
        if (!std::isxdigit(uchar(c)) && !QChar::isSpace(uchar(c)))
            return true;
    }
    return false;
}

} // namespace

std::optional<QVariant> PropertyList::read(const QByteArray &bytes, QString *error)
{
    if (bytes.startsWith("bplist")) {
        BinaryReader reader(bytes);
        std::optional<QVariant> value = reader.document();
        if (!value && error)
            *error = reader.error();
        return value;
    }
    if (looksLikeXml(bytes) || bytes.isEmpty()) {
        Reader reader(bytes);
        std::optional<QVariant> value = reader.document();
        if (!value && error)
            *error = reader.error();
        return value;
    }
    TextReader reader(bytes);
    std::optional<QVariant> value = reader.document();
    if (!value && error)
        *error = reader.error();
    return value;
}
