#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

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

// One well of a microplate seen from above, shaded from its centre to its edge inside a rim of
// one pixel, on a transparent square whose middle is the well's centre. Drawn once and stamped
// where the wells of one shade stand: shading each circle anew takes many times as long.
QImage wellStamp(qreal radius, const QColor &centre, const QColor &edge, const QColor &rim);

// A microplate seen from above, in the program's blues, filling `size`.
QPixmap backgroundPicture(const QSize &size);

// The same scene painted straight onto a window that it fills. Only the plate and the name
// are kept as a picture (drawn again when the window's size changes); the shade around them is
// filled where the window is exposed. A whole-window picture would cost the window's area in
// memory and a copy of it on every paint.
class BackgroundScene
{
public:
    void paint(QPainter &painter, const QSize &size, const QRect &exposed);

private:
    QSize m_size;
    QRect m_drawnAt;
    QPixmap m_drawn;
};

// The quieter ground of a small window: a light blue shade with a faint corner of wells, so
// that group boxes and lists over it stay easy to read.
QPixmap panelPicture(const QSize &size);
