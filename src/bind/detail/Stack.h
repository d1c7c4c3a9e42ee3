/*
 * Chooses at compile time, from the host type alone, how a value crosses between C++ and the Lua
 * stack. A parameter goes through Arg: TryGet checks one stack slot and fills a Store, and Pass
 * hands that Store to the function, so the Store has to outlive the call. A result goes through
 * PushResult, which picks the Stack specialization that pushes it. Class objects travel as
 * userdata boxes and are recognised by comparing the box's class with the one registered for the
 * host type, so a type must be published before its objects can cross. A mismatch is told by a
 * false or a null.
 */
#pragma once
#ifndef GH_BIND_DEFER_CALLS
#define GH_BIND_DEFER_CALLS
#define GH_BIND_OWNS_STACK
#endif
// Conversions between host values and Lua values, one Stack<T> per host type:
//   static bool Fits(lua_State*, int idx, const ConvOpts&)   does the Lua value fit T (overload choice)
//   static T    Get(lua_State*, int idx, const ConvOpts&)    reads it (after Fits said yes)
//   static void Push(lua_State*, const T&)                   pushes a host value
// Rules in bind/LuaTypes.h and docs/scripting.md. Nothing here raises a Lua error: the callers
// decide, so no C++ object is ever skipped by a longjmp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bind/LuaCallback.h"
#include "bind/LuaRef.h"
#include "bind/LuaTypes.h"
#include "bind/LuaValue.h"
#include "bind/detail/Core.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace gh {
// Only declared here: the type comparison in KindName works on an incomplete type.
struct LuaClassArg;
}  // namespace gh

namespace gh::detail {

struct ConvOpts {
    bool wrapFunctions = false;  // a plain function fits a callback parameter
    bool bytes = false;          // texts pass every byte
};
// Used where no member's settings apply, such as script results and array elements: plain
// functions do not fit callbacks there and texts end at their first NUL.
inline constexpr ConvOpts kDefaultOpts{};

// Handles from Lua values (one count for the caller). Null for nil or a value of another kind.
LuaFunction* ToFunction(lua_State* L, int idx);
LuaTable* ToTable(lua_State* L, int idx);
LuaThread* ToThread(lua_State* L, int idx);
LuaRef* ToAnyRef(lua_State* L, int idx);  // any non-nil value
void PushValue(lua_State* L, const LuaValue& v);
LuaValue ReadValue(lua_State* L, int idx);
// Reports a host value that cannot be pushed (its class is not published) and pushes nil.
void PushUnpublished(lua_State* L, const char* what);
// Registers the array class of one element type (once per state).
ClassInfo* PublishArrayClass(lua_State* L, const void* key, std::string name, lua_CFunction index,
                             lua_CFunction newindex, lua_CFunction len,
                             std::shared_ptr<void> (*copyOut)(const void*),
                             void (*pushCopy)(lua_State*, const void*));

// The second parameter exists for the enable_if conditions of the specializations below, which
// must exclude one another or a type would match two of them.
template <class T, class = void>
struct Stack;
// Pushing a result or an argument of type R, honouring the member's byte-string setting (below).
template <class R>
void PushResult(lua_State* L, R&& r, const ConvOpts& o);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- host classes (non-engine): Lua-owned copies, shared objects, borrowed pointers

template <class T>
struct HostStack {
    // Read by IsHostClass: while true, a reference parameter of this type is bound to the object
    // inside the userdata instead of to a copy.
    static constexpr bool kHostClass = true;
    // Null means no fit, whether the value is no box, T is unpublished or the box holds another
    // class. The pointer leads into the object the box refers to, so writes through it are seen by
    // the script.
    [[gnu::always_inline]] static T* Pointer(lua_State* L, int idx) {
        ClassInfo* c = ClassOf<T>();
        Box* b = ToBox(L, idx);
        if (!b) return nullptr;
        // The exact class first (engine boxes never have a host class); then the bases.
        if (b->cls == c && c) return static_cast<T*>(b->ptr);
        // Engine boxes are turned away before the base walk; their objects are read through
        // EngineStack.
        if (!c || b->kind == BoxKind::Engine) return nullptr;
        return static_cast<T*>(BoxPointer(b, c));
    }
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return Pointer(L, idx) != nullptr; }
    // Dereferences without a check, so it may run only after Fits returned true for the same slot.
    static T Get(lua_State* L, int idx, const ConvOpts&) { return *Pointer(L, idx); }
    template <class U>
    static void Push(lua_State* L, U&& v) {
        // The value is built in place inside the userdata block, so a type with stricter alignment
        // would end up misaligned.
        static_assert(alignof(T) <= 8, "Lua userdata are 8-byte aligned");
        ClassInfo* c = ClassOf<T>();
        if (!c) return PushUnpublished(L, "value");
        // Lua supplies raw memory only: the placement new below builds the box in it, and the
        // fields after that make it recognisable to Pointer.
        void* mem = NewOwnedBox(L, sizeof(OwnedBox<T>), c);
        auto* box = new (mem) OwnedBox<T>(std::forward<U>(v));
        box->cls = c;
        box->kind = BoxKind::Owned;
        // Points into the box itself, so readers can use ptr for owned, shared and borrowed
        // objects alike.
        box->ptr = &box->value;
        // Lua frees the block without running C++ destructors; this function remembers T so that
        // code holding a plain Box can destroy the value.
        box->destroy = [](Box* b) { static_cast<OwnedBox<T>*>(b)->~OwnedBox<T>(); };
    }
};

// The fallback for types without a specialization of their own: classes cross as boxed copies, and
// anything else stops the build at the asserts.
template <class T, class>
struct Stack : HostStack<T> {
    static_assert(std::is_class_v<T>, "no conversion for this host type");
    static_assert(!std::is_base_of_v<Object, T>, "engine objects cross by pointer or Ref");
};

template <class T>
struct Stack<T*, std::enable_if_t<!std::is_base_of_v<Object, T> && std::is_class_v<T>>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        // nil is tested apart because Pointer gives null both for nil and for a foreign value, and
        // only the first of these fits.
        return lua_isnil(L, idx) || HostStack<T>::Pointer(L, idx) != nullptr;
    }
    static T* Get(lua_State* L, int idx, const ConvOpts&) { return HostStack<T>::Pointer(L, idx); }
    // A raw pointer of a host object is borrowed: the host keeps the object alive while the state is
    // open (singletons). Use std::shared_ptr for anything shorter-lived.
    static void Push(lua_State* L, T* p) {
        if (!p) return lua_pushnil(L);
        ClassInfo* c = ClassOf<T>();
        if (!c) return PushUnpublished(L, "pointer");
        // The null holder marks the object as borrowed: the box does not keep it alive, and
        // reading it as a std::shared_ptr fails for want of a holder.
        PushShared(L, nullptr, p, c);
    }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
    // Null covers nil, a box that is not shared, an unrelated class and a borrowed object; Fits
    // separates nil from the rest.
    static std::shared_ptr<T> Read(lua_State* L, int idx) {
        ClassInfo* c = ClassOf<T>();
        Box* b = ToBox(L, idx);
        // An owned copy lives inside its userdata and has no count to share, so it cannot become a
        // std::shared_ptr.
        if (!c || !b || b->kind != BoxKind::Shared) return nullptr;
        auto* sb = static_cast<SharedBox*>(b);
        void* p = BoxPointer(b, c);
        if (!p || !sb->holder) return nullptr;
        // The aliasing constructor shares the holder's count but points at p, which may be a base
        // part of the held object.
        return std::shared_ptr<T>(sb->holder, static_cast<T*>(p));
    }
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        return lua_isnil(L, idx) || Read(L, idx) != nullptr;
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx, const ConvOpts&) { return Read(L, idx); }
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) return lua_pushnil(L);
        ClassInfo* c = ClassOf<T>();
        if (!c) return PushUnpublished(L, "shared object");
        // The box stores an untyped, non-const pointer and holder, so constness is dropped here
        // and a script sees a const object like any other.
        PushShared(L, std::const_pointer_cast<void>(std::static_pointer_cast<const void>(p)),
                   const_cast<void*>(static_cast<const void*>(p.get())), c);
    }
};

// ---- engine objects: by pointer or Ref; a destroyed object is nil both ways

template <class T>
struct EngineStack {
    // The object of an engine userdata; null for a destroyed one. `ok` tells whether it fits at all.
    static T* Read(lua_State* L, int idx, bool& ok) {
        // Starts as true because Live only ever turns it to false: a destroyed object thus returns
        // null with ok still true, and reads like nil.
        ok = true;
        Box* b = ToBox(L, idx);
        if (!b) {
            // Without a box only nil fits; a number or a table is a mismatch.
            ok = lua_isnil(L, idx);
            return nullptr;
        }
        if (b->kind != BoxKind::Engine) {
            ok = false;
            return nullptr;
        }
        return Live(b, ok);
    }
    // The live object of an engine box, or null (`ok` false when it is no T).
    [[gnu::always_inline]] static T* Live(Box* b, bool& ok) {
        // The reference is resolved at each read, so an object destroyed since it was pushed comes
        // back as null instead of a dangling pointer.
        Object* o = static_cast<EngineBox*>(b)->ref.Get();
        if (!o) return nullptr;
        // The box's class is the object's own published class: when that is T, no type walk.
        if constexpr (!std::is_same_v<T, Object>) {
            // The cheap comparison settles the exact type; only an object of another class, such
            // as a derived one, pays for the Is<T> walk.
            if (b->cls->engineType != &T::StaticType() && !o->Is<T>()) {
                ok = false;
                return nullptr;
            }
        }
        return static_cast<T*>(o);
    }
    // The self of a method: a live T only (nil does not fit).
    [[gnu::always_inline]] static T* Self(lua_State* L, int idx) {
        Box* b = ToBox(L, idx);
        if (!b || b->kind != BoxKind::Engine) return nullptr;
        // Left unset and never read: the null result alone tells the caller that there is no live
        // T.
        bool ok;
        return Live(b, ok);
    }
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        bool ok;
        Read(L, idx, ok);
        return ok;
    }
};

// Covers Object and everything derived from it, while the pointer specialization above takes the
// remaining classes; the two conditions are exact opposites.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> : EngineStack<T> {
    static T* Get(lua_State* L, int idx, const ConvOpts&) {
        bool ok;
        // A destroyed object gives null here although Fits accepted it, so a function taking a
        // pointer must expect null.
        return EngineStack<T>::Read(L, idx, ok);
    }
    // Does the work of Fits and Get with a single box lookup and type test.
    static bool TryRead(lua_State* L, int idx, T*& out) {
        bool ok;
        out = EngineStack<T>::Read(L, idx, ok);
        return ok;
    }
    static void Push(lua_State* L, const T* p) {
        PushEngineObject(L, const_cast<Object*>(static_cast<const Object*>(p)));
    }
};

template <class T>
struct Stack<Ref<T>> : EngineStack<T> {
    static Ref<T> Get(lua_State* L, int idx, const ConvOpts&) {
        bool ok;
        // A nil or destroyed object becomes an empty Ref.
        return Ref<T>(EngineStack<T>::Read(L, idx, ok));
    }
    static void Push(lua_State* L, const Ref<T>& r) { PushEngineObject(L, r.Get()); }
};

// ---- numbers and booleans

template <>
struct Stack<bool> {
    // Asks for a real boolean: unlike in a Lua condition, nil and numbers do not fit, which keeps
    // overloads on bool and number apart.
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int idx, const ConvOpts&) { return lua_toboolean(L, idx) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

// 64-bit integer objects: the int64 and uint64 classes are part of every state.
bool IsInt64Box(lua_State* L, int idx, int64_t* out);
// out may be null for a mere test, and it is left untouched when the answer is false.
bool IsUInt64Box(lua_State* L, int idx, uint64_t* out);
// An object of either kind, with its bits.
bool Is64BitBox(lua_State* L, int idx, uint64_t* bits);
// While the int64 class is not yet published this pushes a plain number, which is exact only up to
// 2^53.
void PushInt64(lua_State* L, int64_t v);
void PushUInt64(lua_State* L, uint64_t v);

// Integers narrower than 64 bits, without bool. They travel as plain Lua numbers, which hold each
// value of up to 32 bits exactly.
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && (sizeof(T) < 8)>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        // A 64-bit object fits as well, so a script can pass an int64 where the host wants an int.
        return lua_type(L, idx) == LUA_TNUMBER || Is64BitBox(L, idx, nullptr);
    }
    static T Get(lua_State* L, int idx, const ConvOpts&) {
        if (lua_type(L, idx) != LUA_TNUMBER) {
            int64_t v;
            uint64_t u;
            if (IsInt64Box(L, idx, &v)) {
                // Clamps instead of cutting off bits: for an 8-bit signed T an int64 of 300 reads
                // as 127 and -200 as -128, where a bare cast would turn 300 into 44. For an
                // unsigned T a negative value becomes 0.
                if (v < static_cast<int64_t>(std::numeric_limits<T>::min()))
                    return std::numeric_limits<T>::min();
                if (v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    return std::numeric_limits<T>::max();
                return static_cast<T>(v);
            }
            // A uint64 cannot be below the range, so only the upper end is tested: 300 reads as
            // 255 for an 8-bit unsigned T.
            if (IsUInt64Box(L, idx, &u))
                return u > static_cast<uint64_t>(std::numeric_limits<T>::max())
                           ? std::numeric_limits<T>::max()
                           : static_cast<T>(u);
        }
        return LuaToInteger<T>(lua_tonumber(L, idx));
    }
    static bool TryRead(lua_State* L, int idx, T& out) {
        if (lua_type(L, idx) == LUA_TNUMBER) {
            out = LuaToInteger<T>(lua_tonumber(L, idx));
            return true;
        }
        // The 64-bit test comes second, so a plain number, the common case, is done after one type
        // lookup.
        if (!Is64BitBox(L, idx, nullptr)) return false;
        out = Get(L, idx, kDefaultOpts);
        return true;
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// Signed 64-bit integers are int64 objects, unsigned ones uint64 objects. An object of either kind
// fits either type by its bits; a script number fits too.
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8)>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        // The value's sign and range play no part in the fit, so overloads on int64 and uint64
        // cannot be told apart by the argument.
        return lua_type(L, idx) == LUA_TNUMBER || Is64BitBox(L, idx, nullptr);
    }
    static T Get(lua_State* L, int idx, const ConvOpts&) {
        uint64_t bits;
        // Reinterprets the bits and does not clamp as the narrower integers do: an int64 of -1
        // read as uint64 gives 18446744073709551615.
        if (lua_type(L, idx) != LUA_TNUMBER && Is64BitBox(L, idx, &bits)) return static_cast<T>(bits);
        return LuaToInteger<T>(lua_tonumber(L, idx));
    }
    static void Push(lua_State* L, T v) {
        // Signedness decides the class of the object, so long and long long of the same size end
        // up as the same int64.
        if constexpr (std::is_signed_v<T>)
            PushInt64(L, static_cast<int64_t>(v));
        else
            PushUInt64(L, static_cast<uint64_t>(v));
    }
};

// Takes Lua numbers only. An int64 or uint64 object does not fit, so a script has to convert it to
// a number first.
template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Get(lua_State* L, int idx, const ConvOpts&) {
        if constexpr (std::is_same_v<T, float>)
            return LuaToFloat(lua_tonumber(L, idx));
        else
            return static_cast<T>(lua_tonumber(L, idx));
    }
    static bool TryRead(lua_State* L, int idx, T& out) {
        if (lua_type(L, idx) != LUA_TNUMBER) return false;
        out = Get(L, idx, kDefaultOpts);
        return true;
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// Enums cross as their integer values.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    // Everything is left to the underlying type, so a number that names no enumerator is accepted
    // too and the function may receive it.
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) { return Stack<U>::Fits(L, idx, o); }
    static T Get(lua_State* L, int idx, const ConvOpts& o) {
        return static_cast<T>(Stack<U>::Get(L, idx, o));
    }
    static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
};

// ---- texts and byte strings. nil fits a text (as ""), numbers do not.

inline bool FitsString(lua_State* L, int idx) {
    // Compares the exact type because lua_isstring also says yes to numbers.
    int t = lua_type(L, idx);
    return t == LUA_TSTRING || t == LUA_TNIL;
}
// The bytes of a Lua string: up to the first NUL (text) or all of them.
inline std::string_view ReadString(lua_State* L, int idx, bool bytes) {
    // Returning early for other types matters twice: nil reads as an empty text, and lua_tolstring
    // would change a number on the stack into a string in place.
    if (lua_type(L, idx) != LUA_TSTRING) return {};
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    // For the Lua string "ab\0cd" this gives 2 characters as text and all 5 as bytes. The view
    // points into Lua's own memory and holds only while the string stays reachable, for example on
    // the stack.
    return bytes ? std::string_view(s, n) : std::string_view(s);
}
template <>
struct Stack<std::string> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return FitsString(L, idx); }
    static std::string Get(lua_State* L, int idx, const ConvOpts& o) {
        return std::string(ReadString(L, idx, o.bytes));
    }
    static void Push(lua_State* L, const std::string& s, const ConvOpts& o = kDefaultOpts) {
        // lua_pushstring stops at the first NUL, so a text is cut on the way out at the same place
        // as on the way in.
        if (o.bytes)
            lua_pushlstring(L, s.data(), s.size());
        else
            lua_pushstring(L, s.c_str());
    }
};

template <>
struct Stack<std::string_view> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return FitsString(L, idx); }
    // Copies nothing, so the view must not be kept once its argument has left the stack.
    static std::string_view Get(lua_State* L, int idx, const ConvOpts& o) {
        return ReadString(L, idx, o.bytes);
    }
    static void Push(lua_State* L, std::string_view s, const ConvOpts& o = kDefaultOpts) {
        if (o.bytes) {
            lua_pushlstring(L, s.data(), s.size());
        } else {
            // A view need not end with a NUL, so the end of the text is searched inside its bounds
            // instead of letting lua_pushstring run on.
            size_t n = s.find('\0');
            lua_pushlstring(L, s.data(), n == std::string_view::npos ? s.size() : n);
        }
    }
};

template <>
struct Stack<const char*> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return FitsString(L, idx); }
    static const char* Get(lua_State* L, int idx, const ConvOpts&) {
        // nil gives an empty text and not a null pointer, although a null pointer is pushed as nil
        // below: the two directions are not mirror images.
        return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : "";
    }
    static void Push(lua_State* L, const char* s) {
        if (s)
            lua_pushstring(L, s);
        else
            lua_pushnil(L);
    }
};

template <>
struct Stack<LuaBytes> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return FitsString(L, idx); }
    static LuaBytes Get(lua_State* L, int idx, const ConvOpts&) {
        // Takes all bytes whatever the member's setting: with this type the parameter itself asks
        // for binary data.
        return LuaBytes(std::string(ReadString(L, idx, true)));
    }
    static void Push(lua_State* L, const LuaBytes& b) { lua_pushlstring(L, b.data.data(), b.data.size()); }
};

// ---- script references and dynamic values

template <class H, LuaRef* (*Make)(lua_State*, int), int LuaType>
struct RefStack {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        int t = lua_type(L, idx);
        // LUA_TNONE serves as the mark for "any type", used by the LuaRef specialization; the
        // other handles want their own Lua type or nil.
        return t == LUA_TNIL || LuaType == LUA_TNONE || t == LuaType;
    }
    static LuaPtr<H> Get(lua_State* L, int idx, const ConvOpts&) {
        // nil and a missing argument give an empty pointer without calling Make. The cast to H
        // relies on Make building a handle of just that class.
        return LuaPtr<H>(lua_isnoneornil(L, idx) ? nullptr : static_cast<H*>(Make(L, idx)));
    }
    static void Push(lua_State* L, const LuaPtr<H>& p) {
        if (!p || !p->Push(L)) {
            if (!p) lua_pushnil(L);
        }
    }
};
// These wrappers exist for their return type: ToFunction returns LuaFunction*, and a function with
// another return type cannot serve as the Make argument. ToAnyRef returns LuaRef* already and
// needs none.
inline LuaRef* MakeFunctionRef(lua_State* L, int i) {
    return ToFunction(L, i);
}
inline LuaRef* MakeTableRef(lua_State* L, int i) {
    return ToTable(L, i);
}
inline LuaRef* MakeThreadRef(lua_State* L, int i) {
    return ToThread(L, i);
}
template <>
struct Stack<LuaPtr<LuaFunction>> : RefStack<LuaFunction, MakeFunctionRef, LUA_TFUNCTION> {};
template <>
struct Stack<LuaPtr<LuaTable>> : RefStack<LuaTable, MakeTableRef, LUA_TTABLE> {};
template <>
struct Stack<LuaPtr<LuaThread>> : RefStack<LuaThread, MakeThreadRef, LUA_TTHREAD> {};
// LUA_TNONE lets any value through, so this handle can hold strings and numbers as well as
// functions and tables.
template <>
struct Stack<LuaPtr<LuaRef>> : RefStack<LuaRef, ToAnyRef, LUA_TNONE> {};

template <>
struct Stack<LuaValue> {
    // Everything fits, nil included, so an overload taking a LuaValue is never ruled out by its
    // argument's type.
    static bool Fits(lua_State*, int, const ConvOpts&) { return true; }
    static LuaValue Get(lua_State* L, int idx, const ConvOpts&) { return ReadValue(L, idx); }
    static void Push(lua_State* L, const LuaValue& v) { PushValue(L, v); }
};

// ---- callbacks: nil, a callback object of exactly this type, or (where allowed) a plain function

template <class Sig, class Tag>
struct Stack<LuaCallback<Sig, Tag>> {
    using CB = LuaCallback<Sig, Tag>;
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL) return true;
        // A plain function depends on the member's option; Get does not ask again and would wrap
        // one regardless, so this test has to come first.
        if (t == LUA_TFUNCTION) return o.wrapFunctions;
        Box* b = ToBox(L, idx);
        // Compares for equality, with no walk to bases: callback types of the same signature but
        // with different tags do not fit one another.
        return b && b->cls && b->cls == ClassOf<CB>();
    }
    static CB Get(lua_State* L, int idx, const ConvOpts&) {
        int t = lua_type(L, idx);
        if (t == LUA_TFUNCTION) return CB(LuaPtr<LuaFunction>(ToFunction(L, idx)));
        Box* b = ToBox(L, idx);
        // Returns a copy of the callback in the box, which stays with the script.
        if (b && b->cls == ClassOf<CB>()) return *static_cast<CB*>(b->ptr);
        return CB();
    }
    static void Push(lua_State* L, const CB& cb) {
        if (!cb) return lua_pushnil(L);
        // A published type keeps its identity: it goes out as an object of its class, which Fits
        // accepts again without the wrapFunctions option.
        if (ClassOf<CB>()) return HostStack<CB>::Push(L, cb);
        // Unpublished callback types come back as their function.
        if (cb.Function())
            cb.Function()->Push(L);
        else
            lua_pushnil(L);
    }
};

// ---- optional values: nil is none (a plain text parameter would read nil as ""); none pushes nil

template <class T>
struct Stack<std::optional<T>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        return lua_isnoneornil(L, idx) || Stack<T>::Fits(L, idx, o);
    }
    static std::optional<T> Get(lua_State* L, int idx, const ConvOpts& o) {
        // Tested before T gets its say, and also true for an argument left out at the end of the
        // call.
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Stack<T>::Get(L, idx, o);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        // Uses the default options, so a text inside is cut at its first NUL; PushResult unwraps
        // optionals itself in order to keep the byte setting.
        if (v)
            PushResult(L, *v, kDefaultOpts);
        else
            lua_pushnil(L);
    }
};

// ---- value objects with the engine's implicit conversions (a Vector2 fits a Vector3 and back)

template <>
struct Stack<Vector3> : HostStack<Vector3> {
    // Turns off binding to the box, since a converted Vector2 has no Vector3 to refer to. A
    // function taking Vector3& therefore changes a copy, and the script's object stays as it was.
    static constexpr bool kHostClass = false;
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        return HostStack<Vector3>::Pointer(L, idx) || HostStack<Vector2>::Pointer(L, idx);
    }
    static Vector3 Get(lua_State* L, int idx, const ConvOpts&) {
        // The exact type is tried first, so the conversion runs only for a box of the other vector
        // class.
        if (Vector3* v = HostStack<Vector3>::Pointer(L, idx)) return *v;
        if (Vector2* v = HostStack<Vector2>::Pointer(L, idx)) return Vector3(*v);
        return {};
    }
};
template <>
struct Stack<Vector2> : HostStack<Vector2> {
    // As for Vector3: reference parameters get a copy, which is what makes the conversion
    // possible.
    static constexpr bool kHostClass = false;
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        return HostStack<Vector2>::Pointer(L, idx) || HostStack<Vector3>::Pointer(L, idx);
    }
    static Vector2 Get(lua_State* L, int idx, const ConvOpts&) {
        if (Vector2* v = HostStack<Vector2>::Pointer(L, idx)) return *v;
        if (Vector3* v = HostStack<Vector3>::Pointer(L, idx)) return Vector2(*v);
        return {};
    }
};
template <>
struct Stack<Color> : HostStack<Color> {
    // Pushing and reading stay those of HostStack; only reference parameters differ, which receive
    // a copy of the color.
    static constexpr bool kHostClass = false;
};

// ---- host arrays: array objects indexed from 0 with Length; a Lua sequence fits too

template <class E>
const char* ElementName() {
    using D = std::remove_cv_t<std::remove_pointer_t<E>>;
    // The order of the tests counts: bool is also arithmetic and would be named "number" further
    // down, and the 8-byte integers must be caught before the general numbers for the same reason.
    if constexpr (std::is_same_v<E, bool>)
        return "boolean";
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 8)
        return std::is_signed_v<E> ? "int64" : "uint64";
    else if constexpr (std::is_arithmetic_v<E> || std::is_enum_v<E>)
        return "number";
    else if constexpr (std::is_same_v<E, std::string> || std::is_same_v<E, LuaBytes>)
        return "string";
    else if constexpr (std::is_base_of_v<Object, D>)
        return D::StaticType().name;
    else if constexpr (std::is_same_v<E, LuaValue>)
        return "object";
    else {
        // The text belongs to the class entry, so the returned pointer is good only as long as
        // that entry exists.
        ClassInfo* c = ClassOf<D>();
        return c ? c->name.c_str() : "object";
    }
}

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class E>
struct Stack<std::vector<E>> {
    using V = std::vector<E>;
    // Publishes the array class on the first push of such a vector. Until then Array finds no
    // class, and only nil and Lua tables can fit.
    static ClassInfo* Class(lua_State* L) {
        if (ClassInfo* c = ClassOf<V>()) return c;
        return PublishArrayClass(
            L, TypeKey<V>(), std::string(ElementName<E>()) + "[]", &Index, &NewIndex, &Len,
            [](const void* p) -> std::shared_ptr<void> {
                // Knows V behind an untyped pointer, so a copy can be made by code that sees no
                // element type.
                return std::make_shared<V>(*static_cast<const V*>(p));
            },
            [](lua_State* S, const void* p) { Stack<V>::Push(S, *static_cast<const V*>(p)); });
    }
    static V* Array(lua_State* L, int idx) {
        ClassInfo* c = ClassOf<V>();
        Box* b = ToBox(L, idx);
        // Requires the exact array class: an array of a derived element type is no array of its
        // base.
        return c && b && b->cls == c ? static_cast<V*>(b->ptr) : nullptr;
    }
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        int t = lua_type(L, idx);
        // nil is accepted and Get turns it into an empty vector.
        if (t == LUA_TNIL) return true;
        if (t != LUA_TTABLE) return Array(L, idx) != nullptr;
        int n = static_cast<int>(lua_objlen(L, idx));
        for (int i = 1; i <= n; ++i) {
            // A raw read runs no metamethods, so no script code and no Lua error can interrupt the
            // loop. Each round pops what it pushed, which keeps a negative idx valid.
            lua_rawgeti(L, idx, i);
            bool ok = Stack<E>::Fits(L, -1, o);
            lua_pop(L, 1);
            // One unfit element rejects the whole table, so Get can read each element without
            // further tests; the price is a full pass over the table.
            if (!ok) return false;
        }
        return true;
    }
    static V Get(lua_State* L, int idx, const ConvOpts& o) {
        // Copies the whole array: what the function does to its vector is not seen in the script's
        // object.
        if (V* a = Array(L, idx)) return *a;
        V out;
        if (lua_type(L, idx) != LUA_TTABLE) return out;
        // Turns an index counted from the top into a fixed one: with 5 values on the stack, -2
        // becomes 4.
        int abs = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
        int n = static_cast<int>(lua_objlen(L, abs));
        out.reserve(n);
        // Lua sequences start at 1 and the vector at 0, so t[1] becomes element 0.
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, i);
            out.push_back(Stack<E>::Get(L, -1, o));
            lua_pop(L, 1);
        }
        return out;
    }
    template <class U>
    static void Push(lua_State* L, U&& v) {
        // Needs no test for an unpublished type, unlike HostStack, because Class publishes the
        // array on demand.
        ClassInfo* c = Class(L);
        void* mem = NewOwnedBox(L, sizeof(OwnedBox<V>), c);
        auto* box = new (mem) OwnedBox<V>(std::forward<U>(v));
        box->cls = c;
        box->kind = BoxKind::Owned;
        box->ptr = &box->value;
        box->destroy = [](Box* b) { static_cast<OwnedBox<V>*>(b)->~OwnedBox<V>(); };
    }

private:
    // a[i] (0-based), a.Length; anything else is an error the C function raises after returning -1.
    static int Index(lua_State* L) {
        V* a = Array(L, 1);
        // Returning no results makes the access read as nil in the script.
        if (!a) return 0;
        if (lua_type(L, 2) == LUA_TNUMBER) {
            double d = lua_tonumber(L, 2);
            // The range is tested before the cast, so the cast to size_t cannot overflow, and NaN
            // fails the first comparison. The last test rejects fractions: 1.5 becomes 1, which
            // differs from 1.5.
            if (d >= 0 && d < static_cast<double>(a->size()) &&
                d == static_cast<double>(static_cast<size_t>(d))) {
                // An element of a host class goes out as a copy, so changing a field of a[i] does
                // not change the array; the script has to assign the element back.
                Stack<E>::Push(L, (*a)[static_cast<size_t>(d)]);
                return 1;
            }
            return RaiseError(L, "array index %f out of range (Length %d)", d, static_cast<int>(a->size()));
        }
        if (lua_type(L, 2) == LUA_TSTRING && std::string_view(lua_tostring(L, 2)) == "Length") {
            lua_pushnumber(L, static_cast<lua_Number>(a->size()));
            return 1;
        }
        return RaiseError(L, "arrays have only indices from 0 and Length");
    }
    static int NewIndex(lua_State* L) {
        V* a = Array(L, 1);
        if (!a) return 0;
        // A key that is no number becomes -1 and so fails the range test below, sharing its error.
        double d = lua_type(L, 2) == LUA_TNUMBER ? lua_tonumber(L, 2) : -1;
        // An index equal to the size is refused as well: assignment replaces elements and never
        // lengthens the array.
        if (!(d >= 0 && d < static_cast<double>(a->size()) &&
              d == static_cast<double>(static_cast<size_t>(d))))
            return RaiseError(L, "array index out of range (Length %d)", static_cast<int>(a->size()));
        // The check stands before the read because Get relies on it, for example when it
        // dereferences the pointer of a host object.
        if (!Stack<E>::Fits(L, 3, kDefaultOpts))
            return RaiseError(L, "invalid value for an element of %s[]", ElementName<E>());
        if constexpr (std::is_same_v<E, bool>)
            (*a)[static_cast<size_t>(d)] = lua_toboolean(L, 3) != 0;
        else
            (*a)[static_cast<size_t>(d)] = Stack<E>::Get(L, 3, kDefaultOpts);
        return 0;
    }
    static int Len(lua_State* L) {
        V* a = Array(L, 1);
        // The same count as Length, and 0 for a value that is no such array. As indices start at
        // 0, the last element is at one less.
        lua_pushnumber(L, a ? static_cast<lua_Number>(a->size()) : 0);
        return 1;
    }
};

// ---- which conversion a parameter of type P uses

template <class T>
struct IsHostClass {
    // Decides whether a reference parameter is bound to the boxed object. Engine objects have an
    // Arg of their own, and types whose Stack has no kHostClass, such as strings and vectors, are
    // read as copies.
    static constexpr bool value = [] {
        if constexpr (std::is_base_of_v<Object, T> || !std::is_class_v<T>)
            return false;
        else if constexpr (requires { Stack<T>::kHostClass; })
            return Stack<T>::kHostClass;
        else
            return false;
    }();
};

template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<LuaOut<T>> : std::true_type {};
template <class T>
struct IsVarArgs : std::false_type {};
template <class T>
struct IsVarArgs<LuaVarArgs<T>> : std::true_type {};

// ---- how the error messages name the kind of a parameter ("number", "string", "Transform", ...)

template <class T>
struct IsLuaPtr : std::false_type {};
template <class H>
struct IsLuaPtr<LuaPtr<H>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
// Exists only where IsRef holds, so it may be named only in a branch already guarded by that
// trait.
template <class T>
using RefTarget = typename IsRef<T>::Target;
template <class T>
struct IsCallback : std::false_type {};
template <class Sig, class Tag>
struct IsCallback<LuaCallback<Sig, Tag>> : std::true_type {};

// Wrappers are tested before plain types and call this function again for what they hold, so names
// build up from the inside: an optional vector of int reads "number[] or nil".
template <class T>
std::string KindName() {
    if constexpr (IsVarArgs<T>::value) {
        return KindName<typename decltype(T::values)::value_type>() + "...";
    } else if constexpr (IsOptional<T>::value) {
        return KindName<typename T::value_type>() + " or nil";
    } else if constexpr (IsLuaPtr<T>::value) {
        if constexpr (std::is_same_v<T, LuaPtr<LuaFunction>>)
            return "function";
        else if constexpr (std::is_same_v<T, LuaPtr<LuaTable>>)
            return "table";
        else if constexpr (std::is_same_v<T, LuaPtr<LuaThread>>)
            return "thread";
        else
            return "any";
    } else if constexpr (IsCallback<T>::value) {
        // The same word as for a function handle, though a callback parameter may also take a
        // callback object.
        return "function";
    } else if constexpr (IsVector<T>::value) {
        return std::string(ElementName<typename T::value_type>()) + "[]";
    } else if constexpr (std::is_same_v<T, LuaValue>) {
        return "any";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                         std::is_same_v<T, const char*> || std::is_same_v<T, LuaBytes>) {
        return "string";
    } else if constexpr (IsRef<T>::value) {
        // Goes on as the plain pointer, so a Ref and a pointer to the same engine class are named
        // alike.
        return KindName<RefTarget<T>*>();
    } else if constexpr (std::is_same_v<T, LuaClassArg>) {
        return "class";
    } else {
        return ElementName<T>();
    }
}

// How one parameter is read: `Store` is what is kept during the call, Pass() what the function gets.
// TryGet reads the argument once: false when it does not fit (then `out` stays empty).
template <class P, class = void>
struct Arg {
    using D = std::decay_t<P>;
    // Tells that this parameter uses up a Lua argument; out parameters say false and so do not
    // shift the ones after them.
    static constexpr bool kConsumes = true;
    using Store = D;
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) { return Stack<D>::Fits(L, idx, o); }
    static Store Get(lua_State* L, int idx, const ConvOpts& o) { return Stack<D>::Get(L, idx, o); }
    static bool TryGet(lua_State* L, int idx, const ConvOpts& o, std::optional<Store>& out) {
        if constexpr (requires(D & v) { Stack<D>::TryRead(L, idx, v); }) {
            // TryRead needs an existing object to write to, hence a default value first; it is
            // removed again on failure so that out stays empty.
            out.emplace();
            if (Stack<D>::TryRead(L, idx, *out)) return true;
            out.reset();
            return false;
        } else {
            // Types without TryRead look at the slot twice, since their Get alone cannot report a
            // mismatch.
            if (!Stack<D>::Fits(L, idx, o)) return false;
            out.emplace(Stack<D>::Get(L, idx, o));
            return true;
        }
    }
    // A reference parameter refers to the Store itself, while one taken by value is made from it.
    static P Pass(Store& s) { return static_cast<P>(s); }
};

// References to host classes refer to the object in its userdata; nil does not fit them.
template <class P>
struct Arg<P, std::enable_if_t<std::is_reference_v<P> && IsHostClass<std::decay_t<P>>::value &&
                               !IsOut<std::decay_t<P>>::value && !IsVarArgs<std::decay_t<P>>::value>> {
    using D = std::decay_t<P>;
    // Keeps a pointer instead of a copy, so what the function changes through its reference is
    // changed in the script's object.
    static constexpr bool kConsumes = true;
    using Store = D*;
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        return HostStack<D>::Pointer(L, idx) != nullptr;
    }
    static Store Get(lua_State* L, int idx, const ConvOpts&) { return HostStack<D>::Pointer(L, idx); }
    static bool TryGet(lua_State* L, int idx, const ConvOpts&, std::optional<Store>& out) {
        D* p = HostStack<D>::Pointer(L, idx);
        // Assigned only when found: an optional holding a null pointer would count as read, and
        // Pass would dereference it.
        if (p) out = p;
        return p != nullptr;
    }
    static P Pass(Store& s) { return *s; }
};

// Engine objects by reference (the self of engine methods): a live object only.
template <class P>
struct Arg<P, std::enable_if_t<std::is_reference_v<P> && std::is_base_of_v<Object, std::decay_t<P>>>> {
    using D = std::decay_t<P>;
    static constexpr bool kConsumes = true;
    using Store = D*;
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        // Stricter than a pointer parameter, for which nil and destroyed objects fit as null: a
        // reference has no way to express "none".
        return EngineStack<D>::Self(L, idx) != nullptr;
    }
    static Store Get(lua_State* L, int idx, const ConvOpts&) { return EngineStack<D>::Self(L, idx); }
    static bool TryGet(lua_State* L, int idx, const ConvOpts&, std::optional<Store>& out) {
        D* p = EngineStack<D>::Self(L, idx);
        if (p) out = p;
        return p != nullptr;
    }
    static P Pass(Store& s) { return *s; }
};

template <class P>
struct Arg<P, std::enable_if_t<IsOut<std::decay_t<P>>::value>> {
    using D = std::decay_t<P>;
    // Takes no value from the Lua stack, so the readers below ignore the index and cannot fail.
    static constexpr bool kConsumes = false;
    using Store = D;
    static bool Fits(lua_State*, int, const ConvOpts&) { return true; }
    static Store Get(lua_State*, int, const ConvOpts&) { return Store{}; }
    static bool TryGet(lua_State*, int, const ConvOpts&, std::optional<Store>& out) {
        out.emplace();
        return true;
    }
    // With a reference parameter the function writes into the Store, where the value is still
    // found after the call.
    static P Pass(Store& s) { return s; }
};

// Strings honour the member's byte-string setting.
template <class P>
struct Arg<P, std::enable_if_t<std::is_same_v<std::decay_t<P>, std::string>>> {
    static constexpr bool kConsumes = true;
    using Store = std::string;
    static bool Fits(lua_State* L, int idx, const ConvOpts&) { return FitsString(L, idx); }
    static Store Get(lua_State* L, int idx, const ConvOpts& o) {
        return std::string(ReadString(L, idx, o.bytes));
    }
    // Looks up the type once and builds the string directly in out, without the view that Get goes
    // through.
    static bool TryGet(lua_State* L, int idx, const ConvOpts& o, std::optional<Store>& out) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL) {
            out.emplace();
            return true;
        }
        if (t != LUA_TSTRING) return false;
        size_t len = 0;
        const char* p = lua_tolstring(L, idx, &len);
        // For "a\0b" the length is 3 with the byte setting and 1 without. The characters are
        // copied, so the Store no longer depends on the Lua string.
        out.emplace(p, o.bytes ? len : std::char_traits<char>::length(p));
        return true;
    }
    static P Pass(Store& s) { return static_cast<P>(s); }
};

template <class R>
void PushResult(lua_State* L, R&& r, const ConvOpts& o) {
    using D = std::decay_t<R>;
    // Unwrapped here and not in Stack, so that the options still reach a text inside the optional.
    if constexpr (IsOptional<D>::value) {
        if (r)
            PushResult(L, *r, o);
        else
            lua_pushnil(L);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        // String literals arrive here too, since decay turns their array type into a character
        // pointer. The byte setting has no effect without a length.
        Stack<const char*>::Push(L, r);
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        Stack<D>::Push(L, r, o);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (std::is_pointer_v<D>) {
        using E = std::remove_cv_t<std::remove_pointer_t<D>>;
        // Removes const from the pointee, so a const T* result uses the same conversion as a T*.
        Stack<E*>::Push(L, const_cast<E*>(r));
    } else if constexpr (std::is_base_of_v<Object, D>) {
        Stack<D*>::Push(L, const_cast<D*>(&r));  // an engine object returned by reference
    } else {
        // Forwarding lets a temporary be moved into its new box, while a named object is copied.
        Stack<D>::Push(L, std::forward<R>(r));
    }
}

}  // namespace gh::detail

// The template bodies need every declaration: the outermost of these headers includes them last.
#ifdef GH_BIND_OWNS_STACK
#undef GH_BIND_OWNS_STACK
#undef GH_BIND_DEFER_CALLS
#include "bind/detail/RefCalls.h"
#endif
