#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Small bridges to the platform that screens of several kinds use: the in-app web view,
// the store page for a rating, sharing the store page. Each goes through its platform/
// interface, so tests put fakes in.
class AppActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppActions(QObject *parent = nullptr);

    // Shows a web page (http or https only; anything else is not opened). Returns whether
    // it was handed on.
    Q_INVOKABLE static bool openInSafari(const QUrl &url);
    // Opens the store page's review form: the "appUrl" constant with "?action=write-review".
    // Opens nothing when that does not form a URL.
    Q_INVOKABLE static bool rateApp();
    // Shares the store page's address (the "appUrl" constant, as a text).
    Q_INVOKABLE static bool shareApp();

    // The review address for a store page text, or an invalid URL when it forms none.
    static QUrl reviewUrl(const QString &appUrl);
};
