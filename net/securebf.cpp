#include "net/securebf.h"

TSecureForm::TSecureForm(QWidget *owner, QString *passPhraseOut, QString *)
    : QDialog(owner)
    , passPhraseOut(passPhraseOut)
{}

void TSecureForm::PWEdit1Change() {}
void TSecureForm::ShowPPBox1Click() {}
void TSecureForm::Timer1Timer() {}
void TSecureForm::btnOkClick()
{
    accept();
}
void TSecureForm::btnHelpClick() {}
