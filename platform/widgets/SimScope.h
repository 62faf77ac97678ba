#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

// A scrolling scope: a black grid with a base line and named lines, each drawn from its
// recent positions; every step moves the curves one time step to the left.
class SimScope : public QWidget
{
    Q_OBJECT
public:
    explicit SimScope(QWidget *parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum);

    int baseLine() const { return m_baseLine; }
    void setBaseLine(int value);
    QColor baseLineColor() const { return m_baseLineColor; }
    void setBaseLineColor(const QColor &color);

    // Number of time steps across the width; the history of each line keeps as many values.
    int timeSteps() const { return m_timeSteps; }
    void setTimeSteps(int steps);

    // Adds a line that starts at startValue; returns its index.
    int addLine(const QString &name, const QColor &color, int startValue);
    int lineCount() const { return int(m_lines.size()); }
    int lineIndex(const QString &name) const;
    QString lineName(int index) const { return m_lines.at(index).name; }
    QColor lineColor(int index) const { return m_lines.at(index).color; }

    // The position a line takes at the next step, kept within the range. Unknown names are
    // ignored (and read as the minimum).
    void setLinePosition(const QString &name, int value);
    int linePosition(const QString &name) const;
    // A line's drawn values, oldest first; the last one is the newest.
    QList<int> lineValues(const QString &name) const;

    // Scrolling by itself: one step per interval while active.
    bool isActive() const { return m_stepTimer.isActive(); }
    void setActive(bool active);
    int interval() const { return m_stepTimer.interval(); }
    void setInterval(int ms);

    // One time step: every line's current position becomes its newest value.
    void step();
    // Clears the curves back to each line's current position.
    void clear();

    QSize sizeHint() const override { return {240, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line
    {
        QString name;
        QColor color;
        int position = 0;
        QList<int> values;
    };
    int clamp(int value) const;

    QList<Line> m_lines;
    QTimer m_stepTimer;
    QColor m_baseLineColor = Qt::red;
    QColor m_gridColor = QColor(0, 96, 0);
    int m_minimum = 0;
    int m_maximum = 100;
    int m_baseLine = 50;
    int m_timeSteps = 100;
    int m_gridOffset = 0;
};
