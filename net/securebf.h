// The unit of TSecureForm, the pass-phrase dialog.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TcpClient;

// Asks the user for the pass phrase of a protected experiment; OK is offered once the
// phrase has at least 32 characters, and writes it to the caller's text.
class TSecureForm : public QDialog
{
    Q_OBJECT

public:
    // experimentId is accepted for the callers' sake and not used.
    TSecureForm(QWidget *owner, QString *passPhraseOut, QString *experimentId);

    void PWEdit1Change();
    void ShowPPBox1Click();
    void Timer1Timer();
    void btnOkClick();
    void btnHelpClick();

    // The fewest characters a pass phrase has.
    static constexpr int MinimumLength = 32;

private:
    QString *passPhraseOut = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *PWEdit1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *CountLabel1 = nullptr;
    QCheckBox *ShowPPBox1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QTimer *Timer1 = nullptr;
};

// The server's check of an experiment's pass phrase on the connection: true when accepted.
// Every socket error answers false (10053 and 10054 after their box); raises
// NoConnectionError when not connected.
bool CheckExperimentPassPhrase(TcpClient &connection,
                               const QString &experimentId,
                               const QString &passPhrase);

// The callers' loop: shows one TSecureForm owned by `owner` until the server accepts the pass
// phrase (returns true and sets *passPhrase) or the user cancels (returns false). Raises
// NoConnectionError when not connected. `stayOnTop` false shows the dialog as a normal window.
bool AskExperimentPassPhrase(QWidget *owner,
                             const QString &experimentId,
                             QString *passPhrase,
                             bool stayOnTop = true);
