/*
 * Counts, in a dynamic property on a window, how many WindowGuard objects cover it at once, and
 * holds back hiding and deleting the window until the last of them ends. Each guard raises the
 * count when made and lowers it when destroyed. While the count is above zero, hideWhenDone only
 * records a hide, and a DeleteHold child filter stops DeferredDelete events and records them
 * instead. The guard that brings the count to zero carries out the recorded hide, then posts the
 * delete again with deleteLater.
 */
#include "controls/windowguard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

namespace {

const char DepthProperty[] = "vastelRunDepth";
const char HideProperty[] = "vastelHideWhenDone";
const char DeleteProperty[] = "vastelDeleteWhenDone";
const char HoldName[] = "vastelDeleteHold";

// Holds back the deferred delete of a guarded window; the last guard posts it again.
class DeleteHold : public QObject
{
public:
    // Parented to the window, so the hold goes when the window goes; the object name lets the
    // guard constructor find an existing hold.
    explicit DeleteHold(QWidget *window)
        : QObject(window)
    {
        setObjectName(QLatin1String(HoldName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a deferred delete that arrives while a guard is active is stopped; every other
        // event, and a delete after the last guard, passes on.
        if (event->type() != QEvent::DeferredDelete ||
            !WindowGuard::isRunning(static_cast<QWidget *>(watched)))
            return false;
        // Returning true drops this delete; the property tells the last guard to post it again.
        watched->setProperty(DeleteProperty, true);
        return true;
    }
};

// A window that was never guarded has no such property, and toInt of an empty QVariant gives 0, so
// it counts as not running.
int depth(const QWidget *window)
{
    return window->property(DepthProperty).toInt();
}

} // namespace

WindowGuard::WindowGuard(QWidget *window)
    : m_window(window)
{
    // Nested guards stack up: two guards give 2, the first to end leaves 1 and returns early, and
    // only the second acts.
    m_window->setProperty(DepthProperty, depth(window) + 1);
    // The lookup among direct children keeps a nested guard from adding a second filter.
    if (!window->findChild<DeleteHold *>(QLatin1String(HoldName), Qt::FindDirectChildrenOnly))
        new DeleteHold(window);
}

WindowGuard::~WindowGuard()
{
    // A window deleted outright (its owner went) is gone with its properties.
    if (!m_window)
        return;
    // Example: with a depth of 1, left is 0, so the recorded hide and delete are carried out now.
    const int left = depth(m_window) - 1;
    m_window->setProperty(DepthProperty, left);
    if (left > 0)
        return;
    // Each flag is cleared before it is acted on, so a later round of guards does not replay it.
    if (m_window->property(HideProperty).toBool()) {
        m_window->setProperty(HideProperty, false);
        m_window->hide();
    }
    if (m_window->property(DeleteProperty).toBool()) {
        m_window->setProperty(DeleteProperty, false);
        m_window->deleteLater();
    }
}

bool WindowGuard::isRunning(const QWidget *window)
{
    return depth(window) > 0;
}

// Returns false and records nothing when no guard is active, so the caller must hide the window
// itself.
bool WindowGuard::hideWhenDone(QWidget *window)
{
    if (!isRunning(window))
        return false;
    window->setProperty(HideProperty, true);
    return true;
}

// A window that was never explicitly shown or hidden lacks WA_WState_ExplicitShowHide, so it does
// not count as closed even though it is hidden.
bool WindowGuard::isClosed(const QWidget *window)
{
    return window->property(HideProperty).toBool() ||
           (window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide));
}
