#include "QuorvelFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace QuorvelFonts {

namespace {
QString loadedFamily;
QString loadedEmojiFamily;
bool textLoaded = false;
bool textLoadedOk = false;
bool emojiLoaded = false;
} // namespace

bool loadTextFaces()
{
    if (textLoaded)
        return textLoadedOk;
    textLoaded = true;
    textLoadedOk = true;
    for (const char *face : {regular, semiBold, bold}) {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(face));
        if (id < 0) {
            textLoadedOk = false;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty() && loadedFamily.isEmpty())
            loadedFamily = families.first();
    }
    return textLoadedOk;
}

bool load()
{
    const bool textOk = loadTextFaces();
    if (!emojiLoaded) {
        emojiLoaded = true;
        const int emojiId =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(emoji));
        const QStringList emojiFamilies =
            emojiId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(emojiId);
        if (!emojiFamilies.isEmpty())
            loadedEmojiFamily = emojiFamilies.first();
    }
    return textOk && !loadedEmojiFamily.isEmpty();
}

QString family()
{
    loadTextFaces();
    return loadedFamily;
}

QString emojiFamily()
{
    load();
    return loadedEmojiFamily;
}

} // namespace QuorvelFonts
