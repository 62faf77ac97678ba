#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that steps a position between a minimum and a maximum, wrapping
// round at either end when asked to; it is laid beside the edit that shows the position.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setWrap(bool wrap) { m_wrap = wrap; }
    bool wrap() const { return m_wrap; }
    // Sets the position without emitting positionChanged.
    void setPosition(int position);
    int position() const { return m_position; }

    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

Q_SIGNALS:
    void positionChanged(int position);

private:
    void step(int delta);

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    bool m_wrap = false;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
