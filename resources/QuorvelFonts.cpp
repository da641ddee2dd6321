#include "QuorvelFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace QuorvelFonts {

namespace {
QString loadedFamily;
QString loadedEmojiFamily;
bool loaded = false;
bool loadedOk = false;
} // namespace

bool load()
{
    if (loaded)
        return loadedOk;
    loaded = true;
    loadedOk = true;
    for (const char *face : {regular, semiBold, bold}) {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(face));
        if (id < 0) {
            loadedOk = false;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty() && loadedFamily.isEmpty())
            loadedFamily = families.first();
    }
    const int emojiId =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(emoji));
    const QStringList emojiFamilies =
        emojiId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(emojiId);
    if (emojiFamilies.isEmpty())
        loadedOk = false;
    else
        loadedEmojiFamily = emojiFamilies.first();
    return loadedOk;
}

QString family()
{
    load();
    return loadedFamily;
}

QString emojiFamily()
{
    load();
    return loadedEmojiFamily;
}

} // namespace QuorvelFonts
