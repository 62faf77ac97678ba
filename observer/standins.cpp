#include "net/securebf.h"

// Temporary: the pass-phrase loop until the main window's branch brings it.
__attribute__((weak)) bool AskExperimentPassPhrase(QWidget *, const QString &, QString *)
{
    return false;
}
