/*
 * Counts the guards alive on each window in a dynamic property, so nested guards on one window
 * share one count. A hide asked for while any guard lives waits until the outermost guard ends,
 * and that guard then hides the window.
 */
#include "observer/windowguard.h"

#include <QVariant>
#include <QWidget>

namespace {
const char DepthProperty[] = "vastelRunDepth";
const char HideProperty[] = "vastelHideWhenDone";
} // namespace

WindowGuard::WindowGuard(QWidget *window)
    : m_window(window)
{
    m_window->setProperty(DepthProperty, m_window->property(DepthProperty).toInt() + 1);
}

WindowGuard::~WindowGuard()
{
    const int depth = m_window->property(DepthProperty).toInt() - 1;
    m_window->setProperty(DepthProperty, depth);
    if (depth == 0 && m_window->property(HideProperty).toBool()) {
        m_window->setProperty(HideProperty, false);
        m_window->hide();
    }
}

bool WindowGuard::isRunning(const QWidget *window)
{
    return window->property(DepthProperty).toInt() > 0;
}

// Returns false and records nothing when no guard runs; the caller then hides the window itself.
bool WindowGuard::hideWhenDone(QWidget *window)
{
    if (!isRunning(window))
        return false;
    window->setProperty(HideProperty, true);
    return true;
}

bool WindowGuard::isClosed(const QWidget *window)
{
    return window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
