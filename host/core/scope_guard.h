#pragma once

#include <utility>

namespace quillary {

// Runs its action when it goes out of scope, unless dismissed first: the clean-up of an error
// path that every later step must either complete or leave to the guard.
template<typename Action>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(Action action)
        : m_action(std::move(action))
    {
    }
    ScopeGuard(ScopeGuard const&) = delete;
    ScopeGuard& operator=(ScopeGuard const&) = delete;
    ~ScopeGuard()
    {
        if (m_armed)
            m_action();
    }

    void dismiss() { m_armed = false; }

private:
    Action m_action;
    bool m_armed { true };
};

}
