#pragma once

#include <QIcon>

// The small pictures of the chart kit's buttons, drawn in code: dark strokes on a clear
// ground, in the manner of a desktop tool bar.
enum class ChartIcon {
    First,
    Prior,
    Next,
    Last,
    Normal,
    Rotate,
    Zoom,
    View3D,
    PrintPreview,
    Copy,
    Save,
};

QIcon chartIcon(ChartIcon icon);
