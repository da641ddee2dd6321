#pragma once

#include <QByteArray>
#include <QtGlobal>

// SVG pictures from outside (a picked logo, a logo stored before logos were turned into
// pixels) may point at other files: an <image> of a local picture, a <use> of another
// document, a style sheet. Drawing such a picture would read those files and put them into
// every PDF. These helpers keep only what the picture holds itself.
namespace SafeSvg {

// Whether the bytes are an SVG document (plain, not compressed), leading blanks and a byte
// order mark allowed.
bool isSvg(const QByteArray &data);

// The largest SVG drawn, in bytes and in elements: far beyond any logo. An SVG of simple
// shapes at these bounds is drawn in well under a second; each large translucent shape
// costs more.
inline constexpr qsizetype maxBytes = 2 * 1024 * 1024;
inline constexpr int maxElements = 5'000;

// The document rewritten without anything it would fetch: every <image> that is not a data:
// URL holding PNG or JPEG pixels (judged by the bytes it holds, whatever type it declares;
// a picture in another format, such as a second SVG, would be drawn by a reader that does
// not clean it; pictures are read whole, so together they must fit in
// ImageContent::maxDecodingBytes), every other reference that does not
// point inside the document (href values not starting with '#'), processing instructions
// (style sheets), the DTD and xml:base. A kept picture is written anew as a plain base64
// data: URL of the bytes that were judged. Empty when the bytes are no well-formed XML or are
// beyond the bounds: more than maxBytes or maxElements (counting every element, also those
// left out), a document type declaring entities or attribute defaults (the reader would put
// their text in wherever they are named, past every bound taken on the bytes), or a
// rewritten document larger than maxBytes (what is parsed and drawn is bounded, not only what
// was read).
QByteArray withoutExternalReferences(const QByteArray &svg);

enum class Outcome { cleaned, notSvg, tooLarge };
struct Cleaned
{
    // The document of withoutExternalReferences(); empty unless cleaned.
    QByteArray svg;
    // Why it is empty: no well-formed SVG, or beyond the bounds above.
    Outcome outcome = Outcome::notSvg;
};
Cleaned clean(const QByteArray &svg);

} // namespace SafeSvg
