#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop's link opener: keeps each link it is asked to open.
struct RecordingOpener : UrlOpener
{
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
