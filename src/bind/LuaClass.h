#pragma once
// The publishing DSL: one expression per class that reads like a table of it.
//
// How the host uses this (in a subsystem's publishing function, given the state):
//   state.Class<GameMgr>("GameMgr")                                    // engine class: base found itself
//       .Fields()                                                       // a component's Reflect fields
//       .Method("StartGame", &GameMgr::StartGame)                       // one form
//       .Method<&GameMgr::Tick>("Tick")                                 // the call known at compile time
//       .Method("Open", &Mgr::OpenByName, &Mgr::OpenById)               // ordered overload forms
//       .Method("SetParent", WithDefaults(&Transform::SetParent, true)) // trailing defaults
//       .Static("Find", &SceneObject::Find)                             // Class.Find(...)
//       .Field("IntentParam", &GameMgr::IntentParam)                    // read/write field
//       .ReadOnly("Count", &Mgr::count)
//       .Property("name", &Object::GetName, &Object::SetName)           // getter [, setter]
//       .StaticProperty("deltaTime", &Time::deltaTime)
//       .Constant("MaxViews", 64)
//       .Enum<Image::Type>()                                            // Image.Type.Filled == 3
//       .Callback<VoidDelegate>("VoidDelegate");                        // Class.VoidDelegate(func [, self])
//   state.Class<Buffer>("Buffer").Constructor([](LuaBytes b) { return std::make_shared<Buffer>(b); });
//   state.Class<Derived>("Derived").Base<BaseClass>();                 // host classes name their base
//   state.Enum<UIType>();                                              // a global enum table
//   state.Function("WaitForSeconds", [](float t, LuaPtr<LuaFunction> resume) { ... });  // plain global
//
// Forms: member function pointers take the object as self (obj:Method(...)); lambdas and free
// functions given to Method take it as their first parameter (T&, const T& or T*). Overload choice:
// by argument count, then the first form whose argument kinds fit; nothing fits -> the script error
// "invalid arguments to method: Class.Method". LuaOut<T>& parameters take no argument and come back
// as extra results; a trailing LuaVarArgs<T> takes the rest of the arguments.
//
// Adapting a member takes no lambda in the common cases:
//   - Fields(): a component's fields are declared once, in its `template <class B> static void
//     Reflect(B&)`, for the field registry (templates, Instantiate) and for scripts alike; only the
//     script-only members are written in the publication. Left out: fields the declaration marks
//     FieldAccess::TemplatesOnly (the publication may give scripts a member of that name of its
//     own), fields of kinds scripts cannot hold (persistent listener lists, records), and the
//     declaration's methods (they are for persistent events).
//   - Enums: declare DescribeEnum beside the C++ enum (engine/object/EnumInfo.h) and publish it with
//     .Enum<E>() or state.Enum<E>(); enum parameters and results cross as their integers.
//   - "nil or text" (or nil or any T): a std::optional<T> parameter; nil gives nullopt (a plain text
//     parameter reads nil as ""); WithDefaults(f, std::nullopt) lets scripts leave it out. A
//     std::optional<T> result (or field) gives nil for none.
//   - Script callbacks into host functions: HostFunction(callback) in LuaCallback.h.
//
// Publication errors: a member published twice in one class (under one name, as statics or as
// instance members), or a method and a property of one name in a class and its bases, throws
// LuaPublishError naming both publishing calls, and closes the state: its start-up fails.
//
// Ownership of what crosses: engine objects as weak handles (one userdata per live object; nil once
// destroyed); values returned by value are Lua-owned copies (destructed on GC); std::shared_ptr<T>
// objects are shared (one userdata per object); a raw pointer of a non-engine class is borrowed (for
// objects that outlive the state, such as singletons).
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bind/detail/Forms.h"
#include "bind/detail/SourcePlace.h"
#include "engine/object/EnumInfo.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldValue.h"

namespace gh {

class LuaState;
template <class T>
class LuaClass;

// A publication the binding layer refuses: a member published twice, a method/property clash.
class LuaPublishError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A member's name as a publishing call gives it, with the place of that call (for the messages of
// the publication checks). Made implicitly from a text at the call.
struct LuaName {
    std::string_view text;
    detail::SourcePlace where;
    LuaName(const char* s, detail::SourcePlace w = detail::SourcePlace::Here())  // NOLINT
        : text(s), where(w) {}
    LuaName(std::string_view s, detail::SourcePlace w = detail::SourcePlace::Here())  // NOLINT
        : text(s), where(w) {}
    LuaName(const std::string& s, detail::SourcePlace w = detail::SourcePlace::Here())  // NOLINT
        : text(s), where(w) {}
};

// The script error of a call whose arguments no form takes, thrown from inside a form that finds
// them unfit after all (a callback argument that must be set): "invalid arguments to method: " +
// member ("Class.Method").
[[noreturn]] void ThrowInvalidArguments(std::string_view member);

// A function or member function given at compile time, so that its call compiles into the
// member's C function (the hot members): .Method("Add", Fn<&Counter::Add>), also in overload lists
// and WithDefaults(Fn<&Transform::SetParent>, true). .Method<&Counter::Add>("Add") says the same.
template <auto F>
inline constexpr detail::Fixed<F> Fn{};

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

// Pushes a table of an enum's names and values.
void PushEnumTable(lua_State* L, const EnumDescription& e);
std::vector<std::pair<std::string, int64_t>> EnumValues(const EnumDescription& e);

// Whether scripts can hold a field of type M: not a persistent listener list or a record (nor a list
// of them); those stay with templates, and a publication gives scripts members of their own instead.
template <class M>
constexpr bool ScriptsHoldField() {
    constexpr FieldKind k = FieldTraits<M>::kind;
    if constexpr (k == FieldKind::Listeners || k == FieldKind::Record) {
        return false;
    } else if constexpr (k == FieldKind::List) {
        constexpr FieldKind e = FieldTraits<M>::elementKind;
        return e != FieldKind::Listeners && e != FieldKind::Record;
    } else {
        return true;
    }
}

// The builder that a component's Reflect declaration runs against for scripts (LuaClass::Fields).
template <class T>
class FieldPublisher {
public:
    explicit FieldPublisher(LuaClass<T>& c) : m_class(c) {}

    // As the field registry: a member of a base class is the base's publication's.
    template <class M, class U>
    FieldPublisher& Field(LuaName name, M U::*member,
                          FieldAccess access = FieldAccess::Scripts) requires std::is_base_of_v<U, T> {
        if constexpr (std::is_same_v<U, T>) {
            if constexpr (ScriptsHoldField<M>()) {
                if (access == FieldAccess::Scripts) {
                    m_class.ReflectedField(name, member);
                    return *this;
                }
            }
            m_class.Unreflected(name);
        }
        return *this;
    }
    template <class G, class S>
    FieldPublisher& Property(LuaName name, G getter, S setter, FieldAccess access = FieldAccess::Scripts) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        if constexpr (ScriptsHoldField<M>()) {
            if (access == FieldAccess::Scripts) {
                m_class.ReflectedProperty(name, std::move(getter), std::move(setter));
                return *this;
            }
        }
        m_class.Unreflected(name);
        return *this;
    }
    // Methods of the declaration are called by persistent events and platform messages.
    template <class... F>
    FieldPublisher& Method(std::string_view, F&&...) {
        return *this;
    }

private:
    LuaClass<T>& m_class;
};

// The non-template half of the builder.
class ClassBuilderBase {
protected:
    // `name` gives the place of the class's publication too: its constructor's, in the messages.
    ClassBuilderBase(LuaState& state, const LuaName& name, const void* key, const TypeInfo* engineType);
    void AddMember(const LuaName& name, std::vector<FormBase*> forms, bool isStatic);
    void AddRaw(const LuaName& name, lua_CFunction f, bool isStatic);
    // Sets the value on top of the stack (popped) as member `name`: in the class table for a static,
    // else among the instance members (and copied to the classes derived from this one).
    void SetEntry(std::string_view name, bool isStatic);
    void AddProperty(const LuaName& name, PropertyBase* p, bool isStatic, bool reflected = false);
    void AddMeta(const LuaName& event, std::vector<FormBase*> forms);
    void AddConstructor(std::vector<FormBase*> forms);
    void SetBase(ClassInfo* base, void* (*upcast)(void*));
    // How a pointer of the base set last becomes one of this class (host classes of a polymorphic base).
    void SetDowncast(void* (*downcast)(void*));
    // Records a static value of `kind` (the checks run first); then sets classTable[name] to the
    // value on top of the stack (popped).
    void DeclareStaticValue(const LuaName& name, ApiKind kind,
                            std::vector<std::pair<std::string, int64_t>> values = {});
    void SetStaticValue(std::string_view name);
    void AddEnum(const LuaName& name, const EnumDescription& e);
    void AddUnreflected(std::string_view name);
    void MarkLastBytes();
    void SetToString(std::string (*fn)(const void*));
    // Runs the publication checks for a new member and records it. On a clash: closes the state and
    // throws LuaPublishError.
    void Declare(const LuaName& name, ApiKind kind, bool reflected = false,
                 std::vector<std::pair<std::string, int64_t>> values = {});

    LuaState* m_state;
    detail::SourcePlace m_where;
    lua_State* m_L;
    StateCore* m_core;
    ClassInfo* m_cls;
    MemberInfo* m_lastMember = nullptr;
    std::string m_lastName;  // of m_lastMember, and whether it is static
    bool m_lastStatic = false;
    PropertyBase* m_lastProperty = nullptr;
};

}  // namespace detail

template <class T>
class LuaClass : detail::ClassBuilderBase {
public:
    LuaClass(LuaState& state, LuaName name)
        : ClassBuilderBase(state, name, detail::TypeKey<T>(), EngineTypeOf()) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>) {
            if (m_cls) {
                m_cls->copyOut = [](const void* p) -> std::shared_ptr<void> {
                    return std::make_shared<T>(*static_cast<const T*>(p));
                };
                m_cls->pushCopy = [](lua_State* L, const void* p) {
                    detail::Stack<T>::Push(L, *static_cast<const T*>(p));
                };
            }
        }
    }

    // A published host class T derives from (engine classes find their base themselves).
    template <class B>
    LuaClass& Base() {
        static_assert(std::is_base_of_v<B, T>);
        SetBase(detail::ClassOf<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        // A shared object held as a B that is a T reaches scripts as a T.
        if constexpr (std::is_polymorphic_v<B>)
            SetDowncast([](void* p) -> void* { return dynamic_cast<T*>(static_cast<B*>(p)); });
        return *this;
    }

    // The fields of T's own declaration (`template <class B> static void Reflect(B&)`, shared with
    // the component registry) as read/write properties.
    LuaClass& Fields() {
        static_assert(
            requires(detail::FieldPublisher<T> & p) { T::Reflect(p); },
            "Fields() needs the class's field declaration: template <class B> static void Reflect(B&)");
        if constexpr (requires(detail::FieldPublisher<T> & p) { T::Super::Reflect(p); }) {
            // A declaration inherited from the base class belongs to the base's publication.
            using P = detail::FieldPublisher<T>;
            if (&T::template Reflect<P> == &T::Super::template Reflect<P>) return *this;
        }
        detail::FieldPublisher<T> p(*this);
        T::Reflect(p);
        return *this;
    }

    // obj:Name(...): forms in the order they are tried.
    template <class... F>
    LuaClass& Method(LuaName name, F&&... forms) {
        AddMember(name, {detail::MakeForm<T, true>(std::forward<F>(forms))...}, false);
        return *this;
    }
    template <auto F>
    LuaClass& Method(LuaName name) {
        return Method(name, Fn<F>);
    }
    // A method written against the C API: the object is argument 1.
    LuaClass& RawMethod(LuaName name, lua_CFunction f) {
        AddRaw(name, f, false);
        return *this;
    }
    // Class.Name(...)
    template <class... F>
    LuaClass& Static(LuaName name, F&&... forms) {
        AddMember(name, {detail::MakeForm<T, false>(std::forward<F>(forms))...}, true);
        return *this;
    }
    template <auto F>
    LuaClass& Static(LuaName name) {
        return Static(name, Fn<F>);
    }
    LuaClass& RawStatic(LuaName name, lua_CFunction f) {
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
    LuaClass& Meta(LuaName event, F&&... forms) {
        AddMeta(event, {detail::MakeForm<T, false>(std::forward<F>(forms))...});
        return *this;
    }

    template <class M, class C>
    LuaClass& Field(LuaName name, M C::*member) {
        auto* p = new detail::FieldProperty<T, M>(static_cast<M T::*>(member));
        p->writable = true;
        AddProperty(name, p, false);
        return *this;
    }
    template <class M, class C>
    LuaClass& ReadOnly(LuaName name, M C::*member) {
        AddProperty(name, new detail::FieldProperty<T, M>(static_cast<M T::*>(member)), false);
        return *this;
    }
    template <class G>
    LuaClass& Property(LuaName name, G getter) {
        AddProperty(name, new detail::AccessorProperty<T, G, std::nullptr_t>(getter, nullptr), false);
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(LuaName name, G getter, S setter) {
        auto* p = new detail::AccessorProperty<T, G, S>(getter, setter);
        p->writable = true;
        AddProperty(name, p, false);
        return *this;
    }
    template <class G>
    LuaClass& StaticProperty(LuaName name, G getter) {
        AddProperty(name, new detail::StaticProperty<G, std::nullptr_t>(getter, nullptr), true);
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(LuaName name, G getter, S setter) {
        auto* p = new detail::StaticProperty<G, S>(getter, setter);
        p->writable = true;
        AddProperty(name, p, true);
        return *this;
    }
    // Class.Name, a value fixed at publication.
    template <class V>
    LuaClass& Constant(LuaName name, const V& value) {
        if (!m_L) return *this;
        DeclareStaticValue(name, detail::ApiKind::Constant);
        detail::PushResult(m_L, value, detail::kDefaultOpts);
        SetStaticValue(name.text);
        return *this;
    }
    // Class.Name: the table of enum E's names and values, named as its description says.
    template <DescribedEnum E>
    LuaClass& Enum(detail::SourcePlace where = detail::SourcePlace::Here()) {
        const EnumDescription& e = DescriptionOf<E>();
        AddEnum(LuaName(e.name, where), e);
        return *this;
    }
    // Publishes callback type CB with its constructor Class.Name(func [, self]).
    template <class CB>
    LuaClass& Callback(LuaName name);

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
    friend class detail::FieldPublisher<T>;

    template <class M, class C>
    void ReflectedField(const LuaName& name, M C::*member) {
        auto* p = new detail::FieldProperty<T, M>(static_cast<M T::*>(member));
        p->writable = true;
        AddProperty(name, p, false, true);
    }
    template <class G, class S>
    void ReflectedProperty(const LuaName& name, G getter, S setter) {
        auto* p = new detail::AccessorProperty<T, G, S>(std::move(getter), std::move(setter));
        p->writable = true;
        AddProperty(name, p, false, true);
    }
    void Unreflected(const LuaName& name) { AddUnreflected(name.text); }

    static const TypeInfo* EngineTypeOf() {
        if constexpr (std::is_base_of_v<Object, T>)
            return &T::StaticType();
        else
            return nullptr;
    }
    static inline std::string (*s_toString)(const T&) = nullptr;
};

// A table of integer constants: UIType.SceneUI == 0. Prefer state.Enum<E>() with the enum's
// description (engine/object/EnumInfo.h); this form names the values by hand.
class LuaEnum {
public:
    LuaEnum(LuaState& state, LuaName name);
    ~LuaEnum();
    LuaEnum(const LuaEnum&) = delete;
    LuaEnum& operator=(const LuaEnum&) = delete;
    LuaEnum& Value(LuaName name, int64_t value);

private:
    lua_State* m_L;
    int m_table;
    uint32_t m_generation = 0;
    std::string m_name;
};

}  // namespace gh

#include "bind/detail/CallbackClass.h"
