#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Closed vocabularies with stored raw values share one way of listing and reading them:
// each enumeration specialises EnumCases with its cases in declaration order and offers
// an overload of rawValue(); fromRawValue() then matches a text exactly (case-sensitive,
// no trimming) and gives no value for any other text.
template <typename E> struct EnumCases;

template <typename E> constexpr const auto &allCases()
{
    return EnumCases<E>::all;
}

template <typename E> std::optional<E> fromRawValue(QStringView text)
{
    for (E value : allCases<E>()) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}
