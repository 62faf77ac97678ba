#pragma once

#include <QChar>

// A small 5x7 dot font for the printable ASCII characters, with a finer 9x13 form that joins
// the dots of each stroke, for dot-matrix displays.
namespace DotFont {

enum { Columns = 5, Rows = 7, FineColumns = 9, FineRows = 13 };

// Whether the dot at (column, row) of the character's 5x7 glyph is set.
bool dot(QChar c, int column, int row);
// Whether the dot at (column, row) of the character's 9x13 glyph is set.
bool fineDot(QChar c, int column, int row);

} // namespace DotFont
