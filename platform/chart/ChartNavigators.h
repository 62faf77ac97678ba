#pragma once

#include <QAbstractItemView>
#include <QPointer>
#include <QWidget>

class Chart;
class QToolButton;

// A row of four buttons that move to the first, previous, next and last position (objectNames
// "btnFirst", "btnPrior", "btnNext", "btnLast"); a button is disabled where it would not
// move. What a position is belongs to the navigator that derives from it.
class NavigatorBar : public QWidget
{
    Q_OBJECT

public:
    enum class Move { First, Prior, Next, Last };

protected:
    // noun names a position in the buttons' tips ("page": "First page", "Next page").
    NavigatorBar(const QString &noun, QWidget *parent);

    virtual void move(Move to) = 0;
    // Enables the buttons for position `index` (0-based) of `count`.
    void showPosition(int index, int count);

private:
    QToolButton *m_buttons[4] = {};
};

// Pages through a chart. The window shows it while its chart pages and hides it otherwise.
class ChartPageNavigator : public NavigatorBar
{
    Q_OBJECT

public:
    explicit ChartPageNavigator(QWidget *parent = nullptr);

    Chart *chart() const { return m_chart; }
    void setChart(Chart *chart);

protected:
    void move(Move to) override;

private:
    void update();

    QPointer<Chart> m_chart;
};

// Moves through the rows of a table view (the data sheet's grid), keeping the column.
class ChartGridNavigator : public NavigatorBar
{
    Q_OBJECT

public:
    explicit ChartGridNavigator(QWidget *parent = nullptr);

    QAbstractItemView *view() const { return m_view; }
    // The view must have its model already.
    void setView(QAbstractItemView *view);

protected:
    void move(Move to) override;

private:
    void update();

    QPointer<QAbstractItemView> m_view;
};
