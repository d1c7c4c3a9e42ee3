#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"

namespace gh {

// Kinds of serialised component fields.
enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Vector4, Color, ObjectRef, List, Listeners };

struct FieldValue;
using FieldList = std::vector<FieldValue>;

// One field's value, as templates, Instantiate and dumps move it around. Object references are weak.
// A persistent listener (Listeners kind) is a FieldList {target, method name, argument}.
struct FieldValue
    : std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4, Color, Ref<Object>,
                   FieldList> {
    using variant::variant;
    bool IsNone() const { return index() == 0; }
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(this);
    }
    double AsNumber() const {
        if (auto* d = TryGet<double>()) return *d;
        if (auto* i = TryGet<int64_t>()) return static_cast<double>(*i);
        if (auto* b = TryGet<bool>()) return *b ? 1 : 0;
        return 0;
    }
};

// How a member type maps to a field kind. Specialise for own value types.
template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static FieldValue To(const bool& v) { return v; }
    static void From(const FieldValue& f, bool& out) { out = f.AsNumber() != 0; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static FieldValue To(const T& v) { return static_cast<int64_t>(v); }
    static void From(const FieldValue& f, T& out) {
        if (auto* i = f.TryGet<int64_t>()) out = static_cast<T>(*i);
        else out = static_cast<T>(static_cast<int64_t>(f.AsNumber()));
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static FieldValue To(const T& v) { return static_cast<double>(v); }
    static void From(const FieldValue& f, T& out) { out = static_cast<T>(f.AsNumber()); }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static FieldValue To(const std::string& v) { return v; }
    static void From(const FieldValue& f, std::string& out) {
        if (auto* s = f.TryGet<std::string>()) out = *s;
    }
};

#define GH_PLAIN_FIELD_TRAITS(Type, Kind)                                \
    template <>                                                          \
    struct FieldTraits<Type> {                                           \
        static constexpr FieldKind kind = FieldKind::Kind;               \
        static FieldValue To(const Type& v) { return v; }                \
        static void From(const FieldValue& f, Type& out) {               \
            if (auto* p = f.TryGet<Type>()) out = *p;                    \
        }                                                                \
    };
GH_PLAIN_FIELD_TRAITS(Vector2, Vector2)
GH_PLAIN_FIELD_TRAITS(Vector3, Vector3)
GH_PLAIN_FIELD_TRAITS(Vector4, Vector4)
GH_PLAIN_FIELD_TRAITS(Color, Color)
#undef GH_PLAIN_FIELD_TRAITS

template <class U>
struct FieldTraits<Ref<U>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static const TypeInfo* RefType() { return &U::StaticType(); }
    static FieldValue To(const Ref<U>& v) { return Ref<Object>(v); }
    static void From(const FieldValue& f, Ref<U>& out) {
        if (auto* r = f.TryGet<Ref<Object>>())
            out = r->template Cast<U>();
        else
            out = nullptr;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind elementKind = FieldTraits<E>::kind;
    static FieldValue To(const std::vector<E>& v) {
        FieldList l;
        l.reserve(v.size());
        for (const E& e : v) l.push_back(FieldTraits<E>::To(e));
        return l;
    }
    static void From(const FieldValue& f, std::vector<E>& out) {
        out.clear();
        if (auto* l = f.TryGet<FieldList>())
            for (const FieldValue& e : *l) {
                E x{};
                FieldTraits<E>::From(e, x);
                out.push_back(std::move(x));
            }
    }
};

}  // namespace gh
