#pragma once

#include <QUrl>

// Hands a URL to the system: web pages, the store page, a mail program.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Returns false when nothing could open the URL.
    virtual bool openUrl(const QUrl &url) = 0;

    // The process's opener: the desktop's, or one installed with setShared() (not owned;
    // null brings back the desktop's).
    static UrlOpener &shared();
    static void setShared(UrlOpener *opener);
};

// The desktop opener: the user's browser or the program registered for the scheme.
class DesktopUrlOpener : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};
