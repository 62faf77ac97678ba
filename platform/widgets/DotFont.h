#pragma once

#include <QChar>

// The glyphs of dot-matrix displays for the printable ASCII characters: a small 5x7 dot font,
// and a finer 9x13 form drawn from a bold monospaced screen font (it needs the application's
// fonts, so a QGuiApplication).
namespace DotFont {

enum { Columns = 5, Rows = 7, FineColumns = 9, FineRows = 13 };

// Whether the dot at (column, row) of the character's 5x7 glyph is set.
bool dot(QChar c, int column, int row);
// Whether the dot at (column, row) of the character's 9x13 glyph is set.
bool fineDot(QChar c, int column, int row);
// The printable ASCII code a character shows as: accented letters as their base letter,
// anything else beyond ASCII as '?'; control characters keep their code (and show blank).
ushort printableCode(QChar c);

} // namespace DotFont
