#pragma once
#ifndef GH_BIND_DEFER_CALLS
#define GH_BIND_DEFER_CALLS
#define GH_BIND_OWNS_LUAVALUE
#endif
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "bind/LuaRef.h"
#include "bind/LuaTypes.h"
#include "engine/object/Ref.h"

namespace gh {

namespace detail {
struct ClassInfo;
template <class T>
const void* TypeKey();
}  // namespace detail

// A host value of any kind that crosses the script boundary: what dynamic calls take and give
// (LuaFunction::CallValues, LuaState::CallFunction, a member taking LuaValue or LuaVarArgs<LuaValue>).
//
// From Lua: nil, booleans, numbers, strings (Text, or Bytes when they hold a NUL, so nothing is lost),
// int64 and uint64 objects, engine objects (a destroyed one reads as nil), tables, functions, threads, and
// published host objects (shared ones keep their identity, Lua-owned value objects are copied).
class LuaValue {
public:
    enum class Type { Nil, Bool, Number, Text, Bytes, Int64, UInt64, Object, Table, Function, Thread, Host };

    // A published host object: shared (pushed with its identity) or a copy of a value object.
    struct HostObject {
        std::shared_ptr<void> holder;
        void* ptr = nullptr;
        const void* typeKey = nullptr;  // the most derived published type the pointer has
        bool shared = false;
        void (*pushCopy)(lua_State*, const void*) = nullptr;
        const detail::ClassInfo* cls = nullptr;  // when read from Lua: valid while `generation` is open
        uint32_t generation = 0;
    };

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}                                  // NOLINT
    LuaValue(bool b) : m_v(b) {}                                 // NOLINT
    LuaValue(double d) : m_v(d) {}                               // NOLINT
    LuaValue(float f) : m_v(static_cast<double>(f)) {}           // NOLINT
    LuaValue(int i) : m_v(static_cast<double>(i)) {}             // NOLINT
    LuaValue(unsigned i) : m_v(static_cast<double>(i)) {}        // NOLINT
    LuaValue(const char* s) : m_v(Text{s ? s : ""}) {}           // NOLINT
    LuaValue(std::string s) : m_v(Text{std::move(s)}) {}         // NOLINT
    LuaValue(std::string_view s) : m_v(Text{std::string(s)}) {}  // NOLINT
    LuaValue(LuaBytes b) : m_v(std::move(b)) {}                  // NOLINT
    LuaValue(Object* o) : m_v(Ref<Object>(o)) {}                 // NOLINT
    template <class T>
    LuaValue(const Ref<T>& o) : m_v(Ref<Object>(o)) {}      // NOLINT
    LuaValue(LuaPtr<LuaTable> t) : m_v(std::move(t)) {}     // NOLINT
    LuaValue(LuaPtr<LuaFunction> f) : m_v(std::move(f)) {}  // NOLINT
    LuaValue(LuaPtr<LuaThread> t) : m_v(std::move(t)) {}    // NOLINT
    static LuaValue Int64(int64_t v) {
        LuaValue r;
        r.m_v = v;
        return r;
    }
    static LuaValue UInt64(uint64_t v) {
        LuaValue r;
        r.m_v = v;
        return r;
    }
    // A shared host object of a published class (pushed with its identity).
    template <class T>
    static LuaValue Shared(std::shared_ptr<T> p);
    // A copy of a value object of a published class (Vector3, Color, ...).
    template <class T>
    static LuaValue Copy(const T& v);
    static LuaValue FromHost(HostObject h) {
        LuaValue r;
        r.m_v = std::move(h);
        return r;
    }

    Type GetType() const { return static_cast<Type>(m_v.index()); }
    bool IsNil() const { return GetType() == Type::Nil; }
    bool IsString() const { return GetType() == Type::Text || GetType() == Type::Bytes; }

    // Readers give a neutral value (false, 0, "", null) when the kind differs.
    bool AsBool() const;
    double AsNumber() const;    // numbers and 64-bit integer objects
    int64_t AsInt64() const;    // 64-bit integer objects (by their bits) and numbers (by the integer rule)
    uint64_t AsUInt64() const;  // the same for uint64
    const std::string& AsString() const;  // texts and byte strings
    Object* AsObject() const;
    LuaPtr<LuaTable> AsTable() const;
    LuaPtr<LuaFunction> AsFunction() const;
    LuaPtr<LuaThread> AsThread() const;
    const HostObject* AsHostObject() const { return std::get_if<HostObject>(&m_v); }
    // The host object as a T (its class or a published base of it); null otherwise.
    template <class T>
    T* AsHost() const;
    template <class T>
    std::shared_ptr<T> AsShared() const;

    // Equal kinds and values; references by identity.
    bool operator==(const LuaValue& o) const;

    // Lua's truthiness: everything but nil and false.
    bool IsTruthy() const { return !(IsNil() || (GetType() == Type::Bool && !AsBool())); }

private:
    struct Text {
        std::string s;
        bool operator==(const Text& o) const { return s == o.s; }
    };
    std::variant<std::monostate, bool, double, Text, LuaBytes, int64_t, uint64_t, Ref<Object>,
                 LuaPtr<LuaTable>, LuaPtr<LuaFunction>, LuaPtr<LuaThread>, HostObject>
        m_v;
    void* HostAs(const void* key) const;
};

}  // namespace gh

// The template bodies need every declaration: the outermost of these headers includes them last.
#ifdef GH_BIND_OWNS_LUAVALUE
#undef GH_BIND_OWNS_LUAVALUE
#undef GH_BIND_DEFER_CALLS
#include "bind/detail/RefCalls.h"
#endif
