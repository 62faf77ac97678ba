#pragma once

#include <QString>

#include <memory>

// The messages a window shows, each in a box titled "Error", when loading its data failed.
// A window that loads its data in its constructor shows one of them, sets its public
// `bool LoadFailed` member and returns normally; the opener then deletes the window
// without showing it.
enum class LoadError {
    Loading,        // "Error during loading..."      MB_OK: an exception while loading
    LoadingWarning, // "Error during loading...!"     0x30:  the same, in the workshop and graph
                    // window
    Database,       // "Error during database operation!"   0x30: a failed request
    DatabaseOrNoRecords, // "Error during database operation or no records found!"  0x30
};

QString loadErrorText(LoadError error);
unsigned loadErrorFlags(LoadError error);

// Shows the box for error, titled "Error".
void ShowLoadError(LoadError error);

// The opener's side: hands back the window when its load went well, and deletes it (never
// shown) and answers nullptr when its LoadFailed flag is set.
template <typename Window> Window *KeepIfLoaded(Window *window)
{
    if (window && window->LoadFailed) {
        delete window;
        return nullptr;
    }
    return window;
}

// The opener of a modal viewer: shows it modally unless its load failed, and deletes it in
// either case. Answers the dialog's result, or -1 when the window was never shown.
template <typename Window> int ExecIfLoaded(Window *window)
{
    std::unique_ptr<Window> owned(window);
    if (!owned || owned->LoadFailed)
        return -1;
    return owned->exec();
}
