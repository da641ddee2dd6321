#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The remote configuration the program reads: whether the tab shell may ask for a review.
struct RemoteConfigModel
{
    bool enabledAppRatingRequest = false;

    // Decodes a JSON object whose member "enabledAppRatingRequest" is a boolean (other
    // members are ignored); no value, with the reason in error, otherwise.
    static std::optional<RemoteConfigModel> decode(const QByteArray &json, QString *error);

    friend bool operator==(const RemoteConfigModel &, const RemoteConfigModel &) = default;
};
