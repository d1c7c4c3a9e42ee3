#pragma once
// Publishing of callback types (LuaClass::Callback, LuaState::Callback).
#include "bind/LuaCallback.h"
#include "bind/LuaClass.h"

namespace gh::detail {

// Class.Name(func [, self]) -> a callback object of type CB.
template <class CB>
int NewCallback(lua_State* L) {
    if (lua_type(L, 1) != LUA_TFUNCTION) {
        auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
        return RaiseError(L, "%s expects a function (and an optional self)",
                          cls ? cls->name.c_str() : "callback");
    }
    {
        CB cb(LuaPtr<LuaFunction>(ToFunction(L, 1)),
              LuaPtr<LuaRef>(lua_isnoneornil(L, 2) ? nullptr : ToAnyRef(L, 2)));
        Stack<CB>::Push(L, cb);
    }
    return 1;
}

template <class CB, class R, class... A>
void PublishCallbackMeta(LuaClass<CB>& c, R (*)(A...)) {
    // Scripts may call a callback object like a function.
    c.Meta("__call", [](const CB& cb, A... a) -> R { return cb(std::forward<A>(a)...); });
    c.Meta("__eq", [](const CB& a, const CB& b) { return a == b; });
}

// Publishes CB under `fullName` and pushes its constructor.
template <class CB>
void PublishCallbackType(LuaState& state, lua_State* L, const std::string& fullName) {
    LuaClass<CB> c(state, fullName);
    PublishCallbackMeta(c, static_cast<typename CB::Signature*>(nullptr));
    ClassInfo* cls = ClassOf<CB>();
    if (cls) cls->isCallback = true;
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &NewCallback<CB>, 1);
}

}  // namespace gh::detail

namespace gh {

template <class T>
template <class CB>
LuaClass<T>& LuaClass<T>::Callback(LuaName name) {
    if (!m_cls) return *this;
    DeclareStaticValue(name, detail::ApiKind::CallbackType);
    detail::PublishCallbackType<CB>(*m_state, m_L, m_cls->name + "." + std::string(name.text));
    SetStaticValue(name.text);
    return *this;
}

}  // namespace gh
