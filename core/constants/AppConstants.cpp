/*
 * Resolves the deployment constants from the bundled property list. load keeps its string entries,
 * dictionary() caches that result for the process, and check names the first fault. value and
 * verify turn any fault into stop, which prints it and ends the process at once.
 */
#include "AppConstants.h"

#include "PropertyList.h"

#include <QFile>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>

QString AppConstants::keyText(Key key)
{
    // The switch has no default, so every enumerator is handled explicitly; the return after it
    // covers a value outside the enumeration.
    switch (key) {
    case Key::email:
        return QStringLiteral("email");
    case Key::appUrl:
        return QStringLiteral("appUrl");
    case Key::termsUrl:
        return QStringLiteral("termsUrl");
    case Key::privacyUrl:
        return QStringLiteral("privacyUrl");
    case Key::mailAppUrl:
        return QStringLiteral("mailAppUrl");
    }
    return {};
}

QString AppConstants::missingKeyMessage(Key key)
{
    return QStringLiteral("Missing key ") + keyText(key) + QStringLiteral(" in AppConstants.plist");
}

std::optional<AppConstants::Dictionary> AppConstants::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> top = PropertyList::read(file.readAll());
    // A readable file whose top level is an array or a scalar counts as a failed load, just like
    // an unreadable one.
    if (!top || top->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    Dictionary texts;
    const QVariantMap map = top->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

std::optional<QString> AppConstants::check(const std::optional<Dictionary> &dictionary)
{
    if (!dictionary)
        return loadFailureMessage();
    // Keys are checked in allKeys order, so when both email and termsUrl are missing the message
    // names email.
    for (Key key : allKeys) {
        if (!dictionary->contains(keyText(key)))
            return missingKeyMessage(key);
    }
    return std::nullopt;
}

const std::optional<AppConstants::Dictionary> &AppConstants::dictionary()
{
    // Initialised on the first call only, and C++ runs that initialisation once even across
    // threads; a failed load is cached as a failure too.
    static const std::optional<Dictionary> loaded = load(resourcePath());
    return loaded;
}

QString AppConstants::value(Key key)
{
    const std::optional<Dictionary> &texts = dictionary();
    if (!texts)
        stop(loadFailureMessage());
    const auto found = texts->constFind(keyText(key));
    if (found == texts->cend())
        stop(missingKeyMessage(key));
    // Reached only when the key was found, since stop never returns.
    return *found;
}

void AppConstants::verify()
{
    if (const std::optional<QString> fault = check(dictionary()))
        stop(*fault);
}

void AppConstants::stop(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    // Nothing is pending anywhere (every store change is written when it is made), so the
    // process ends here without running the exit handlers of a half-started program.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
