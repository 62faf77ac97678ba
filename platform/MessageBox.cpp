#include "platform/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

namespace {

MessageBoxHook &hook()
{
    static MessageBoxHook h;
    return h;
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int result;
};

QList<ButtonSpec> buttonsFor(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconFor(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A message box wraps its text at about 500 pixels, which breaks error texts such as
// "... Socket Error # 10061" in the middle. A box with longer lines is made wide enough for
// them, up to a limit past which the text wraps after all.
void widenForLongLines(QMessageBox &box, const QString &text)
{
    constexpr int MaximumTextWidth = 760;
    auto label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    if (longest > 0)
        label->setMinimumWidth(qMin(longest + 8, MaximumTextWidth));
}

} // namespace

void setMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

int MessageBox(const QString &text, const QString &title, unsigned flags)
{
    if (hook())
        return hook()({text, title, flags});

    QMessageBox box(iconFor(flags), title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Texts carry server replies, file names and error texts: show them as they are, never
    // as markup.
    box.setTextFormat(Qt::PlainText);
    widenForLongLines(box, text);
    const QList<ButtonSpec> buttons = buttonsFor(flags);
    QMessageBox::StandardButtons all;
    for (const ButtonSpec &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    const int defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons.at(defaultIndex).button);
    if (flags & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonSpec &b : buttons) {
        if (b.button == pressed)
            return b.result;
    }
    // Closed with Esc or the close box: Windows answers IDCANCEL where there is a Cancel
    // button, and the only button's result otherwise.
    return buttons.size() == 1 ? buttons.first().result : IDCANCEL;
}
