#pragma once

#include <QPointer>
#include <QWidget>

class Chart;
class QToolButton;

// Four buttons that page through a chart: first, previous, next and last page (objectNames
// "btnFirst", "btnPrior", "btnNext", "btnLast"). A button is disabled where it would not
// move. The window shows the navigator while its chart pages and hides it otherwise.
class ChartPageNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPageNavigator(QWidget *parent = nullptr);

    Chart *chart() const { return m_chart; }
    void setChart(Chart *chart);

private:
    void updateButtons();

    QPointer<Chart> m_chart;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};
