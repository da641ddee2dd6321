#include "QuorvelFonts.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace QuorvelFonts {

namespace {
// Registers a face stored in the resources. An uncompressed one is read where it lies in the
// program's memory, so neither a copy nor the whole file becomes resident, only the parts
// that are drawn from.
int addFace(const char *face)
{
    const QString path = QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(face));
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
        resource.data() && resource.size() > 0)
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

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
        const int id = addFace(face);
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
        const int emojiId = addFace(emoji);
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
