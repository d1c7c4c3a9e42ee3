#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/EnumInfo.h"
#include "engine/object/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldValue.h"

namespace gh {

// One serialised field: its name and kind and how to read and write it on a component.
struct FieldInfo {
    std::string name;
    FieldKind kind;
    FieldAccess access = FieldAccess::Scripts;
    const EnumDescription* enumInfo = nullptr;           // for enum fields with a description
    FieldKind elementKind = FieldKind::Bool;             // for lists
    const TypeInfo* refType = nullptr;                   // for object references (and lists of them)
    const std::vector<RecordMember>* members = nullptr;  // for records (and lists of them)
    std::function<FieldValue(const Component&)> get;
    std::function<void(Component&, const FieldValue&)> set;
};

// A method callable by name from persistent events and platform messages. `argKind` is empty for
// methods without an argument.
struct MethodInfo {
    std::string name;
    bool hasArg = false;
    FieldKind argKind = FieldKind::Bool;
    std::function<void(Component&, const FieldValue&)> call;
};

// The one description of a component type: what templates, Instantiate, persistent events and debug
// dumps all read.
struct ComponentType {
    const TypeInfo* type = nullptr;
    std::function<Component*()> factory;  // null for abstract types
    std::vector<FieldInfo> fields;        // this type's own fields, in declaration order
    std::vector<MethodInfo> methods;

    // Fields of this type and its registered bases, base fields first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : m_type(t) {}

    // A member of a base class (a Reflect inherited without a declaration of the type's own) is
    // skipped: the base's registration already lists it.
    template <class M, class U>
    TypeBuilder& Field(std::string name, M U::*member,
                       FieldAccess access = FieldAccess::Scripts) requires std::is_base_of_v<U, T> {
        if constexpr (!std::is_same_v<U, T>) return *this;
        FieldInfo f = Describe<M>(std::move(name));
        f.access = access;
        f.get = [member](const Component& c) { return FieldTraits<M>::To(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const FieldValue& v) {
            FieldTraits<M>::From(v, static_cast<T&>(c).*member);
        };
        m_type.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (for values whose change has effects).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter, FieldAccess access = FieldAccess::Scripts) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f = Describe<M>(std::move(name));
        f.access = access;
        f.get = [getter](const Component& c) {
            return FieldTraits<M>::To(std::invoke(getter, static_cast<const T&>(c)));
        };
        f.set = [setter](Component& c, const FieldValue& v) {
            M tmp{};
            FieldTraits<M>::From(v, tmp);
            std::invoke(setter, static_cast<T&>(c), tmp);
        };
        m_type.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*fn)()) {
        m_type.methods.push_back({std::move(name), false, FieldKind::Bool,
                                  [fn](Component& c, const FieldValue&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Method(std::string name, void (T::*fn)(A)) {
        using M = std::decay_t<A>;
        m_type.methods.push_back(
            {std::move(name), true, FieldTraits<M>::kind, [fn](Component& c, const FieldValue& v) {
                 M tmp{};
                 FieldTraits<M>::From(v, tmp);
                 (static_cast<T&>(c).*fn)(tmp);
             }});
        return *this;
    }

private:
    template <class M>
    static FieldInfo Describe(std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldTraits<M>::kind;
        f.enumInfo = DescriptionOrNull<M>();
        if constexpr (FieldTraits<M>::kind == FieldKind::ObjectRef) f.refType = FieldTraits<M>::RefType();
        if constexpr (FieldTraits<M>::kind == FieldKind::Record) f.members = &FieldTraits<M>::Members();
        if constexpr (FieldTraits<M>::kind == FieldKind::List) {
            f.elementKind = FieldTraits<M>::elementKind;
            using E = typename M::value_type;
            if constexpr (FieldTraits<E>::kind == FieldKind::ObjectRef) f.refType = FieldTraits<E>::RefType();
            if constexpr (FieldTraits<E>::kind == FieldKind::Record) f.members = &FieldTraits<E>::Members();
        }
        return f;
    }
    ComponentType& m_type;
};

// Component types by name. Each type registers once (the engine's in RegisterEngineComponents, the
// system's in its subsystems' registration functions); a type with `static void Reflect(TypeBuilder<T>&)`
// declares its fields and methods there.
class ComponentRegistry {
public:
    template <class T>
    static TypeBuilder<T> Register() {
        ComponentType& t = Slot(T::StaticType());
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.factory = [] { return static_cast<Component*>(new T()); };
        TypeBuilder<T> b(t);
        if constexpr (requires(TypeBuilder<T> & x) { T::Reflect(x); }) {
            if (t.fields.empty() && t.methods.empty()) T::Reflect(b);
        }
        return b;
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const TypeInfo& type);
    static std::vector<const ComponentType*> All();

private:
    static ComponentType& Slot(const TypeInfo& type);
};

// Registers the engine's own component types. Idempotent.
void RegisterEngineComponents();

}  // namespace gh
