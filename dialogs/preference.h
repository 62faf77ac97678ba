// The Settings window: the program folder and the workstation's name and network state.
#pragma once

#include <QDialog>

class EllipsisLabel;
class QGroupBox;
class QLabel;
class QPushButton;
class SystemInfo;
class WizardHeader;

// Shows the program folder, the computer's name, its IP address and whether it is online,
// and opens Computer Information. When a value cannot be read it has told the user and set
// LoadFailed; the opener then deletes it unshown.
class TPreferenceForm : public QDialog
{
    Q_OBJECT

public:
    // info: where the workstation's values come from (this machine unless a test says).
    explicit TPreferenceForm(QWidget *owner = nullptr, const SystemInfo *info = nullptr);

    bool LoadFailed = false;

    void Button1Click();
    void btnHelpClick();

private:
    const SystemInfo *m_info = nullptr;

    WizardHeader *JvgWizardHeader1 = nullptr;
    QLabel *Image1 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QLabel *ServerName = nullptr;
    QLabel *IP = nullptr;
    QLabel *Status = nullptr;
    EllipsisLabel *AppPathLabel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
