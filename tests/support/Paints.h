#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the events of one type that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *widget, QEvent::Type type)
        : m_type(type)
    {
        widget->installEventFilter(this);
    }

    int count() const { return m_count; }
    void reset() { m_count = 0; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

// Notes the paints of a widget it watches; waitForPaint runs the event loop until the first.
class PaintWatch : public EventCounter
{
public:
    explicit PaintWatch(QWidget *widget)
        : EventCounter(widget, QEvent::Paint)
    {}

    bool painted() const { return count() > 0; }

    void waitForPaint()
    {
        while (!painted())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

// Runs the event loop until a few passes of it in a row paint the widget no more: whatever a
// change left to draw has been drawn. One quiet pass is not enough: a pass may run a
// zero-time timer (a view's delayed layout) or a queued call whose paint comes in the next.
inline void drainPaints(QWidget *widget)
{
    constexpr int QuietPasses = 3;
    PaintWatch watch(widget);
    for (int quiet = 0; quiet < QuietPasses;) {
        watch.reset();
        QCoreApplication::processEvents();
        quiet = watch.painted() ? 0 : quiet + 1;
    }
}
