#pragma once

#include "common/LoadFailed.h"
#include "windowkit/windowguard.h"

#include <QPointer>
#include <QWidget>

// The life of a window that exists at most once: a command shows the one instance (made
// visible and brought to the front) or creates it; an idle pass frees it once it is hidden.

template <typename T>
concept HasLoadFailed = requires(T *window)
{
    bool(window->LoadFailed);
};

// Shows the window held in `pointer`, creating it with `create` when there is none. A new
// window whose load failed (it has told the user) is deleted unshown and `pointer` stays null.
// `prepare` sets up a new window before it is first shown. `pointer` must outlive the window
// (the program's are globals).
template <typename T, typename Create, typename Prepare = void (*)(T *)>
void showSingleWindow(
    T *&pointer, Create create, Prepare prepare = [](T *) {})
{
    if (pointer) {
        if (!pointer->isVisible())
            pointer->show();
        pointer->raise();
        pointer->activateWindow();
        return;
    }
    T *window = create();
    if constexpr (HasLoadFailed<T>) {
        window = KeepIfLoaded(window);
        if (!window)
            return;
    }
    // Closed while it was still loading: the user no longer wants it.
    if (WindowGuard::isClosed(window)) {
        window->deleteLater();
        return;
    }
    pointer = window;
    // However the window ends (freed on close, or with its owner), the pointer does not
    // outlive it.
    QObject::connect(window, &QObject::destroyed, [&pointer, window] {
        if (pointer == window)
            pointer = nullptr;
    });
    prepare(window);
    window->show();
    window->raise();
    window->activateWindow();
}

// Frees the window held in `pointer` when it is hidden: it is closed (its close handler
// runs), deleted once the message loop has it back, and `pointer` is cleared at once.
template <typename T> void freeHiddenWindow(T *&pointer)
{
    if (!pointer || pointer->isVisible())
        return;
    QPointer<T> window(pointer);
    pointer = nullptr;
    window->close();
    if (window) // a window that frees itself on close is gone already
        window->deleteLater();
}
