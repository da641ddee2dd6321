/*
 * Provides the shared text, colour and image helpers for the templates. Fonts come from the
 * bundled typeface with an emoji fallback; labels wrap them in text nodes. Document titles are
 * translated and chosen by kind: estimate gets its own wording and every other kind gets the
 * invoice wording. Logos are decoded once per distinct content in a per-thread cache, with the
 * bundled logo image as fallback.
 */
#include "TemplateStyle.h"

#include "Amounts.h"
#include "AssetResource.h"
#include "QuorvelFonts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>

#include <cmath>

namespace TemplateStyle {

QFont font(Weight weight, double size)
{
    // Emoji, which the typeface lacks, come from the bundled emoji face before any face of
    // the system.
    QFont result;
    result.setFamilies({QuorvelFonts::family(), QuorvelFonts::emojiFamily()});
    // Rounded to whole pixels, at least 1: 12.5 becomes 13, and 0.4 becomes 1.
    result.setPixelSize(std::max(1, int(std::lround(size))));
    switch (weight) {
    case Weight::regular:
        result.setWeight(QFont::Normal);
        break;
    case Weight::semiBold:
        result.setWeight(QFont::DemiBold);
        break;
    case Weight::bold:
        result.setWeight(QFont::Bold);
        break;
    }
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferQuality));
    // Without hinting, glyphs are not snapped to the pixel grid.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

Layout::NodePtr label(const QString &content, Weight weight, double size, const QColor &color,
                      Layout::TextMode mode)
{
    return Layout::text(content, font(weight, size), color, mode);
}

QColor black()
{
    return QColor(0, 0, 0);
}
QColor white()
{
    return QColor(255, 255, 255);
}
QColor valueGrey()
{
    return QColor::fromRgbF(0.65f, 0.65f, 0.65f);
}
QColor secondaryGrey()
{
    return ColorResource::black767676().color();
}
QColor separator()
{
    return QColor::fromRgbF(0, 0, 0, 0.3f);
}

QString amountText(const QString &currency, double value)
{
    // The currency, one space, then the amount as Amounts::shortestText writes it.
    return currency + u' ' + Amounts::shortestText(value);
}

QString percentText(const QString &stored)
{
    return Amounts::withoutPercentSign(stored) + u'%';
}

QString documentTitle(DocumentKind kind)
{
    // Any kind other than estimate gets the invoice title.
    return kind == DocumentKind::estimate ? QCoreApplication::translate("Templates", "ESTIMATE")
                                          : QCoreApplication::translate("Templates", "INVOICE");
}

QString documentInfoTitle(DocumentKind kind)
{
    return kind == DocumentKind::estimate
               ? QCoreApplication::translate("Templates", "Estimate info:")
               : QCoreApplication::translate("Templates", "Invoice info:");
}

QString documentNumberLabel(DocumentKind kind)
{
    return kind == DocumentKind::estimate
               ? QCoreApplication::translate("Templates", "Number of estimate:")
               : QCoreApplication::translate("Templates", "Number of invoice:");
}

QString documentDateLabel(DocumentKind kind)
{
    return kind == DocumentKind::estimate
               ? QCoreApplication::translate("Templates", "Estimate date:")
               : QCoreApplication::translate("Templates", "Invoice date:");
}

std::shared_ptr<const Layout::ImageSource> logo(const std::optional<QByteArray> &data)
{
    // A document draws its logo on several pages; decode each distinct logo once.
    thread_local QHash<QByteArray, std::shared_ptr<const Layout::ImageSource>> decoded;
    thread_local std::shared_ptr<const Layout::ImageSource> asset;
    if (data && !data->isEmpty()) {
        // The key is the SHA-1 of the bytes, so equal logo data shares one decoded image.
        const QByteArray key = QCryptographicHash::hash(*data, QCryptographicHash::Sha1);
        auto it = decoded.find(key);
        if (it == decoded.end()) {
            // Once the cache holds 9 entries it is emptied before the next insert, so it never
            // exceeds 9.
            if (decoded.size() > 8)
                decoded.clear();
            it = decoded.insert(key, Layout::ImageSource::fromData(*data));
        }
        // A logo that failed to decode stays cached as empty, so it is not decoded again, and the
        // bundled image is drawn instead.
        if (it.value())
            return it.value();
    }
    // Absent or empty data, or a failed decode, falls back to the bundled logo, loaded once per
    // thread.
    if (!asset)
        asset = Layout::ImageSource::fromFile(ImageResource::logoImage().path());
    return asset;
}

Layout::NodePtr logoView(const std::optional<QByteArray> &data)
{
    return Layout::fixedFrame(Layout::image(logo(data)), 72, 72);
}

bool hasContent(const QString &text)
{
    // Text of only whitespace counts as having no content.
    return !text.trimmed().isEmpty();
}

} // namespace TemplateStyle
