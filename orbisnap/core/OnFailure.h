// Undoes a half-made change when the scope is left by an exception, and lets the exception go on
// to the caller: OnFailure undo([&] { Release(); });. The action must not throw.
#pragma once

#include <exception>
#include <utility>

template <class Action>
class OnFailure {
public:
    explicit OnFailure(Action action) : m_action(std::move(action)), m_exceptions(std::uncaught_exceptions()) {}
    ~OnFailure()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_action();
    }
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;

private:
    Action m_action;
    int m_exceptions;  // already in flight when the scope began
};
