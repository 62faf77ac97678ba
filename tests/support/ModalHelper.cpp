/*
 * Waits for a window that appears after the call. Windows visible at the call are remembered, then
 * a timer polls every 10 ms for a new visible top-level window that matches. It runs the action
 * once on the first match, or gives up at the deadline.
 */
#include "tests/support/ModalHelper.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QTimer>

#include <memory>

namespace ModalHelperDetail {

void onNextTopLevel(const std::function<bool(QWidget *)> &match,
                    std::function<void(QWidget *)> action,
                    int timeoutMs)
{
    // Windows already on the screen are not "next".
    auto seen = std::make_shared<QSet<QWidget *>>();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            seen->insert(w);
    }
    // Heap-allocated so it outlives the call; it deletes itself by deleteLater on a match or at
    // the deadline.
    auto timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    // The shared pointers are captured by value, so the set and the deadline live as long as the
    // lambda.
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !seen->contains(w) && match(w)) {
                timer->stop();
                timer->deleteLater();
                action(w);
                return;
            }
        }
        // Checked only after a poll finds no match, so a window found at the last moment is still
        // acted on.
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace ModalHelperDetail

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    ModalHelperDetail::onNextTopLevel(
        [](QWidget *w) { return w == QApplication::activeModalWidget() || w->isModal(); },
        std::move(action), timeoutMs);
}
