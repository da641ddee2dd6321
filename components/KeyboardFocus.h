#pragma once

#include <QGuiApplication>
#include <QStyleHints>

// Tab and Shift+Tab move between the text fields of a screen only, as on a desktop form:
// the buttons are clicked, never reached by Tab, so a Space cannot press one unseen.
inline void useTextFieldTabChain()
{
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusTextControls);
}
