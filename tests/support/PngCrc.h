#pragma once

#include <QByteArray>

// The CRC-32 a PNG chunk carries, over its type and data: tests that write PNG files by
// hand need it for libpng to take their chunks.
inline quint32 pngCrc(const QByteArray &typeAndData)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : typeAndData) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
