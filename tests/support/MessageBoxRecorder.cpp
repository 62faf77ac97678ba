/*
 * Installs the message box hook for the recorder's lifetime and records each call.
 */
#include "tests/support/MessageBoxRecorder.h"

#include <QGuiApplication>

MessageBoxRecorder::MessageBoxRecorder()
{
    setMessageBoxHook([this](const MessageBoxCall &call) {
        m_calls.append(call);
        // Notes whether an override cursor was set at the moment the box came.
        m_busyCursor.append(QGuiApplication::overrideCursor() != nullptr);
        if (m_look)
            m_look(call);
        // Queued answers are used first, in order.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // Without a queued answer, the box type in the low four bits of flags picks the default
        // button's answer.
        switch (call.flags & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return int(IDYES);
        case MB_ABORTRETRYIGNORE:
            return int(IDABORT);
        case MB_RETRYCANCEL:
            return int(IDRETRY);
        default:
            return int(IDOK);
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    setMessageBoxHook({});
}
