#pragma once

#include <QSettings>

// The user's settings file, ~/.config/Quorvel/Quorvel.conf, whatever the application's
// organisation name is: the first-launch flags, the version last asked for a review, and
// the folders the file choosers were last left in. Each change is written at once.
QSettings userDefaults();
