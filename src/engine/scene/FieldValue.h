#pragma once
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"

namespace gh {

// Kinds of serialised component fields. A Record is a value type of named members (a FieldList of
// the member values in declaration order); its members are scalars or object references.
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Color,
    ObjectRef,
    List,
    Listeners,
    Record
};

struct TypeInfo;

// One member of a record field type, as templates name it.
struct RecordMember {
    const char* name;
    FieldKind kind;
    const TypeInfo* refType = nullptr;  // for object references
};

struct FieldValue;
using FieldList = std::vector<FieldValue>;

// One field's value, as templates, Instantiate and dumps move it around. Object references are weak.
// A persistent listener (Listeners kind) is a FieldList {target, method name, argument}.
struct FieldValue : std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3,
                                 Vector4, Color, Ref<Object>, FieldList> {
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
struct FieldTraits<
    T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static FieldValue To(const T& v) { return static_cast<int64_t>(v); }
    static void From(const FieldValue& f, T& out) {
        if (auto* i = f.TryGet<int64_t>())
            out = static_cast<T>(*i);
        else
            out = static_cast<T>(static_cast<int64_t>(f.AsNumber()));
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

#define GH_PLAIN_FIELD_TRAITS(Type, Kind)                  \
    template <>                                            \
    struct FieldTraits<Type> {                             \
        static constexpr FieldKind kind = FieldKind::Kind; \
        static FieldValue To(const Type& v) { return v; }  \
        static void From(const FieldValue& f, Type& out) { \
            if (auto* p = f.TryGet<Type>()) out = *p;      \
        }                                                  \
    };
GH_PLAIN_FIELD_TRAITS(Vector2, Vector2)
GH_PLAIN_FIELD_TRAITS(Vector3, Vector3)
GH_PLAIN_FIELD_TRAITS(Vector4, Vector4)
GH_PLAIN_FIELD_TRAITS(Color, Color)
#undef GH_PLAIN_FIELD_TRAITS

// A rectangle is stored as a Vector4 (x, y, width, height).
template <>
struct FieldTraits<Rect> {
    static constexpr FieldKind kind = FieldKind::Vector4;
    static FieldValue To(const Rect& r) { return Vector4(r.x, r.y, r.width, r.height); }
    static void From(const FieldValue& f, Rect& out) {
        if (auto* v = f.TryGet<Vector4>()) out = Rect(v->x, v->y, v->z, v->w);
    }
};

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

// A member of a record type for RecordTraits: its name in templates and its pointer.
template <class R, class M>
struct RecordField {
    const char* name;
    M R::*member;
};

// The field traits of a record type, made from its members:
//   template <> struct FieldTraits<Info> : RecordTraits<Info> {
//       static auto Layout() { return std::make_tuple(RecordField<Info, int>{"index", &Info::index}, ...); }
//   };
// Templates write a record as an object of its member names (or an array in member order).
template <class R>
struct RecordTraits {
    static constexpr FieldKind kind = FieldKind::Record;
    static const std::vector<RecordMember>& Members() {
        static const std::vector<RecordMember> members =
            std::apply([](const auto&... f) { return std::vector<RecordMember>{Describe(f)...}; },
                       FieldTraits<R>::Layout());
        return members;
    }
    static FieldValue To(const R& r) {
        return std::apply([&](const auto&... f) { return FieldList{ToValue(r, f)...}; },
                          FieldTraits<R>::Layout());
    }
    static void From(const FieldValue& v, R& out) {
        const FieldList* l = v.TryGet<FieldList>();
        if (!l) return;
        size_t i = 0;
        std::apply([&](const auto&... f) { (FromValue(*l, i++, out, f), ...); }, FieldTraits<R>::Layout());
    }

private:
    template <class M>
    static RecordMember Describe(const RecordField<R, M>& f) {
        RecordMember m{f.name, FieldTraits<M>::kind, nullptr};
        if constexpr (FieldTraits<M>::kind == FieldKind::ObjectRef) m.refType = FieldTraits<M>::RefType();
        return m;
    }
    template <class M>
    static FieldValue ToValue(const R& r, const RecordField<R, M>& f) {
        return FieldTraits<M>::To(r.*(f.member));
    }
    template <class M>
    static void FromValue(const FieldList& l, size_t i, R& out, const RecordField<R, M>& f) {
        if (i < l.size()) FieldTraits<M>::From(l[i], out.*(f.member));
    }
};

}  // namespace gh
