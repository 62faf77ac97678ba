#include "windowkit/windowguard.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>

namespace {

const char DepthProperty[] = "vastelRunDepth";
const char HideProperty[] = "vastelHideWhenDone";
const char DeleteProperty[] = "vastelDeleteWhenDone";

// Holds back the deferred delete of a guarded window; the last guard posts it again.
class DeleteHold : public QObject
{
public:
    explicit DeleteHold(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete ||
            !WindowGuard::isRunning(static_cast<QWidget *>(watched)))
            return false;
        watched->setProperty(DeleteProperty, true);
        return true;
    }
};

// Deletes a window whose deferred delete was held, at the loop level where its last guard
// ended. A fresh object of its own carries the deferred delete: Qt drops a second one posted
// to the window itself while other events wait for it.
class HeldDelete : public QObject
{
public:
    explicit HeldDelete(QWidget *window)
        : m_window(window)
    {
        window->setProperty(DeleteProperty, true);
    }
    ~HeldDelete() override
    {
        if (!m_window)
            return;
        // Busy again meanwhile: its next last guard deletes it.
        if (WindowGuard::isRunning(m_window))
            return;
        delete m_window.data();
    }

private:
    QPointer<QWidget> m_window;
};

int depth(const QWidget *window)
{
    return window->property(DepthProperty).toInt();
}

} // namespace

WindowGuard::WindowGuard(QWidget *window)
    : m_window(window)
{
    const QVariant running = window->property(DepthProperty);
    // A window's first guard gives it the delete hold, which stays for the window's life.
    if (!running.isValid())
        new DeleteHold(window);
    window->setProperty(DepthProperty, running.toInt() + 1);
}

WindowGuard::~WindowGuard()
{
    // A window deleted outright (its owner went) is gone with its properties.
    if (!m_window)
        return;
    const int left = depth(m_window) - 1;
    m_window->setProperty(DepthProperty, left);
    if (left > 0)
        return;
    if (m_window->property(HideProperty).toBool()) {
        m_window->setProperty(HideProperty, false);
        m_window->hide();
    }
    if (m_window->property(DeleteProperty).toBool())
        (new HeldDelete(m_window))->deleteLater();
}

bool WindowGuard::isRunning(const QWidget *window)
{
    return depth(window) > 0;
}

bool WindowGuard::hideWhenDone(QWidget *window)
{
    if (!isRunning(window))
        return false;
    window->setProperty(HideProperty, true);
    return true;
}

bool WindowGuard::isClosed(const QWidget *window)
{
    return window->property(HideProperty).toBool() || window->property(DeleteProperty).toBool() ||
           (window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide));
}
