#include "QuorvelFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace QuorvelFonts {

namespace {
QString loadedFamily;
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
    return loadedOk;
}

QString family()
{
    load();
    return loadedFamily;
}

} // namespace QuorvelFonts
