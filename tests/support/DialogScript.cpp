/*
 * Scripts a user's answers to modal windows. An application-wide filter sees each Show of a modal
 * window and schedules play() on a zero timer. play() takes the front step, checks its class, and
 * runs its action or cancels the window and records a failure. A single-shot deadline calls
 * timeOut(), which records a failure and cancels the modal windows still open.
 */
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

DialogScript::DialogScript(int timeoutMs)
{
    // Installed on the application, so it sees Show events of every widget, including new windows.
    qApp->installEventFilter(this);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &DialogScript::timeOut);
    m_deadline.start(timeoutMs);
}

DialogScript::~DialogScript()
{
    qApp->removeEventFilter(this);
}

DialogScript &DialogScript::expectAny(std::function<void(QWidget *)> action)
{
    // A null class name makes play() accept a window of any class.
    m_steps.append({nullptr, std::move(action)});
    return *this;
}

QStringList DialogScript::failures() const
{
    // Works on a copy so that the const method can add the pending steps.
    QStringList all = m_failures;
    for (const Step &step : m_steps) {
        all << QStringLiteral("no %1 was shown for its step")
                   .arg(step.className ? QString::fromLatin1(step.className)
                                       : QStringLiteral("modal window"));
    }
    return all;
}

void DialogScript::cancel(QWidget *window)
{
    // reject() makes the dialog's exec() return Rejected; other windows are just closed.
    if (auto dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

bool DialogScript::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto window = static_cast<QWidget *>(watched);
        if (window->isWindow() && (window->isModal() || window->testAttribute(Qt::WA_ShowModal))) {
            ++m_shown;
            // Played once the window's own event loop runs, as a user's click would be.
            QPointer<QWidget> shownWindow(window);
            // The QPointer and the visibility check skip a window that was deleted or hidden
            // before the timer fired.
            QTimer::singleShot(0, this, [this, shownWindow] {
                if (shownWindow && shownWindow->isVisible())
                    play(shownWindow);
            });
        }
    }
    // Never consumes the event; the window shows as usual.
    return false;
}

void DialogScript::play(QWidget *window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    if (m_steps.isEmpty()) {
        m_failures << QStringLiteral("unexpected %1 \"%2\"").arg(name, window->windowTitle());
        cancel(window);
        return;
    }
    // The step is removed even when the class does not match, so a wrong window uses up its step.
    const Step step = m_steps.takeFirst();
    // inherits() also accepts subclasses of the expected class.
    if (step.className && !window->inherits(step.className)) {
        m_failures << QStringLiteral("expected %1, got %2 \"%3\"")
                          .arg(QString::fromLatin1(step.className), name, window->windowTitle());
        cancel(window);
        return;
    }
    step.action(window);
}

void DialogScript::timeOut()
{
    // No pending steps and no modal window open means the script finished in time, so nothing is
    // recorded.
    if (m_steps.isEmpty() && !QApplication::activeModalWidget())
        return;
    m_failures << QStringLiteral("timed out");
    // Whatever modal window is still open would hold the test forever.
    while (QWidget *open = QApplication::activeModalWidget()) {
        cancel(open);
        // Stops if cancelling did not close the window, which would otherwise loop forever.
        if (QApplication::activeModalWidget() == open)
            break;
    }
}
