#pragma once

#include <QString>

#include <functional>

// Windows message-box flags and results, as the windows of the program pass and test them.
enum MessageBoxFlag : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONSTOP = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000,
};

enum MessageBoxResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// One message box as it was asked for.
struct MessageBoxCall
{
    QString text;
    QString title;
    unsigned flags = 0;
};

// Shows a modal message box with the given Windows flags and returns the Windows result.
int MessageBox(const QString &text, const QString &title, unsigned flags = MB_OK);

// While a hook is set, MessageBox shows nothing and returns what the hook answers.
using MessageBoxHook = std::function<int(const MessageBoxCall &)>;
void setMessageBoxHook(MessageBoxHook hook);
