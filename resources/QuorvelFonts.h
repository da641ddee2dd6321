#pragma once

#include <QString>

namespace QuorvelFonts {

// The three faces of the application's typeface, by the names screens and pages ask for.
inline constexpr const char *regular = "RethinkSans-Regular";
inline constexpr const char *semiBold = "RethinkSans-SemiBold";
inline constexpr const char *bold = "RethinkSans-Bold";
// The monochrome emoji face, the fallback for emoji.
inline constexpr const char *emoji = "NotoEmoji-Regular";

// Registers the bundled faces with the font database once; later calls do nothing.
// Returns false when a face could not be loaded.
bool load();

// Registers only the three faces of the typeface, what a screen without emoji needs: the
// emoji face, the largest, waits for load(). Returns false when a face could not be loaded.
bool loadTextFaces();

// The family name under which the bundled faces are registered ("Rethink Sans").
QString family();

// The family name of the bundled emoji face ("Noto Emoji").
QString emojiFamily();

} // namespace QuorvelFonts
