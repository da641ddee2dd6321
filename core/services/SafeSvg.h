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

// Whether the document is within maxBytes and maxElements (counting every element, also
// those left out below).
bool isWithinBounds(const QByteArray &svg);

// The document rewritten without anything it would fetch: every <image> that is not a data:
// URL holding PNG or JPEG pixels (judged by the bytes it holds, whatever type it declares;
// a picture in another format, such as a second SVG, would be drawn by a reader that does
// not clean it; pictures are read whole, so together they must fit in
// ImageContent::maxDecodingBytes), every other reference that does not
// point inside the document (href values not starting with '#'), processing instructions
// (style sheets), the DTD and xml:base. A kept picture is written anew as a plain base64
// data: URL of the bytes that were judged. Empty when the bytes are no well-formed XML or
// the document is beyond isWithinBounds().
QByteArray withoutExternalReferences(const QByteArray &svg);

} // namespace SafeSvg
