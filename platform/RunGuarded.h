#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class IMessages;
class QWidget;

// Runs one user action. An error it raises (a file that cannot be read or written, a list
// position out of range, anything else thrown) ends the action and is shown in the top-level
// error box; the program goes on. Returns false when the action ended with an error.
bool RunGuarded(IMessages &messages, QWidget *owner, const std::function<void()> &action);

// A slot that runs action through RunGuarded, for connect(): no error leaves it into Qt's
// signal code. It takes the leading signal arguments action accepts.
template <typename Action>
auto Guarded(IMessages &messages, QWidget *owner, Action action)
{
    return [&messages, owner, action = std::move(action)](const auto &...args)
               -> decltype(std::invoke(std::declval<const Action &>(), args...), void()) {
        RunGuarded(messages, owner, [&] { std::invoke(action, args...); });
    };
}

// The same for a handler of the window itself: Guarded(messages, this, &TWindow::btnOKClick).
template <typename Window, typename Result, typename... Params>
auto Guarded(IMessages &messages, Window *window, Result (Window::*handler)(Params...))
{
    return Guarded(messages, window, [window, handler](Params... args) { (window->*handler)(args...); });
}
