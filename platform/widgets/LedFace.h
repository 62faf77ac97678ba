#pragma once

#include <QColor>

// The colour of an unlit segment or dot of a LED display: the display's face with a trace
// (glow, 0 to 1) of the lit colour, so the unlit shapes stay faintly visible.
inline QColor unlitColor(const QColor &face, const QColor &lit, qreal glow)
{
    return QColor::fromRgbF(face.redF() + (lit.redF() - face.redF()) * glow,
                            face.greenF() + (lit.greenF() - face.greenF()) * glow,
                            face.blueF() + (lit.blueF() - face.blueF()) * glow);
}
