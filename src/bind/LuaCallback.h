#pragma once
#ifndef GH_BIND_DEFER_CALLS
#define GH_BIND_DEFER_CALLS
#define GH_BIND_OWNS_LUACALLBACK
#endif
// Host callbacks made from script functions.
//
// A callback type is a distinct C++ type: declare one per purpose, so overload choice can tell them
// apart, and publish its constructor with the class that uses it:
//   using ClickDelegate = LuaCallback<void(SceneObject*), struct ClickTag>;
//   state.Class<Listener>("Listener").Callback<ClickDelegate>("ClickDelegate").Field("onClick",
//   &Listener::onClick);
// Scripts then write Listener.ClickDelegate(func [, self]); calling the callback calls func(self, ...)
// when self was given, else func(...).
//
// Rules: a callback argument fits only nil or a callback object of exactly its type; a plain script
// function is wrapped into one only where a member has a single form for that argument count, and by
// callback field setters. A script error inside the call is a LuaException for the host caller. Once
// the state is closed a callback made from a script function is a silent no-op (returns R{}).
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "bind/LuaRef.h"
#include "engine/log/Log.h"

namespace gh {

namespace detail {
// What a callback made from a script function holds: the function and the optional self value.
struct ScriptTarget {
    LuaPtr<LuaFunction> func;
    LuaPtr<LuaRef> self;  // null: no self
};
}  // namespace detail

template <class Sig, class Tag = void>
class LuaCallback;

template <class R, class... A, class Tag>
class LuaCallback<R(A...), Tag> {
public:
    using Signature = R(A...);

    LuaCallback() = default;
    LuaCallback(std::nullptr_t) {}  // NOLINT
    // A callback made by host code.
    explicit LuaCallback(std::function<R(A...)> fn) {
        if (fn) m_host = std::make_shared<std::function<R(A...)>>(std::move(fn));
    }
    // A callback of a script function, with an optional self value passed first.
    explicit LuaCallback(LuaPtr<LuaFunction> func, LuaPtr<LuaRef> self = nullptr) {
        if (func)
            m_script = std::make_shared<detail::ScriptTarget>(
                detail::ScriptTarget{std::move(func), std::move(self)});
    }

    explicit operator bool() const { return m_host || m_script; }
    // Set, and (for a script callback) its state still open.
    bool IsCallable() const { return m_host || (m_script && m_script->func->IsAlive()); }
    bool IsScript() const { return m_script != nullptr; }
    LuaFunction* Function() const { return m_script ? m_script->func.get() : nullptr; }
    LuaRef* Self() const { return m_script ? m_script->self.get() : nullptr; }
    // Same host target object, or same script function and self.
    bool operator==(const LuaCallback& o) const {
        if (m_host || o.m_host) return m_host == o.m_host;
        if (!m_script || !o.m_script) return m_script == o.m_script;
        return m_script->func == o.m_script->func && m_script->self == o.m_script->self;
    }

    R operator()(A... args) const;

private:
    std::shared_ptr<std::function<R(A...)>> m_host;
    std::shared_ptr<detail::ScriptTarget> m_script;
};

// What a script error inside a callback does when the host calls it through HostFunction.
enum class OnScriptError {
    Throw,  // reaches the host caller as a LuaException (engine hooks log it and go on)
    Log,    // is logged at error level; the call gives R{} (callbacks inside a host loop that must go on)
};

// The one adapter from a script callback to the host function type an engine or system API takes:
//   .Method("OnComplete", [](Tween& t, TweenCallback cb) { return t.OnComplete(HostFunction(cb)); })
// An empty callback gives an empty function, so host code that tests its callback sees none. Once
// the callback's state is closed, calling the function does nothing.
template <class R, class... A, class Tag>
std::function<R(A...)> HostFunction(LuaCallback<R(A...), Tag> cb,
                                    OnScriptError onError = OnScriptError::Throw) {
    if (!cb) return nullptr;
    if (onError == OnScriptError::Throw)
        return [cb = std::move(cb)](A... a) -> R { return cb(std::forward<A>(a)...); };
    return [cb = std::move(cb)](A... a) -> R {
        try {
            return cb(std::forward<A>(a)...);
        } catch (const std::exception& e) {
            Log::Error(e.what());
            if constexpr (!std::is_void_v<R>) return R{};
        }
    };
}

}  // namespace gh

// The template bodies need every declaration: the outermost of these headers includes them last.
#ifdef GH_BIND_OWNS_LUACALLBACK
#undef GH_BIND_OWNS_LUACALLBACK
#undef GH_BIND_DEFER_CALLS
#include "bind/detail/RefCalls.h"
#endif
