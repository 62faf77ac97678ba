/*
 * Stacks two auto-repeating arrow buttons vertically; each click moves a clamped position by one.
 * Only those steps emit positionChanged, and only when the value really changes.
 */
#include "platform/widgets/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        // NoFocus leaves keyboard focus with the neighbouring edit while the arrows are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        b->setIconSize(QSize(8, 8));
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // A maximum below the minimum collapses onto the minimum.
    m_max = qMax(minimum, maximum);
    m_position = qBound(m_min, m_position, m_max);
}

void UpDown::setPosition(int position)
{
    m_position = qBound(m_min, position, m_max);
}

void UpDown::step(int delta)
{
    int next = m_position + delta;
    // Example with range 0..9: stepping up from 9 gives 0 when wrapping; otherwise the position
    // stays 9 and nothing is emitted.
    if (next > m_max)
        next = m_wrap ? m_min : m_max;
    else if (next < m_min)
        next = m_wrap ? m_max : m_min;
    if (next == m_position)
        return;
    m_position = next;
    Q_EMIT positionChanged(m_position);
}
