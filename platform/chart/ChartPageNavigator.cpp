/*
 * Builds four tool buttons and wires each click to one of Chart's page methods through a member
 * function pointer. The chart is held by a guarded pointer and checked again on every click.
 * setChart moves the pageChanged connection to the new chart, and updateButtons enables the
 * buttons from the current page and the page count.
 */
#include "platform/chart/ChartPageNavigator.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartIcons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton *navigatorButton(QWidget *parent, const char *name, ChartIcon icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(chartIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ChartPageNavigator::ChartPageNavigator(QWidget *parent)
    : QWidget(parent)
{
    m_first = navigatorButton(this, "btnFirst", ChartIcon::First, QStringLiteral("First page"));
    m_prior = navigatorButton(this, "btnPrior", ChartIcon::Prior, QStringLiteral("Previous page"));
    m_next = navigatorButton(this, "btnNext", ChartIcon::Next, QStringLiteral("Next page"));
    m_last = navigatorButton(this, "btnLast", ChartIcon::Last, QStringLiteral("Last page"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QToolButton *button : {m_first, m_prior, m_next, m_last})
        layout->addWidget(button);
    // Pairs each button with the Chart method it calls, so one loop makes all four connections.
    const std::pair<QToolButton *, void (Chart::*)()> moves[] = {
        {m_first, &Chart::firstPage},
        {m_prior, &Chart::previousPage},
        {m_next, &Chart::nextPage},
        {m_last, &Chart::lastPage},
    };
    for (const auto &[button, move] : moves) {
        connect(button, &QToolButton::clicked, this, [this, move = move] {
            // The chart may be unset, or destroyed after the connection was made, and then a click
            // does nothing.
            if (m_chart)
                (m_chart->*move)();
        });
    }
    updateButtons();
}

void ChartPageNavigator::setChart(Chart *chart)
{
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart)
        connect(chart, &Chart::pageChanged, this, &ChartPageNavigator::updateButtons);
    updateButtons();
}

void ChartPageNavigator::updateButtons()
{
    // Without a chart, page 1 of 1 disables every button; page 2 of 5 enables all four.
    const int page = m_chart ? m_chart->page() : 1;
    const int count = m_chart ? m_chart->pageCount() : 1;
    m_first->setEnabled(page > 1);
    m_prior->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
}
