#pragma once

#include "platform/MessageBox.h"

#include <QList>

#include <functional>

// Records every message box while it lives and answers them without showing anything:
// with the queued answers first, then with the box's first button (IDOK, IDYES, ...).
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();

    void answerNext(int result) { m_answers.append(result); }
    // Calls `look` as each box comes, before it is answered: what the user sees behind it.
    void onEachBox(std::function<void(const MessageBoxCall &)> look) { m_look = std::move(look); }
    const QList<MessageBoxCall> &calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const MessageBoxCall &last() const { return m_calls.last(); }
    // For each box, whether the hourglass (an override cursor) still showed when it came.
    const QList<bool> &busyCursor() const { return m_busyCursor; }

private:
    QList<MessageBoxCall> m_calls;
    QList<bool> m_busyCursor;
    QList<int> m_answers;
    std::function<void(const MessageBoxCall &)> m_look;
};
