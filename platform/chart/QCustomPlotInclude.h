#pragma once

// The one door to QCustomPlot. The program is built without Qt's keyword macros, and
// QCustomPlot's header still spells `signals`, `slots`, `emit` and `foreach`: they are
// defined here for the length of the include and removed again, so nothing else sees them.
// Include this header (never qcustomplot.h itself), and only where the chart kit's own units
// or their tests need QCustomPlot's types.

#ifdef QT_NO_KEYWORDS
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#endif

#include <qcustomplot.h>

#ifdef QT_NO_KEYWORDS
#undef signals
#undef slots
#undef emit
#undef foreach
#endif
