#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Reads a property list in its XML form (dict, array, string, integer, real, true, false,
// date, data), as the bundled AppConstants.plist is written. The binary and the old-style
// text forms are refused with an error.
namespace PropertyList {

// The value at the top of the list, or no value (with the reason in error) when the bytes
// are not a well-formed XML property list.
std::optional<QVariant> read(const QByteArray &bytes, QString *error = nullptr);

} // namespace PropertyList
