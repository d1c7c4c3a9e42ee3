/*
 * Runs script functions from the host and carries host objects through dynamic values. A LuaPCall
 * brackets one protected call: its constructor stacks the traceback handler and the function, the
 * caller pushes the arguments, Call runs it, and the destructor cuts the stack back. A result must
 * therefore be read while the LuaPCall is still in scope, as Invoke and the callback operator do.
 * A null or dead function pushes nothing and yields a default result.
 */
#pragma once
// Template bodies of the reference, value and callback classes; they need the conversions.
#include "bind/LuaCallback.h"
#include "bind/LuaRef.h"
#include "bind/LuaValue.h"
#include "bind/detail/Stack.h"

#include "bind/detail/Core.h"

namespace gh {

// Inline: this is the road of every host-to-Lua call.
LuaPCall::LuaPCall(LuaFunction* f) : m_f(f) {
    if (!f || !f->IsAlive()) return;
    detail::StateCore* c = f->m_core;
    m_L = c->running;
    // Taken before the two pushes below: with 3 values on the stack the handler lands at 4, which
    // Call names as m_top + 1, and the function at 5.
    m_top = lua_gettop(m_L);
    ++c->depth;
    ++f->m_refs;  // the call's count: a release meanwhile leaves the value to Collect
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, c->tracebackRef);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, f->m_ref);
}

void LuaPCall::Call(int nargs, int nresults) {
    // On an error the throw unwinds through the caller's LuaPCall, whose destructor resets the
    // stack and gives back both counts.
    if (lua_pcall(m_L, nargs, nresults, m_top + 1) != 0) Throw(m_L);
}

LuaPCall::~LuaPCall() {
    if (!m_L) return;
    // Read before the count is given back; m_f is not touched after that.
    detail::StateCore* c = m_f->m_core;
    assert(lua_gettop(m_L) >= m_top && "a protected call popped below its start");
    lua_settop(m_L, m_top);
    m_f->ReleaseAfterCall();
    // The outermost call carries out a pending close: from depth 2 the inner call leaves 1, the
    // outer one 0.
    if (--c->depth == 0 && c->closing) c->CloseNow();
}

namespace detail {
// The error of a result of the wrong kind; out of line, so the reads below stay small.
[[noreturn]] void ThrowResultKind(lua_State* L, int idx);

// Reads a script function's result: inline, as the read is part of every host-to-Lua call.
template <class R>
[[gnu::always_inline]] inline R ReadResult(lua_State* L, int idx) {
    using D = std::decay_t<R>;
    static_assert(!std::is_same_v<D, std::string_view> && !std::is_same_v<D, const char*>,
                  "a result must own its text: read std::string");
    // TryRead checks and reads in one go; the other types need Fits first.
    if constexpr (requires(D & v) { Stack<D>::TryRead(L, idx, v); }) {
        D v{};
        if (Stack<D>::TryRead(L, idx, v)) return v;
    } else {
        if (Stack<D>::Fits(L, idx, kDefaultOpts)) return Stack<D>::Get(L, idx, kDefaultOpts);
    }
    ThrowResultKind(L, idx);
}
}  // namespace detail

template <class... A>
void LuaFunction::Call(const A&... args) {
    LuaPCall call(this);
    lua_State* L = call.L();
    if (!L) return;
    (detail::PushResult(L, args, detail::kDefaultOpts), ...);
    call.Call(static_cast<int>(sizeof...(A)), 0);
}

template <class R, class... A>
R LuaFunction::Invoke(const A&... args) {
    LuaPCall call(this);
    lua_State* L = call.L();
    if (!L) return R{};
    (detail::PushResult(L, args, detail::kDefaultOpts), ...);
    call.Call(static_cast<int>(sizeof...(A)), 1);
    return detail::ReadResult<R>(L, -1);
}

template <class R, class... A, class Tag>
R LuaCallback<R(A...), Tag>::operator()(A... args) const {
    if (m_host) return (*m_host)(std::forward<A>(args)...);
    if (!m_script) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    LuaPCall call(m_script->func.get());
    lua_State* L = call.L();
    if (!L) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    int n = 0;
    // The bound object goes first and counts as an argument: with two declared ones Lua gets
    // three.
    if (m_script->self) {
        m_script->self->Push(L);
        ++n;
    }
    (detail::PushResult(L, args, detail::kDefaultOpts), ...);
    call.Call(n + static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return detail::ReadResult<R>(L, -1);
}

template <class T>
LuaValue LuaValue::Shared(std::shared_ptr<T> p) {
    if (!p) return LuaValue();
    HostObject h;
    // Taken while p still owns the object; the next line moves p away.
    h.ptr = const_cast<void*>(static_cast<const void*>(p.get()));
    h.holder = std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(p)));
    h.typeKey = detail::TypeKey<std::remove_cv_t<T>>();
    h.shared = true;
    return FromHost(std::move(h));
}

template <class T>
LuaValue LuaValue::Copy(const T& v) {
    auto sp = std::make_shared<T>(v);
    HostObject h;
    h.ptr = sp.get();
    h.holder = sp;
    h.typeKey = detail::TypeKey<T>();
    // Keeps T's conversion behind a plain function pointer, so a later push needs no knowledge of
    // T.
    h.pushCopy = [](lua_State* L, const void* p) { detail::Stack<T>::Push(L, *static_cast<const T*>(p)); };
    return FromHost(std::move(h));
}

template <class T>
T* LuaValue::AsHost() const {
    return static_cast<T*>(HostAs(detail::TypeKey<std::remove_cv_t<T>>()));
}

template <class T>
std::shared_ptr<T> LuaValue::AsShared() const {
    const HostObject* h = AsHostObject();
    T* p = AsHost<T>();
    if (!h || !h->shared || !h->holder || !p) return nullptr;
    // Shares the holder's count, so the object lives at least as long as the returned pointer.
    return std::shared_ptr<T>(h->holder, p);
}

}  // namespace gh
