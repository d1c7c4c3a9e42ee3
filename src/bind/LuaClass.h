#pragma once
// The publishing DSL: one expression per class that reads like a table of it.
//
// How the host uses this (in a subsystem's registration function, given the state):
//   state.Class<GameMgr>("GameMgr")                                    // engine class: base found itself
//       .Method("StartGame", &GameMgr::StartGame)                       // one form
//       .Method("Open", &Mgr::OpenByName, &Mgr::OpenById)               // ordered overload forms
//       .Method("SetParent", WithDefaults(&Transform::SetParent, true)) // trailing defaults
//       .Static("Find", &SceneObject::Find)                             // Class.Find(...)
//       .Field("IntentParam", &GameMgr::IntentParam)                    // read/write field
//       .ReadOnly("Count", &Mgr::count)
//       .Property("name", &Object::GetName, &Object::SetName)           // getter [, setter]
//       .StaticProperty("deltaTime", &Time::deltaTime)
//       .Constant("MaxViews", 64)
//       .Callback<VoidDelegate>("VoidDelegate");                        // Class.VoidDelegate(func [, self])
//   state.Class<ByteBuffer>("ByteBuffer").Constructor([](LuaBytes b) { return
//   std::make_shared<ByteBuffer>(b.data); }); state.Class<Derived>("Derived").Base<BaseClass>(); // host
//   classes name their base state.Enum("UIType").Value("SceneUI", 0).Value("WindowUI", 1);
//   state.Function("WaitForSeconds", [](float t, LuaPtr<LuaFunction> resume) { ... });  // plain global
//
// Forms: member function pointers take the object as self (obj:Method(...)); lambdas and free
// functions given to Method take it as their first parameter (T&, const T& or T*). Overload choice:
// by argument count, then the first form whose argument kinds fit; nothing fits -> the script error
// "invalid arguments to method: Class.Method". LuaOut<T>& parameters take no argument and come back
// as extra results; a trailing LuaVarArgs<T> takes the rest of the arguments.
//
// Ownership of what crosses: engine objects as weak handles (one userdata per live object; nil once
// destroyed); values returned by value are Lua-owned copies (destructed on GC); std::shared_ptr<T>
// objects are shared (one userdata per object); a raw pointer of a non-engine class is borrowed (for
// objects that outlive the state, such as singletons).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bind/detail/Forms.h"

namespace gh {

class LuaState;

// Default values for a form's trailing parameters: WithDefaults(&Transform::SetParent, true).
template <class F, class... D>
detail::Defaulted<std::decay_t<F>, std::decay_t<D>...> WithDefaults(F&& f, D&&... d) {
    return {std::forward<F>(f), std::tuple<std::decay_t<D>...>(std::forward<D>(d)...)};
}

// A published class given as an argument (go:GetComponent(Transform)); a published class name in a
// text fits too.
struct LuaClassArg {
    const detail::ClassInfo* cls = nullptr;
    const TypeInfo* EngineType() const { return cls ? cls->engineType : nullptr; }
};

namespace detail {

template <>
struct Stack<LuaClassArg> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&);
    static LuaClassArg Get(lua_State* L, int idx, const ConvOpts&);
};

// The non-template half of the builder.
class ClassBuilderBase {
protected:
    ClassBuilderBase(LuaState& state, std::string_view name, const void* key, const TypeInfo* engineType);
    void AddMember(std::string_view name, std::vector<FormBase*> forms, bool isStatic);
    void AddRaw(std::string_view name, lua_CFunction f, bool isStatic);
    void AddProperty(std::string_view name, PropertyBase* p, bool isStatic);
    void AddMeta(std::string_view event, std::vector<FormBase*> forms);
    void AddConstructor(std::vector<FormBase*> forms);
    void SetBase(ClassInfo* base, void* (*upcast)(void*));
    // Sets classTable[name] to the value on top of the stack (popped).
    void SetStaticValue(std::string_view name);
    void MarkLastBytes();
    void SetToString(std::string (*fn)(const void*));

    LuaState* m_state;
    lua_State* m_L;
    StateCore* m_core;
    ClassInfo* m_cls;
    MemberInfo* m_lastMember = nullptr;
    PropertyBase* m_lastProperty = nullptr;
};

}  // namespace detail

template <class T>
class LuaClass : detail::ClassBuilderBase {
public:
    LuaClass(LuaState& state, std::string_view name)
        : ClassBuilderBase(state, name, detail::TypeKey<T>(), EngineTypeOf()) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>) {
            m_cls->copyOut = [](const void* p) -> std::shared_ptr<void> {
                return std::make_shared<T>(*static_cast<const T*>(p));
            };
            m_cls->pushCopy = [](lua_State* L, const void* p) {
                detail::Stack<T>::Push(L, *static_cast<const T*>(p));
            };
        }
    }

    // A published host class T derives from (engine classes find their base themselves).
    template <class B>
    LuaClass& Base() {
        static_assert(std::is_base_of_v<B, T>);
        SetBase(detail::ClassOf<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // obj:Name(...): forms in the order they are tried.
    template <class... F>
    LuaClass& Method(std::string_view name, F&&... forms) {
        AddMember(name, {detail::MakeForm<T, true>(std::forward<F>(forms))...}, false);
        return *this;
    }
    // A method written against the C API: the object is argument 1.
    LuaClass& RawMethod(std::string_view name, lua_CFunction f) {
        AddRaw(name, f, false);
        return *this;
    }
    // Class.Name(...)
    template <class... F>
    LuaClass& Static(std::string_view name, F&&... forms) {
        AddMember(name, {detail::MakeForm<T, false>(std::forward<F>(forms))...}, true);
        return *this;
    }
    LuaClass& RawStatic(std::string_view name, lua_CFunction f) {
        AddRaw(name, f, true);
        return *this;
    }
    // Class.New(...) and Class(...).
    template <class... F>
    LuaClass& Constructor(F&&... forms) {
        AddConstructor({detail::MakeForm<T, false>(std::forward<F>(forms))...});
        return *this;
    }
    // A metamethod ("__add", "__eq", "__lt", "__tostring", "__call", ...): forms as for Static.
    template <class... F>
    LuaClass& Meta(std::string_view event, F&&... forms) {
        AddMeta(event, {detail::MakeForm<T, false>(std::forward<F>(forms))...});
        return *this;
    }

    template <class M, class C>
    LuaClass& Field(std::string_view name, M C::*member) {
        auto* p = new detail::FieldProperty<T, M>(static_cast<M T::*>(member));
        p->writable = true;
        AddProperty(name, p, false);
        return *this;
    }
    template <class M, class C>
    LuaClass& ReadOnly(std::string_view name, M C::*member) {
        AddProperty(name, new detail::FieldProperty<T, M>(static_cast<M T::*>(member)), false);
        return *this;
    }
    template <class G>
    LuaClass& Property(std::string_view name, G getter) {
        AddProperty(name, new detail::AccessorProperty<T, G, std::nullptr_t>(getter, nullptr), false);
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(std::string_view name, G getter, S setter) {
        auto* p = new detail::AccessorProperty<T, G, S>(getter, setter);
        p->writable = true;
        AddProperty(name, p, false);
        return *this;
    }
    template <class G>
    LuaClass& StaticProperty(std::string_view name, G getter) {
        AddProperty(name, new detail::StaticProperty<G, std::nullptr_t>(getter, nullptr), true);
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(std::string_view name, G getter, S setter) {
        auto* p = new detail::StaticProperty<G, S>(getter, setter);
        p->writable = true;
        AddProperty(name, p, true);
        return *this;
    }
    // Class.Name, a value fixed at publication.
    template <class V>
    LuaClass& Constant(std::string_view name, const V& value) {
        detail::PushResult(m_L, value, detail::kDefaultOpts);
        SetStaticValue(name);
        return *this;
    }
    // Publishes callback type CB with its constructor Class.Name(func [, self]).
    template <class CB>
    LuaClass& Callback(std::string_view name);

    // The member just published passes byte strings: every byte of its texts, both ways.
    LuaClass& Bytes() {
        MarkLastBytes();
        return *this;
    }
    // How tostring shows an instance (default: "ClassName: address"; engine objects "name (ClassName)").
    LuaClass& ToString(std::string (*fn)(const T&)) {
        s_toString = fn;
        SetToString([](const void* p) { return s_toString(*static_cast<const T*>(p)); });
        return *this;
    }

private:
    static const TypeInfo* EngineTypeOf() {
        if constexpr (std::is_base_of_v<Object, T>)
            return &T::StaticType();
        else
            return nullptr;
    }
    static inline std::string (*s_toString)(const T&) = nullptr;
};

// A table of integer constants: UIType.SceneUI == 0.
class LuaEnum {
public:
    LuaEnum(LuaState& state, std::string_view name);
    ~LuaEnum();
    LuaEnum(const LuaEnum&) = delete;
    LuaEnum& operator=(const LuaEnum&) = delete;
    LuaEnum& Value(std::string_view name, int64_t value);

private:
    lua_State* m_L;
    int m_table;
    uint32_t m_generation = 0;
};

}  // namespace gh

#include "bind/detail/CallbackClass.h"
