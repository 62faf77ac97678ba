// The unit of TLoginForm, the connect dialog.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class UpDown;
class WizardHeader;

// The connect dialog: server host, port, password and connect time-out, pre-filled from the
// profile with what the last successful logon used. The password is never pre-filled.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLoginForm(QWidget *owner = nullptr);

    // What the user typed, as the connect command reads it once the dialog closed with
    // Connect.
    struct Entries
    {
        QString host;
        QString port;
        QString password;
        QString timeOut;
    };
    Entries entries() const;

    void btnOkClick();
    void ShowPPBox1Click();
    void Timer1Timer();
    void btnHelpClick();

    // The profile section the dialog reads and the connect command writes.
    static const char *const ProfileSection;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadProfile();
    void timeOutEdited(const QString &text);

    WizardHeader *JvgWizardHeader1 = nullptr;
    QLineEdit *HostEdit1 = nullptr;
    QLineEdit *PortEdit1 = nullptr;
    QLineEdit *PWEdit1 = nullptr;
    QLineEdit *TimeOutEdit1 = nullptr;
    UpDown *TimeOutUpDown1 = nullptr;
    QCheckBox *ShowPPBox1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QTimer *Timer1 = nullptr;
};
