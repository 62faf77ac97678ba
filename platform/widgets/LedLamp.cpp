/*
 * Keeps the switched state m_lit apart from what is drawn, m_showingLight: setLit sets both, while
 * each blink timer tick flips only the drawn state. showLight is the one place the drawn state
 * changes and repaints, only on a real change. The paint draws a shaded dome with a glint,
 * brighter when showing light.
 */
#include "platform/widgets/LedLamp.h"

#include <QPainter>
#include <QRadialGradient>

LedLamp::LedLamp(QWidget *parent)
    : QWidget(parent)
{
    // 500 ms between changes by default, a full blink cycle taking a second.
    m_blinkTimer.setInterval(500);
    connect(&m_blinkTimer, &QTimer::timeout, this, &LedLamp::blinkStep);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedLamp::setLit(bool lit)
{
    m_lit = lit;
    showLight(lit);
}

void LedLamp::setBlinking(bool blinking)
{
    if (blinking == isBlinking())
        return;
    if (blinking)
        m_blinkTimer.start();
    else
        m_blinkTimer.stop();
    // A blink cycle starts from, and a stopped lamp returns to, its switched state.
    showLight(m_lit);
}

void LedLamp::setInterval(int ms)
{
    m_blinkTimer.setInterval(qMax(1, ms));
}

void LedLamp::setLitColor(const QColor &color)
{
    m_litColor = color;
    update();
}

void LedLamp::blinkStep()
{
    showLight(!m_showingLight);
}

void LedLamp::showLight(bool light)
{
    if (light == m_showingLight)
        return;
    m_showingLight = light;
    update();
}

void LedLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel less than the shorter side keeps the outline inside the widget; the lamp is
    // centred.
    const qreal side = qMin(width(), height()) - 1.0;
    const QRectF lamp((width() - side) / 2.0, (height() - side) / 2.0, side, side);

    // Off, the lit colour darkened by a factor of 4.2 gives the dark glass.
    const QColor face = m_showingLight ? m_litColor : m_litColor.darker(420);
    QRadialGradient body(lamp.center(), side / 2.0,
                         lamp.center() - QPointF(side * 0.18, side * 0.18));
    body.setColorAt(0.0, face.lighter(m_showingLight ? 150 : 130));
    body.setColorAt(0.75, face);
    body.setColorAt(1.0, face.darker(160));
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(body);
    p.drawEllipse(lamp);

    // The soft glint of the dome, top left.
    const QRectF glint(lamp.x() + side * 0.2, lamp.y() + side * 0.14, side * 0.38, side * 0.28);
    QRadialGradient shine(glint.center(), glint.width() / 2.0);
    shine.setColorAt(0.0, QColor(255, 255, 255, m_showingLight ? 200 : 90));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(glint);
}
