#pragma once

#include <QString>

// Shares a text with whatever the user picks. The desktop has no share sheet: the text goes
// to the clipboard, from where the user pastes it where they like.
class ActivitySheet
{
public:
    virtual ~ActivitySheet() = default;
    // Returns false when the text could not be handed on.
    virtual bool shareText(const QString &text) = 0;

    static ActivitySheet &shared();
    static void setShared(ActivitySheet *sheet); // not owned; null brings back the desktop's
};

class DesktopActivitySheet : public ActivitySheet
{
public:
    bool shareText(const QString &text) override;
};
