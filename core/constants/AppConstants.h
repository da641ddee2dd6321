#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The deployment constants: texts in the property list AppConstants.plist among the
// application's resources, loaded once and kept for the whole process. A missing or
// malformed file, or a missing key, is a packaging fault that stops the program with a
// message; verify() finds it at start-up, before anyone needs a constant.
class AppConstants
{
public:
    enum class Key { email, appUrl, termsUrl, privacyUrl, mailAppUrl };
    static constexpr Key allKeys[] = {Key::email, Key::appUrl, Key::termsUrl, Key::privacyUrl,
                                      Key::mailAppUrl};

    // The key text of a key: its name ("email", "appUrl", ...).
    static QString keyText(Key key);

    // The text stored under the key. Stops the program when the file or the key is missing.
    static QString value(Key key);
    // Loads the file and checks every key; stops the program at the first fault.
    static void verify();

    // The file the constants come from.
    static QString resourcePath() { return QStringLiteral(":/AppConstants.plist"); }

    using Dictionary = QHash<QString, QString>;
    // The text entries of the property list at the path (entries of any other type are
    // dropped); no value when it cannot be read or its top level is not a dictionary.
    static std::optional<Dictionary> load(const QString &path);
    // The first fault of a dictionary against the keys, as the message the program stops
    // with; no value when every key is there.
    static std::optional<QString> check(const std::optional<Dictionary> &dictionary);

    static QString loadFailureMessage()
    {
        return QStringLiteral("Failed to load AppConstants.plist");
    }
    static QString missingKeyMessage(Key key);

    // Prints the message and ends the process with a failure status.
    [[noreturn]] static void stop(const QString &message);

private:
    static const std::optional<Dictionary> &dictionary();
};
