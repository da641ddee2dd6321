#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The stored user values the screens share (the user's settings file), read fresh on every
// call: the two first-launch flags and the version last asked for a review.
class AppStorage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QString isOnboardingCompletedKey() { return QStringLiteral("isOnboardingCompleted"); }
    static QString isCreatedBusinessProfileKey()
    {
        return QStringLiteral("isCreatedBusinessProfile");
    }
    static QString lastReviewRequestVersionKey()
    {
        return QStringLiteral("lastReviewRequestVersion");
    }

    explicit AppStorage(QObject *parent = nullptr);

    // A stored flag; false when absent.
    Q_INVOKABLE static bool flag(const QString &key);
    Q_INVOKABLE static void setFlag(const QString &key, bool value);
    // A stored text; empty when absent.
    Q_INVOKABLE static QString text(const QString &key);
    Q_INVOKABLE static void setText(const QString &key, const QString &value);
};
