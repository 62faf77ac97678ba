#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn in code so that they stay simple and consistent: a
// coloured rounded tile with a white symbol for glyphs, and larger scenes for the main
// window's background and the splash.
enum class Glyph {
    Connect,
    Disconnect,
    Exit,
    Workshop,
    View,
    Pause,
    Stop,
    FindFiles,
    BarCode,
    CharMap,
    Calculator,
    Convert,
    Settings,
    Contents,
    Index,
    Update,
    About,
    Alert,
    Lock,
    Network,
    Print,
    Cut,
    Paste,
    Table,   // a sheet of rows and columns
    Chart,   // curves over time
    Notes,   // a page of text with a pencil
    Summary, // a page of text
    Tree,    // an outline of nested lines
};

QIcon glyphIcon(Glyph glyph);
QPixmap glyphPixmap(Glyph glyph, int side);

// A microplate seen from above, in the program's blues, filling `size`.
QPixmap backgroundPicture(const QSize &size);
// The quieter ground of a small window: a light blue shade with a faint corner of wells, so
// that group boxes and lists over it stay easy to read.
QPixmap panelPicture(const QSize &size);
