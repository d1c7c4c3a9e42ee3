#pragma once
// Internals of the binding layer: class descriptions, the userdata layout and the state's bookkeeping.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bind/detail/Api.h"
#include "bind/detail/SourcePlace.h"
#include "engine/object/Ref.h"
#include "engine/object/TypeInfo.h"

namespace gh {
class LuaState;
class LuaRef;
}  // namespace gh

namespace gh::detail {

// One identity per host C++ type, without RTTI.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}

// Something the state owns for its lifetime (dispatch tables of members, properties).
struct Owned {
    virtual ~Owned() = default;
};

// What the publication of a class or a global declared, kept for the start-up checks (a member
// published twice, a method/property clash) and for the API dump (LuaApi.h).
enum class ApiKind : uint8_t {
    Method,
    StaticFunction,
    Constructor,
    Property,  // read/write
    ReadOnlyProperty,
    StaticProperty,  // read/write
    ReadOnlyStaticProperty,
    Constant,
    Enum,
    CallbackType,
    Operator,
    Function,  // a global function
};
// "src/x/Y.cpp:12" of a publishing call.
std::string WhereText(const detail::SourcePlace& where);

struct ApiMember {
    std::string name;
    ApiKind kind = ApiKind::Method;
    bool reflected = false;                               // a field of the class's declaration (Fields())
    detail::SourcePlace where;                            // the publishing call
    std::vector<std::pair<std::string, int64_t>> values;  // an enum's names and values
    size_t hash = 0;                                      // of the name, for the checks' scans

    std::string Where() const { return WhereText(where); }
    bool SameName(const ApiMember& o) const { return hash == o.hash && name == o.name; }
};

// A published class of one state.
struct ClassInfo {
    std::string name;
    const void* key = nullptr;
    ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr;      // pointer of this class -> pointer of `base`; null: same address
    const TypeInfo* engineType = nullptr;  // engine classes: their run-time type
    bool isCallback = false;
    bool isArray = false;
    // Registry references of its Lua tables.
    int metatable = LUA_NOREF;
    int classTable = LUA_NOREF;
    // name -> method function; name -> the C function of a property's read, and of its write. Each
    // holds the inherited ones too (copied at publication).
    int members = LUA_NOREF;
    int getters = LUA_NOREF, setters = LUA_NOREF;
    int staticGetters = LUA_NOREF, staticSetters = LUA_NOREF;  // name -> lightuserdata PropertyBase*
    // Lua-owned value objects: how a generic read copies one out, and how a copy is pushed back.
    std::shared_ptr<void> (*copyOut)(const void*) = nullptr;
    void (*pushCopy)(lua_State*, const void*) = nullptr;
    // How the default tostring names an instance.
    std::string (*toString)(const void*) = nullptr;
    // The members as published, in order; the fields of its declaration that scripts cannot hold.
    std::vector<ApiMember> api;
    std::vector<std::string> unreflected;
    bool hasDerived = false;  // a published class derives from it
    // Host classes of a polymorphic base: pointer of `base` -> pointer of this class, null when the
    // object is not one (a dynamic_cast); the published classes that derive from this one directly.
    void* (*downcast)(void*) = nullptr;
    std::vector<ClassInfo*> derived;

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
};

// The userdata layout of every host value in Lua. A magic number and the userdata size tell our
// userdata from those of other modules (lpeg, socket) before any field is read.
enum class BoxKind : uint8_t { Engine, Owned, Shared };
constexpr uint64_t kBoxMagic = 0x67682d62696e6421ull;

struct Box {
    uint64_t magic = kBoxMagic;
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;  // the host object as its most derived published class (not for engine objects)
    void (*destroy)(Box*) = nullptr;
    BoxKind kind = BoxKind::Owned;
};
struct EngineBox : Box {
    Ref<Object> ref;
};
template <class T>
struct OwnedBox : Box {
    T value;
    template <class... A>
    explicit OwnedBox(A&&... a) : value(std::forward<A>(a)...) {}
};
struct SharedBox : Box {
    std::shared_ptr<void> holder;
};

inline Box* ToBox(lua_State* L, int idx) {
    // Two calls where a type test would make three: lua_touserdata answers for light userdata too,
    // but their length is 0, so the size check drops them (and lua_objlen is only asked of a
    // userdata: of a number it would turn the value into a string).
    void* p = lua_touserdata(L, idx);
    if (!p || lua_objlen(L, idx) < sizeof(Box)) return nullptr;
    Box* b = static_cast<Box*>(p);
    return b->magic == kBoxMagic ? b : nullptr;
}

// The host object of `b` as class `target` (its class or a base); null when it is not one, or when
// it is an engine object (those are read through the box's Ref).
inline void* BoxPointer(const Box* b, const ClassInfo* target) {
    void* p = b->ptr;
    for (const ClassInfo* c = b->cls; c; c = c->base) {
        if (c == target) return p;
        if (c->upcast) p = c->upcast(p);
    }
    return nullptr;
}

// The state's bookkeeping. It outlives its LuaState object when the state is closed while a script
// is running (the close then completes when the outermost call returns).
struct StateCore {
    lua_State* L = nullptr;
    // The thread scripts run on now: the main thread, or the coroutine being resumed. The host's calls
    // into Lua run on it (a call on another thread would leave the runtime's idea of the running thread
    // wrong, which breaks the errors raised afterwards under LuaJIT's compiler).
    lua_State* running = nullptr;
    uint32_t generation = 0;
    LuaState* owner = nullptr;
    int depth = 0;         // host-to-Lua calls in progress
    bool closing = false;  // closed by the host; lua_close waits for depth 0

    std::unordered_map<const void*, LuaRef*> refs;  // shared handles by value identity
    std::vector<LuaRef*> pending;                   // count 0, freed at Collect
    size_t handleCount = 0;                         // handles of this state not yet freed

    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<const void*, ClassInfo*> byKey;
    std::unordered_map<const TypeInfo*, ClassInfo*> byEngine;
    std::unordered_map<const TypeInfo*, ClassInfo*> engineCache;  // nearest published class of any type
    std::vector<std::unique_ptr<Owned>> owned;
    // Global functions, callback constructors and enums.
    std::vector<ApiMember> globals;

    int tracebackRef = LUA_NOREF;        // the traceback handler of protected calls
    int objectsRef = LUA_NOREF;          // weak-valued: instance id -> userdata of an engine object
    int sharedRef = LUA_NOREF;           // weak-valued: pointer -> userdata of a shared host object
    int eqRef = LUA_NOREF;               // the one __eq of all engine objects
    int getHelperRef = LUA_NOREF;        // function(t, k) return t[k] end, for protected reads
    int indexFactoryRef = LUA_NOREF;     // makes the __index function of a class
    int newIndexFactoryRef = LUA_NOREF;  // makes its __newindex function

    ClassInfo* FindClass(const void* key) const {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    }
    // The most derived published class of an engine type.
    ClassInfo* ClassOfEngine(const TypeInfo& type);

    // A handle for the value at `idx` with one count for the caller (the existing one, or a new one).
    LuaRef* MakeRef(lua_State* L, int idx);
    void Unref(LuaRef* r);  // lets the Lua value go and deletes the handle
    void Collect();
    // The state is being closed: forgets the shared handles and frees those waiting for Collect.
    void ForgetHandles();
    void EndCall();  // completes a deferred close at depth 0
    void CloseNow();
};

// One entry of host code into Lua: counts the call depth (a close waits for depth 0) and restores the
// stack top when it ends. Declare it first in the entry function, so it ends last.
struct CallScope {
    StateCore* core;
    lua_State* L;
    int top;
    explicit CallScope(StateCore* c) : core(c), L(c->running), top(lua_gettop(c->running)) { ++c->depth; }
    ~CallScope() {
        assert(lua_gettop(L) >= top && "an entry point popped more than it pushed");
        lua_settop(L, top);
        core->EndCall();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// A protected call of the function below `nargs` arguments, with the traceback handler; the results
// stay on the stack. LuaException on a script error (the stack is then cut to below the function).
void ProtectedCall(StateCore* c, lua_State* L, int nargs, int nresults);

// Replaces coroutine.resume and coroutine.wrap of a new state with versions that keep
// StateCore::running up to date (same results and error texts).
void TrackRunningThread(StateCore* c);

// The state of the process (open, or closing while a script still runs); null when there is none.
extern StateCore* g_core;
// Bumped whenever the set of published classes changes (a class is added, a state opens or closes).
extern uint64_t g_classStamp;

template <class T>
struct ClassSlot {
    static inline ClassInfo* info = nullptr;
    static inline uint64_t stamp = 0;
};
// The published class of host type T in the current state; null when T is not published.
template <class T>
[[gnu::always_inline]] inline ClassInfo* ClassOf() {
    using S = ClassSlot<T>;
    if (S::stamp != g_classStamp) {
        S::info = g_core ? g_core->FindClass(TypeKey<T>()) : nullptr;
        S::stamp = g_classStamp;
    }
    return S::info;
}

// Pushing host objects. Each pushes nil when there is nothing to push.
void PushEngineObject(lua_State* L, Object* obj);
void PushEngineObjectAs(lua_State* L, Object* obj, ClassInfo* cls);
// A shared or borrowed host object, as its most derived published class (found through the
// downcasts of the classes deriving from `cls`).
void PushShared(lua_State* L, std::shared_ptr<void> holder, void* ptr, ClassInfo* cls);
// Makes a userdata of `size` bytes for a Lua-owned value with `cls`'s metatable; the caller
// constructs the box in it.
void* NewOwnedBox(lua_State* L, size_t size, ClassInfo* cls);

// "a method", "a read-only property", ...: a kind in the publication checks' messages.
std::string ApiKindArticle(ApiKind kind);
// "methods", "read-only properties", ...: how docs/scripting.md labels a member list of the kind.
const char* ApiKindLabel(ApiKind kind);
// Ends a publication the binding layer refuses: closes the state (its start-up fails) and throws
// LuaPublishError with `message`.
[[noreturn]] void FailPublication(StateCore* core, const std::string& message);

// Pushes "file:line: " of the script calling the binding's C function (as luaL_where(L, 1)).
void PushWhere(lua_State* L);
// Script errors raised by the binding layer's C functions. `fmt` as for lua_pushfstring.
int RaiseError(lua_State* L, const char* fmt, ...);

// The end of a read of class table `cls` (argument 1) at the key (argument 2) that its own statics,
// static properties and methods do not hold: the entry of a base class's table (its statics,
// constants, enums and what scripts stored there), else the script error
// "<Class> has no member '<key>'". A misspelled member so fails where it is read, not as a call of nil.
int ClassIndexMiss(lua_State* L, const ClassInfo* cls);

}  // namespace gh::detail
