#pragma once

#include "net/securebf.h"
#include "tests/support/Component.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>

// Plays the user in the pass-phrase dialog: types the phrase and presses OK (the phrase must be
// long enough for OK to be offered).
inline void typePassPhrase(TSecureForm *dialog, const QString &phrase)
{
    component<QLineEdit>(dialog, "PWEdit1")->setText(phrase);
    component<QPushButton>(dialog, "btnOk")->click();
}

// Presses Cancel in the pass-phrase dialog.
inline void cancelPassPhrase(TSecureForm *dialog)
{
    component<QPushButton>(dialog, "btnCancel")->click();
}
