#include "platform/IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QScopedValueRollback>
#include <QThread>

IdleHook::IdleHook(std::function<void()> onIdle, QObject *parent)
    : QObject(parent)
    , m_onIdle(std::move(onIdle))
{
    auto dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // The handler may itself let messages run; it is not entered a second time then.
        if (m_running || thread()->loopLevel() > 1)
            return;
        // Reset however the handler ends, or one failure would stop idle work for good.
        const QScopedValueRollback running(m_running, true);
        m_onIdle();
    });
}
