#pragma once

#include <QByteArray>

// SVG pictures from outside (a picked logo, a logo stored before logos were turned into
// pixels) may point at other files: an <image> of a local picture, a <use> of another
// document, a style sheet. Drawing such a picture would read those files and put them into
// every PDF. These helpers keep only what the picture holds itself.
namespace SafeSvg {

// Whether the bytes are an SVG document (plain, not compressed), leading blanks and a byte
// order mark allowed.
bool isSvg(const QByteArray &data);

// The document rewritten without anything it would fetch: <image> elements that are not
// data: URLs, every other reference that does not point inside the document (href values
// not starting with '#'), processing instructions (style sheets), the DTD and xml:base.
// Empty when the bytes are no well-formed XML.
QByteArray withoutExternalReferences(const QByteArray &svg);

} // namespace SafeSvg
