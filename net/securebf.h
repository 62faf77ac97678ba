#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Asks the user for the pass phrase of a protected experiment.
class TSecureForm : public QDialog
{
    Q_OBJECT

public:
    TSecureForm(QWidget *owner, QString *passPhraseOut, QString *experimentId);

    void PWEdit1Change();
    void ShowPPBox1Click();
    void Timer1Timer();
    void btnOkClick();
    void btnHelpClick();

private:
    QString *passPhraseOut = nullptr;
};

// The callers' loop: shows one TSecureForm owned by `owner` until the server accepts the pass
// phrase (returns true and sets *passPhrase) or the user cancels (returns false). Raises
// NoConnectionError when not connected.
bool AskExperimentPassPhrase(QWidget *owner, const QString &experimentId, QString *passPhrase);
