#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <ctime>

#include <unistd.h>

// Loaded into a program started by the start-up benchmark (LD_PRELOAD): once the program's
// main window has been painted and its picture handed to the window system for the first
// time, it prints the moment on standard output, on the monotonic clock the benchmark took
// the start on, and ends the program at once. The program itself carries nothing for this.
namespace {

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Watches every event of the program for the first paint of its main window.
class PaintProbe : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched))
            m_mainWindowPainted = true;
        if (m_resending ||
            (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest))
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !isMainWindow(window))
            return false;
        // The window's paint runs inside the handling of these events, its children's and
        // the flush included: handle the event here, then look at the clock.
        m_resending = true;
        QCoreApplication::sendEvent(watched, event);
        m_resending = false;
        if (m_mainWindowPainted) {
            const qint64 now = monotonicNs();
            std::printf("painted_ns=%lld size=%dx%d\n", static_cast<long long>(now),
                        window->width(), window->height());
            std::fflush(stdout);
            ::_exit(0);
        }
        return true;
    }

private:
    static bool isMainWindow(const QWindow *window)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window && qobject_cast<QMainWindow *>(top))
                return true;
        }
        return false;
    }

    bool m_resending = false;
    bool m_mainWindowPainted = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new PaintProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
