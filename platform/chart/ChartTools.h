#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

class Chart;
class QCPItemText;

// The page-number tool of a chart: "Page %d of %d" filled in with the chart's page and page
// count, in a framed box at the chart's bottom left, while the tool is active. Each chart
// makes its own (Chart::pageNumberTool); it starts inactive.
class PageNumberTool : public QObject
{
    Q_OBJECT

public:
    explicit PageNumberTool(Chart *chart);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    // The text with its two %d: the page, then the number of pages.
    QString format() const { return m_format; }
    void setFormat(const QString &format);
    // The text as it is drawn now.
    QString text() const;
    // The framed box as it is drawn now, in canvas coordinates; empty while inactive.
    QRect boxRect() const;

private:
    friend class Chart;
    friend class ChartPlot;
    void update();
    // Once the chart is laid out: the box stays beside the bottom axis' title where it has
    // room on the title's left, else the chart keeps a strip of its own for it below the
    // title. True when the strip came or went, so that the chart lays out once more.
    bool fitStrip();

    Chart *m_chart = nullptr;
    QCPItemText *m_item = nullptr;
    bool m_active = false;
    QString m_format = QStringLiteral("Page %d of %d");
};

// The marks-tip tool of a chart: when the mouse rests on a point of an active series for
// the delay (250 ms), a tool tip shows the point's label or its value. Each chart makes its
// own (Chart::marksTipTool); it starts active, showing labels.
class MarksTipTool : public QObject
{
    Q_OBJECT

public:
    // Label: the point's label (its value when it has none); Value: the point's value.
    enum class Style { Label, Value };

    explicit MarksTipTool(Chart *chart);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    Style style() const { return m_style; }
    void setStyle(Style style) { m_style = style; }
    int delay() const { return m_timer.interval(); }
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    // The tip for the point under pos (canvas coordinates); empty when there is none.
    QString tipAt(const QPoint &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTip();

    Chart *m_chart = nullptr;
    // The mouse delay, a child named "MouseDelay": a tip shows when it runs out.
    QTimer m_timer{this};
    QPoint m_mousePos;
    bool m_active = true;
    bool m_tipShown = false;
    Style m_style = Style::Label;
};
