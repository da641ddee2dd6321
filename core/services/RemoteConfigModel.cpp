/*
 * Turns a JSON payload into a RemoteConfigModel, checking in turn that it is present, parses, is
 * an object and holds a boolean flag; the first check that fails decides the translated reason.
 */
#include "RemoteConfigModel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("RemoteConfigModel", text);
}
} // namespace

std::optional<RemoteConfigModel> RemoteConfigModel::decode(const QByteArray &json, QString *error)
{
    // Reports through error only when the caller passed one; a null pointer just gets
    // std::nullopt.
    auto failed = [error](const QString &reason) -> std::optional<RemoteConfigModel> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (json.trimmed().isEmpty())
        return failed(tr("The data couldn't be read because it is missing."));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(tr("The data couldn't be read because it isn't valid JSON (%1).")
                          .arg(parseError.errorString()));
    if (!document.isObject())
        return failed(tr("The data couldn't be read because it isn't a JSON object."));
    const QJsonValue flag = document.object().value(QStringLiteral("enabledAppRatingRequest"));
    if (flag.isUndefined())
        return failed(tr("No value associated with key \"enabledAppRatingRequest\"."));
    // A present flag of another type, such as the string "true", fails here rather than counting
    // as missing.
    if (!flag.isBool())
        return failed(tr("Expected to decode a boolean for \"enabledAppRatingRequest\"."));
    return RemoteConfigModel{flag.toBool()};
}
