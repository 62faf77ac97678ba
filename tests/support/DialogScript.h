#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// Plays the user's part in the modal windows that open while it lives, in order. Each modal
// window that is shown, also the same window shown again, gets the next step once its own
// event loop runs. A modal window that no step is left for, or of another class than its step
// expects, is rejected and recorded as a failure. Once the time-out has run out, the modal
// windows still open are rejected and the steps not played are recorded as a failure, so a
// test that goes wrong fails with a message instead of hanging.
class DialogScript : public QObject
{
public:
    explicit DialogScript(int timeoutMs = 10000);
    ~DialogScript() override;

    // The next modal window must be a T; the action plays the user's part in it.
    template <typename T> DialogScript &expect(std::function<void(T *)> action)
    {
        m_steps.append({T::staticMetaObject.className(),
                        [action](QWidget *w) { action(static_cast<T *>(w)); }});
        return *this;
    }
    // The next modal window, of whatever class.
    DialogScript &expectAny(std::function<void(QWidget *)> action);

    int shown() const { return m_shown; }
    // True once every step has been played.
    bool done() const { return m_steps.isEmpty(); }
    // Every step played and nothing unexpected.
    bool passed() const { return done() && m_failures.isEmpty(); }
    // What went wrong, also the steps that are still waiting.
    QStringList failures() const;

    // Closes a modal window as its Cancel would.
    static void cancel(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Step
    {
        const char *className = nullptr; // null: any class
        std::function<void(QWidget *)> action;
    };
    void play(QWidget *window);
    void timeOut();

    QList<Step> m_steps;
    QStringList m_failures;
    QTimer m_deadline;
    int m_shown = 0;
};

// Passes when the script played every step and met no window it did not expect.
#define VERIFY_DIALOGS(script)                                                                     \
    QVERIFY2((script).passed(), qPrintable((script).failures().join(QLatin1Char('\n'))))
