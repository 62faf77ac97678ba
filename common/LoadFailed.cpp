/*
 * Turns a LoadError into the text and message-box flags of the "Error" box, then shows it. Only
 * Loading uses MB_OK; the other kinds use the exclamation icon.
 */
#include "common/LoadFailed.h"

#include "platform/MessageBox.h"

QString loadErrorText(LoadError error)
{
    switch (error) {
    case LoadError::Loading:
        return QStringLiteral("Error during loading...");
    case LoadError::LoadingWarning:
        return QStringLiteral("Error during loading...!");
    case LoadError::Database:
        return QStringLiteral("Error during database operation!");
    case LoadError::DatabaseOrNoRecords:
        return QStringLiteral("Error during database operation or no records found!");
    }
    // This is reached only for a value outside the four enumerators, and it gives an empty
    // message.
    return QString();
}

unsigned loadErrorFlags(LoadError error)
{
    return error == LoadError::Loading ? unsigned(MB_OK) : unsigned(MB_ICONEXCLAMATION);
}

void ShowLoadError(LoadError error)
{
    MessageBox(loadErrorText(error), QStringLiteral("Error"), loadErrorFlags(error));
}
