/*
 * Two chart overlays. The first is a page-number box, drawn as a QCustomPlot text item on the
 * plot's "legend" layer. The second is a delayed tool tip for the point under the mouse.
 * PageNumberTool rebuilds its text from the chart's page and page count in update(). Once layout
 * is done, fitStrip reserves a bottom margin when the box would run into the bottom axis' title.
 * MarksTipTool filters the canvas' events: each mouse move restarts a single-shot timer, and when
 * the timer fires, the tip for the point under the resting mouse is shown. Leaving the canvas or
 * pressing a button hides it.
 */
#include "platform/chart/ChartTools.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPlot.h"

#include <QMouseEvent>
#include <QToolTip>

// --- PageNumberTool ------------------------------------------------------------------------

PageNumberTool::PageNumberTool(Chart *chart)
    : QObject(chart)
    , m_chart(chart)
{
    // The item belongs to the chart's canvas plot. Absolute positioning means pixel coordinates
    // rather than axis values, so the box stays in its corner whatever the axes show.
    auto *plot = static_cast<QCustomPlot *>(chart->canvas());
    m_item = new QCPItemText(plot);
    m_item->setLayer(QStringLiteral("legend"));
    m_item->setClipToAxisRect(false);
    m_item->position->setType(QCPItemPosition::ptAbsolute);
    // With this alignment, the position is the box's bottom-left corner, which update() pins to
    // the viewport's bottom-left.
    m_item->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_item->setTextAlignment(Qt::AlignLeft);
    m_item->setFont(chartFont(8));
    m_item->setColor(Qt::black);
    m_item->setPen(QPen(Qt::black, 1));
    m_item->setBrush(Qt::white);
    m_item->setPadding(QMargins(4, 1, 4, 1));
    m_item->setSelectable(false);
    // m_active starts false, so update() leaves the item hidden until the tool is activated.
    update();
}

void PageNumberTool::setActive(bool active)
{
    m_active = active;
    update();
    // A queued replot merges several changes made in a row into one redraw.
    static_cast<QCustomPlot *>(m_chart->canvas())->replot(QCustomPlot::rpQueuedReplot);
}

void PageNumberTool::setFormat(const QString &format)
{
    m_format = format;
    // Re-runs setActive with the current state, which refreshes the drawn text and replots.
    setActive(m_active);
}

QString PageNumberTool::text() const
{
    QString text = m_format;
    // Only the first two %d are filled, in order: the page, then the count. Page 2 of 5 turns
    // "Page %d of %d" into "Page 2 of 5". With one %d only the page appears, and any further %d
    // stays as written.
    const qsizetype first = text.indexOf(QLatin1String("%d"));
    if (first >= 0)
        text.replace(first, 2, QString::number(m_chart->page()));
    const qsizetype second = text.indexOf(QLatin1String("%d"));
    if (second >= 0)
        text.replace(second, 2, QString::number(m_chart->pageCount()));
    return text;
}

QRect PageNumberTool::boxRect() const
{
    if (!m_active)
        return QRect();
    // The item's corner anchors in pixels; toAlignedRect rounds outward to whole pixels.
    return QRectF(m_item->topLeft->pixelPosition(), m_item->bottomRight->pixelPosition())
        .toAlignedRect();
}

bool PageNumberTool::fitStrip()
{
    constexpr int Inset = 4; // from the chart's left and bottom edges, as update() places it
    constexpr int Gap = 6;   // between the box and the title
    auto *plot = static_cast<QCustomPlot *>(m_chart->canvas());
    int strip = 0;
    const QCPAxis *axis = plot->xAxis;
    // A strip is needed only while the box shows and the axis has a visible title; otherwise strip
    // stays 0 and any earlier strip is taken away.
    if (m_active && axis->visible() && !axis->label().isEmpty()) {
        const QFontMetrics box(m_item->font());
        const QMargins padding = m_item->padding();
        // The width is the text's advance, plus the horizontal padding, plus 2 for the 1-px frame
        // on each side. An 80-px text gives 80+4+4+2 = 90. The title is centred on the axis rect,
        // so they collide when left+4+90+6 passes the title's left edge.
        const int boxWidth = box.horizontalAdvance(text()) + padding.left() + padding.right() + 2;
        const int titleWidth = QFontMetrics(axis->labelFont()).horizontalAdvance(axis->label());
        const int titleLeft = plot->axisRect()->center().x() - titleWidth / 2;
        if (plot->viewport().left() + Inset + boxWidth + Gap > titleLeft)
            strip = box.height() + padding.top() + padding.bottom() + 2 + Inset;
    }
    QMargins margins = plot->plotLayout()->margins();
    // Returns false when the margin already matches, so repeated calls settle once the strip is in
    // place.
    if (margins.bottom() == strip)
        return false;
    margins.setBottom(strip);
    plot->plotLayout()->setMargins(margins);
    return true;
}

void PageNumberTool::update()
{
    m_item->setVisible(m_active);
    m_item->setText(text());
    // The bottom left corner of the chart, whatever size it is drawn at.
    const QRect viewport = m_item->parentPlot()->viewport();
    // The 4 px matches Inset in fitStrip; y sits 3 px above the viewport's bottom edge.
    m_item->position->setCoords(viewport.left() + 4, viewport.bottom() - 3);
}

// --- MarksTipTool --------------------------------------------------------------------------

MarksTipTool::MarksTipTool(Chart *chart)
    : QObject(chart)
    , m_chart(chart)
{
    // The default delay of 250 ms; each mouse move restarts it.
    m_timer.setObjectName(QStringLiteral("MouseDelay"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &MarksTipTool::showTip);
    // The canvas is the widget that receives the mouse events.
    chart->canvas()->installEventFilter(this);
}

void MarksTipTool::setActive(bool active)
{
    m_active = active;
    // Deactivating cancels a pending tip and hides one already shown; activating only lets later
    // events through.
    if (!active) {
        m_timer.stop();
        if (m_tipShown)
            QToolTip::hideText();
        m_tipShown = false;
    }
}

QString MarksTipTool::tipAt(const QPoint &pos) const
{
    const std::optional<Chart::PointHit> hit = m_chart->pointAt(pos);
    if (!hit)
        return QString();
    const QString label = hit->series->label(hit->index);
    // Label style falls back to the value when the point has no label; Value style always gives
    // the value.
    if (m_style == Style::Label && !label.isEmpty())
        return label;
    return chartValueText(hit->series->y(hit->index));
}

bool MarksTipTool::eventFilter(QObject *watched, QEvent *event)
{
    // Only the canvas' events, and only while active, are looked at; everything else passes
    // straight through.
    if (watched == m_chart->canvas() && m_active) {
        if (event->type() == QEvent::MouseMove) {
            m_mousePos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The tip waits until the mouse rests; moving off its point takes it away.
            if (m_tipShown && tipAt(m_mousePos).isEmpty()) {
                QToolTip::hideText();
                m_tipShown = false;
            }
            // Restarted on every move, so the tip appears only after the mouse has rested for the
            // whole delay.
            m_timer.start();
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) {
            m_timer.stop();
            if (m_tipShown)
                QToolTip::hideText();
            m_tipShown = false;
        } else if (event->type() == QEvent::ToolTip) {
            // The tool's own tips only, not the widget's.
            return true;
        }
    }
    // No event is consumed here; the canvas still handles its own mouse events.
    return QObject::eventFilter(watched, event);
}

void MarksTipTool::showTip()
{
    const QString tip = tipAt(m_mousePos);
    // No point under the resting mouse: nothing is shown.
    if (tip.isEmpty())
        return;
    QWidget *canvas = m_chart->canvas();
    // QToolTip hides the tip once the mouse leaves this 12×12 square centred on the mouse
    // position.
    QToolTip::showText(canvas->mapToGlobal(m_mousePos), tip, canvas,
                       QRect(m_mousePos - QPoint(6, 6), QSize(12, 12)));
    m_tipShown = true;
}
