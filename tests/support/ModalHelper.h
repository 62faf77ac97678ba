#pragma once

#include <QWidget>

#include <functional>

// Acts on the next modal window that opens, as a user would: the action gets the window
// once it is shown (find its children, type, press buttons). Gives up after timeoutMs.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000);

// Acts on the next top-level window of class T that is shown.
template <typename T> void onNextWindow(std::function<void(T *)> action, int timeoutMs = 10000);

namespace ModalHelperDetail {
void onNextTopLevel(const std::function<bool(QWidget *)> &match,
                    std::function<void(QWidget *)> action,
                    int timeoutMs);
}

template <typename T> void onNextWindow(std::function<void(T *)> action, int timeoutMs)
{
    ModalHelperDetail::onNextTopLevel([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                                      [action](QWidget *w) { action(qobject_cast<T *>(w)); },
                                      timeoutMs);
}
