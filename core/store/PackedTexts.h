#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// The text with every lone UTF-16 surrogate (half of a character, as left by cutting a text
// inside an emoji) replaced by U+FFFD. The store keeps only such texts, in memory and in the
// file alike: SQLite would otherwise read the lone half together with the next character.
inline bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

inline QString wellFormedText(QStringView text)
{
    QString result;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        bool lone = false;
        if (c.isHighSurrogate())
            lone = i + 1 >= size || !text[i + 1].isLowSurrogate();
        else if (c.isLowSurrogate())
            lone = i == 0 || !text[i - 1].isHighSurrogate();
        if (lone && result.isNull()) {
            result.reserve(size);
            result.append(text.left(i));
        }
        if (!result.isNull())
            result.append(lone ? QChar(QChar::ReplacementCharacter) : c);
    }
    return result.isNull() ? text.toString() : result;
}

// Large blocks that the texts of a whole table are loaded into at once, so that opening
// a store of hundreds of thousands of rows costs a few allocations instead of one per row.
// Owned by the store; lives as long as the entities that point into it.
class TextSlab
{
public:
    char *allocate(qsizetype size)
    {
        if (size > m_left) {
            const qsizetype block = std::max<qsizetype>(size, 1 << 20);
            // Not zero-filled: every byte handed out is written before it is read.
            m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(block)]));
            m_next = m_blocks.back().get();
            m_left = block;
        }
        char *bytes = m_next;
        m_next += size;
        m_left -= size;
        return bytes;
    }

    // Takes over the other slab's blocks; the texts in them stay where they are.
    void absorb(TextSlab &&other)
    {
        for (std::unique_ptr<char[]> &block : other.m_blocks)
            m_blocks.push_back(std::move(block));
        other.m_blocks.clear();
        other.m_next = nullptr;
        other.m_left = 0;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    qsizetype m_left = 0;
};

// The text attributes of one stored row, kept together as UTF-8 in one buffer: each
// attribute is written as its length plus one in a variable-length prefix (0 for an
// absent attribute), followed by its bytes. So an attribute is either absent or a
// (possibly empty) text. The buffer is the row's own, or lies in the store's TextSlab.
template <int N> class PackedTexts
{
    static_assert(N > 0);

public:
    using Values = std::array<std::optional<QStringView>, N>;
    using Utf8Values = std::array<std::optional<QByteArrayView>, N>;

    PackedTexts() = default;
    PackedTexts(const PackedTexts &) = delete;
    PackedTexts &operator=(const PackedTexts &) = delete;
    ~PackedTexts() { release(); }

    void assign(const Values &values)
    {
        std::array<QByteArray, N> encoded;
        Utf8Values utf8;
        for (int i = 0; i < N; ++i) {
            if (values[i]) {
                encoded[i] = hasLoneSurrogate(*values[i]) ? wellFormedText(*values[i]).toUtf8()
                                                          : values[i]->toUtf8();
                utf8[i] = QByteArrayView(encoded[i]);
            }
        }
        assignUtf8(utf8);
    }

    // With a slab the bytes go there (for rows loaded in bulk); without, the row owns them.
    void assignUtf8(const Utf8Values &values, TextSlab *slab = nullptr)
    {
        const Packed packed = pack(values, slab);
        release();
        m_bytes = packed.bytes;
        m_size = packed.size;
        m_owned = slab == nullptr;
    }

    // A row's texts packed into the slab before the row's object exists; adopt() hands
    // them to the object later without copying.
    struct Packed
    {
        const char *bytes = nullptr;
        qint32 size = 0;
    };
    static Packed packUtf8(const Utf8Values &values, TextSlab &slab) { return pack(values, &slab); }
    void adopt(const Packed &packed)
    {
        release();
        m_bytes = packed.bytes;
        m_size = packed.size;
    }

    bool has(int field) const { return locate(field).has_value(); }

    // The attribute's bytes; empty when absent.
    QByteArrayView utf8(int field) const { return locate(field).value_or(QByteArrayView()); }

    // The attribute as a text: null when absent, never null when present.
    QString text(int field) const
    {
        const std::optional<QByteArrayView> bytes = locate(field);
        if (!bytes)
            return QString();
        return bytes->isEmpty() ? QStringLiteral("") : QString::fromUtf8(*bytes);
    }

    std::optional<QString> optional(int field) const
    {
        return has(field) ? std::optional<QString>(text(field)) : std::nullopt;
    }

private:
    static Packed pack(const Utf8Values &values, TextSlab *slab)
    {
        qsizetype total = 0;
        for (const auto &value : values)
            total += prefixSize(value) + (value ? value->size() : 0);
        char *bytes = slab ? slab->allocate(total) : new char[size_t(total)];
        char *p = bytes;
        for (const auto &value : values) {
            quint64 prefix = value ? quint64(value->size()) + 1 : 0;
            do {
                *p++ = char((prefix & 0x7f) | (prefix > 0x7f ? 0x80 : 0));
                prefix >>= 7;
            } while (prefix);
            if (value && !value->isEmpty()) {
                std::memcpy(p, value->data(), size_t(value->size()));
                p += value->size();
            }
        }
        return {bytes, qint32(total)};
    }

    static qsizetype prefixSize(const std::optional<QByteArrayView> &value)
    {
        quint64 prefix = value ? quint64(value->size()) + 1 : 0;
        qsizetype size = 0;
        do {
            ++size;
            prefix >>= 7;
        } while (prefix);
        return size;
    }

    std::optional<QByteArrayView> locate(int field) const
    {
        const char *p = m_bytes;
        const char *end = p + m_size;
        for (int i = 0; p < end; ++i) {
            quint64 prefix = 0;
            int shift = 0;
            while (p < end) {
                const auto byte = static_cast<unsigned char>(*p++);
                prefix |= quint64(byte & 0x7f) << shift;
                shift += 7;
                if (!(byte & 0x80))
                    break;
            }
            const qsizetype length = prefix ? qsizetype(prefix - 1) : 0;
            if (i == field) {
                if (!prefix)
                    return std::nullopt;
                return QByteArrayView(p, length);
            }
            p += length;
        }
        return std::nullopt;
    }

    void release()
    {
        if (m_owned)
            delete[] m_bytes;
        m_bytes = nullptr;
        m_size = 0;
        m_owned = false;
    }

    const char *m_bytes = nullptr;
    qint32 m_size = 0;
    bool m_owned = false;
};
