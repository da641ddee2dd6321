#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Reads property lists, in the XML and in the binary ("bplist00") form (dict, array, string,
// integer, real, true, false, date, data) and in the old-style text form (dictionaries,
// lists, texts and data; a number there is a text).
namespace PropertyList {

// The value at the top of the list, or no value (with the reason in error) when the bytes
// are not a well-formed property list.
std::optional<QVariant> read(const QByteArray &bytes, QString *error = nullptr);

} // namespace PropertyList
