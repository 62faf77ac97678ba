#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's component, found by its objectName as a user's tools find it: the windows keep
// their components to themselves. A name the window does not have stops the suite at once,
// naming it, rather than leaving a null pointer for a later line to crash on.
template <typename T> T *component(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found) {
        qFatal("%s has no %s named %s", window->metaObject()->className(),
               T::staticMetaObject.className(), name);
    }
    return found;
}
