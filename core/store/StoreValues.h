#pragma once

// How the store turns the values of its objects into SQLite values and back, and reads a
// document number: shared by the reader and the writes of each entity.

#include "ItemServiceEntity.h"
#include "PackedTexts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <QVariant>

#include <limits>
#include <optional>

namespace StoreInternals {

inline const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// Present texts are never null, so that null can stand for an absent attribute.
inline QString presentText(const QString &text)
{
    if (text.isNull())
        return emptyText();
    return hasLoneSurrogate(text) ? wellFormedText(text) : text;
}

inline QString optionalText(const std::optional<QString> &text)
{
    return text ? presentText(*text) : QString();
}

inline QByteArray optionalBytes(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QByteArray();
    return bytes->isNull() ? QByteArray("") : *bytes;
}

inline QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

inline QVariant bytesValue(const QByteArray &bytes)
{
    return bytes.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

inline QVariant uuidValue(const QUuid &id)
{
    return id.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(id.toRfc4122());
}

inline QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

inline qint64 dateMs(const QDateTime &date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QString decimalText(__int128 value);

inline char16_t codeUnit(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

// A byte of a multi-byte UTF-8 sequence reads as no ASCII character.
inline char16_t codeUnit(QByteArrayView text, qsizetype i)
{
    return char16_t(uchar(text[i]));
}

template <typename Text> Text trimSpacesAndTabs(Text text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (codeUnit(text, start) == u' ' || codeUnit(text, start) == u'\t'))
        ++start;
    while (end > start && (codeUnit(text, end - 1) == u' ' || codeUnit(text, end - 1) == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

// An optional sign and ASCII digits only, within the 64-bit range, in UTF-16 or UTF-8.
template <typename Text> std::optional<qint64> readDigits(Text text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (codeUnit(text, 0) == u'+' || codeUnit(text, 0) == u'-')) {
        negative = codeUnit(text, 0) == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the smallest 64-bit value fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = codeUnit(text, i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

inline QList<ItemServiceEntity *> withoutRepeats(const QList<ItemServiceEntity *> &lines)
{
    QList<ItemServiceEntity *> unique;
    QSet<ItemServiceEntity *> seen;
    for (ItemServiceEntity *line : lines) {
        if (!seen.contains(line)) {
            seen.insert(line);
            unique.append(line);
        }
    }
    return unique;
}

// A document number read as a whole number for sorting, and for the next number.
struct NumberFields
{
    qint64 sortNumber = 0;
    bool hasNextNumber = false;
    qint64 nextNumber = 0;
};

inline NumberFields readNumberFields(QByteArrayView number)
{
    // Read from the stored UTF-8: a number is ASCII only, and any other character, in
    // either form, makes it unreadable.
    NumberFields fields;
    fields.sortNumber = readDigits(number).value_or(0);
    const std::optional<qint64> next = readDigits(trimSpacesAndTabs(number));
    fields.hasNextNumber = next.has_value();
    fields.nextNumber = next.value_or(0);
    return fields;
}

template <int N> void bindTexts(QSqlQuery &query, const typename PackedTexts<N>::Values &values)
{
    for (const auto &value : values)
        query.addBindValue(textValue(value ? presentText(value->toString()) : QString()));
}

} // namespace StoreInternals
