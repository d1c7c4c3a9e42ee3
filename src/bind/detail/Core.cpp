/*
 * Carries calls, values and host objects between C++ and Lua, and turns script errors into
 * LuaException. A host call takes the thread in StateCore::running, pushes its arguments with
 * PushValue, runs protected, and copies the results out with ReadValue. Tables, functions and
 * threads reach the host as counted handles from MakeRef, each holding a registry slot that Unref
 * or Collect gives back. Engine and shared objects reach Lua as userdata boxes, found again
 * through cache tables in the registry. All of it hangs on g_core: its depth counter holds back a
 * close until the outermost call ends, and its running pointer has to follow every coroutine
 * switch, whether host or script makes it.
 */
#include "bind/detail/Core.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "bind/LuaClass.h"
#include "bind/LuaStackGuard.h"
#include "bind/LuaState.h"
#include "bind/detail/Stack.h"
#include "engine/log/Log.h"

namespace gh {

namespace detail {
uint32_t g_liveGeneration = 0;
StateCore* g_core = nullptr;
// Starts at 1 because each ClassSlot starts with stamp 0, so the first ClassOf of a type does a
// lookup instead of returning the slot's initial null.
uint64_t g_classStamp = 1;
}  // namespace detail

using namespace detail;

// ---- LuaException

LuaException::LuaException(std::string full) : m_full(std::move(full)) {
    // Splits "boom\nstack traceback:\n..." into message "boom" and a traceback that begins at
    // "stack traceback:", since at + 1 skips the newline. Text without the marker is all message.
    size_t at = m_full.find("\nstack traceback:");
    if (at == std::string::npos) {
        m_message = m_full;
    } else {
        m_message = m_full.substr(0, at);
        m_traceback = m_full.substr(at + 1);
    }
}

LuaException::LuaException(std::string message, std::string traceback)
    : m_message(std::move(message)), m_traceback(std::move(traceback)) {
    m_full = m_traceback.empty() ? m_message : m_message + "\n" + m_traceback;
}

// ---- handles

LuaRef::LuaRef(StateCore* core, int ref, const void* key, Kind kind)
    : m_core(core),
      m_ref(ref),
      m_key(key),
      m_kind(kind),
      m_generation(core->closing ? 0 : core->generation) {}

// Only a live handle owns a registry slot worth returning, so it goes through Unref. Once its
// state is gone the C++ object is all that is left to free.
void LuaRef::Release() {
    if (m_refs <= 0) return;
    if (--m_refs > 0) return;
    if (IsAlive()) {
        if (m_pending) return;  // already waiting for Collect
        m_core->Unref(this);
    } else {
        delete this;
    }
}

void LuaRef::ReleasedAfterCall() {
    if (IsAlive()) {
        // Released while the host was calling it: let it go at the next Collect.
        if (!m_pending) {
            // The flag keeps a handle from being queued twice; Collect would otherwise reach it
            // again after Unref had deleted it.
            m_pending = true;
            m_core->pending.push_back(this);
        }
    } else {
        delete this;
    }
}

// With a non-null L exactly one value is pushed, nil for a dead handle, so the caller's stack
// arithmetic holds either way. The return value tells the two cases apart.
bool LuaRef::Push(lua_State* L) const {
    if (!IsAlive() || !L) {
        if (L) lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    return true;
}

lua_State* LuaRef::MainState() const {
    return IsAlive() ? m_core->L : nullptr;
}

// The text of the error value on top of the stack.
static std::string ErrorText(lua_State* L, int idx) {
    // Taking the length keeps error texts with embedded zero bytes whole. Numbers convert to text
    // here; a table or nil has none and yields a phrase such as "(error object is a table value)".
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    if (s) return std::string(s, n);
    return std::string("(error object is a ") + lua_typename(L, lua_type(L, idx)) + " value)";
}

void LuaPCall::Throw(lua_State* L) {
    throw LuaException(ErrorText(L, -1));
}

void detail::ProtectedCall(StateCore* c, lua_State* L, int nargs, int nresults) {
    // With top 5 and two arguments the function is at 3. The handler is inserted there, moving the
    // function to 4 and the arguments to 5 and 6; removing the handler afterwards leaves the
    // results starting at 3.
    int fn = lua_gettop(L) - nargs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->tracebackRef);
    lua_insert(L, fn);
    int status = lua_pcall(L, nargs, nresults, fn);
    lua_remove(L, fn);
    if (status != 0) {
        // Copied before the stack is cut, because Lua may collect the string once nothing on the
        // stack refers to it.
        std::string text = ErrorText(L, -1);
        lua_settop(L, fn - 1);
        throw LuaException(std::move(text));
    }
}

std::vector<LuaValue> LuaFunction::CallValues(const std::vector<LuaValue>& args) {
    std::vector<LuaValue> out;
    LuaPCall call(this);
    lua_State* L = call.L();
    // A call that cannot start gives an empty vector, which looks the same as a function that
    // returned nothing.
    if (!L) return out;
    for (const LuaValue& v : args) PushValue(L, v);
    call.Call(static_cast<int>(args.size()));
    int base = call.ResultBase(), n = call.ResultCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(ReadValue(L, base + i));
    return out;
}

// Honours __index: the read runs inside the Lua helper under ProtectedCall, so an error in a
// metamethod arrives as LuaException. The result is copied out before `scope` resets the stack.
LuaValue LuaTable::Get(std::string_view key) const {
    if (!IsAlive()) return {};
    CallScope scope(m_core);
    lua_State* L = scope.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->getHelperRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_pushlstring(L, key.data(), key.size());
    ProtectedCall(m_core, L, 2, 1);
    return ReadValue(L, -1);
}

LuaValue LuaTable::Get(int index) const {
    if (!IsAlive()) return {};
    CallScope scope(m_core);
    lua_State* L = scope.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->getHelperRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_pushinteger(L, index);
    ProtectedCall(m_core, L, 2, 1);
    return ReadValue(L, -1);
}

// Bypasses metamethods, so no script code runs and there is no CallScope or ProtectedCall as in
// Get. It works on the main thread's stack, not the running one's.
LuaValue LuaTable::RawGet(std::string_view key) const {
    lua_State* L = MainState();
    if (!L) return {};
    LuaStackGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    LuaValue v = ReadValue(L, -1);
    lua_pop(L, 2);
    return v;
}

void LuaTable::RawSet(std::string_view key, const LuaValue& value) {
    lua_State* L = MainState();
    if (!L) return;
    LuaStackGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_pushlstring(L, key.data(), key.size());
    // The value goes on after the key because lua_rawset expects that order, with the table then
    // at -3. A nil value removes the entry.
    PushValue(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void LuaTable::RawSet(int index, const LuaValue& value) {
    lua_State* L = MainState();
    if (!L) return;
    LuaStackGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    PushValue(L, value);
    // The index is passed through unshifted, so the first element of a Lua array is 1, not 0.
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
}

LuaPtr<LuaFunction> LuaTable::GetFunction(std::string_view name) const {
    return Get(name).AsFunction();
}

LuaPtr<LuaTable> LuaTable::GetTable(std::string_view name) const {
    return Get(name).AsTable();
}

// Raw length, without __len. For a table with holes Lua may report any border: {1, 2, nil, 4} can
// give 4 or 2.
size_t LuaTable::Length() const {
    lua_State* L = MainState();
    if (!L) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

lua_State* LuaThread::Thread() const {
    lua_State* L = MainState();
    if (!L) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    // The pointer stays usable after the pop because the registry slot still refers to the
    // coroutine.
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    return co;
}

LuaThread::Status LuaThread::GetStatus() const {
    lua_State* co = Thread();
    if (!co) return Status::Closed;
    if (lua_status(co) == LUA_YIELD) return Status::Suspended;
    // A thread that has not started holds its function on its stack.
    if (lua_status(co) == 0 && lua_gettop(co) > 0) return Status::Suspended;
    // Reached by a coroutine that finished, which has status 0 and an empty stack, and by one that
    // failed, whose status is an error code.
    return Status::Dead;
}

std::vector<LuaValue> LuaThread::Resume() {
    return Resume(std::vector<LuaValue>{});
}

// Runs the coroutine until it yields, returns or fails. Yielded and returned values come back the
// same way; GetStatus tells afterwards which it was. A dead or closed thread gives an empty
// vector, not an exception.
std::vector<LuaValue> LuaThread::Resume(const std::vector<LuaValue>& args) {
    std::vector<LuaValue> out;
    lua_State* co = Thread();
    if (!co || GetStatus() != Status::Suspended) return out;
    StateCore* c = m_core;
    lua_State* L = c->running;
    // Keep the thread referenced and this handle alive for the duration.
    AddRef();
    ++c->depth;
    // Runs on normal return and on throw alike. The handle is released first because EndCall may
    // complete a deferred close and delete the core.
    struct Finish {
        LuaThread* self;
        StateCore* core;
        ~Finish() {
            self->ReleaseAfterCall();
            core->EndCall();
        }
    } finish{this, c};
    if (!lua_checkstack(co, static_cast<int>(args.size()) + LUA_MINSTACK))
        throw LuaException("too many arguments to resume", "");
    for (const LuaValue& v : args) PushValue(co, v);
    lua_State* resumer = c->running;
    // Host functions called from inside the coroutine open their CallScope on `running`, so it has
    // to name `co` for the duration. lua_resume reports script errors through its status, and
    // saving the previous thread lets resumes nest.
    c->running = co;
    int status = lua_resume(co, static_cast<int>(args.size()));
    c->running = resumer;
    if (status == 0 || status == LUA_YIELD) {
        int n = lua_gettop(co);
        out.reserve(n);
        for (int i = 1; i <= n; ++i) out.push_back(ReadValue(co, i));
        // A finished coroutine also has status 0, so results left on its stack would make
        // GetStatus take it for one that has not started.
        lua_settop(co, 0);
        return out;
    }
    // The failed thread's own traceback, as debug.traceback(thread, message) gives it.
    std::string message = ErrorText(co, -1);
    std::string trace;
    int top = lua_gettop(L);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            // lua_pushthread can only push a thread onto its own stack, hence the move to L. If
            // scripts removed or replaced debug.traceback, `trace` stays empty and the bare
            // message is thrown.
            lua_pushthread(co);
            lua_xmove(co, L, 1);
            lua_pushlstring(L, message.data(), message.size());
            if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1)) trace = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);
    throw LuaException(trace.empty() ? message : trace);
}

// ---- the state's bookkeeping

namespace detail {

// Walks up the engine's type chain to the nearest published class: with only A published, a C
// deriving from B deriving from A resolves to A. The answer is cached even when null, so an
// unpublished type is not walked on each push.
ClassInfo* StateCore::ClassOfEngine(const TypeInfo& type) {
    auto it = engineCache.find(&type);
    if (it != engineCache.end()) return it->second;
    ClassInfo* found = nullptr;
    for (const TypeInfo* t = &type; t && !found; t = t->base) {
        auto e = byEngine.find(t);
        if (e != byEngine.end()) found = e->second;
    }
    engineCache[&type] = found;
    return found;
}

LuaRef* StateCore::MakeRef(lua_State* S, int idx) {
    int t = lua_type(S, idx);
    LuaRef::Kind kind = t == LUA_TFUNCTION ? LuaRef::Kind::Function
                        : t == LUA_TTABLE  ? LuaRef::Kind::Table
                        : t == LUA_TTHREAD ? LuaRef::Kind::Thread
                                           : LuaRef::Kind::Value;
    // Only values with an identity get a key and share one handle. Strings, numbers, booleans and
    // light userdata get a new handle on each call.
    const void* key = (t == LUA_TFUNCTION || t == LUA_TTABLE || t == LUA_TTHREAD || t == LUA_TUSERDATA)
                          ? lua_topointer(S, idx)
                          : nullptr;
    auto make = [&](int ref, const void* k) -> LuaRef* {
        switch (kind) {
            case LuaRef::Kind::Function:
                return new LuaFunction(this, ref, k, kind);
            case LuaRef::Kind::Table:
                return new LuaTable(this, ref, k, kind);
            case LuaRef::Kind::Thread:
                return new LuaThread(this, ref, k, kind);
            default:
                return new LuaRef(this, ref, k, kind);
        }
    };
    // During a close the handle gets no registry slot, no entry in `refs` and no place in
    // handleCount, so freeing it later touches no Lua state.
    if (closing) return make(LUA_NOREF, nullptr);
    if (key) {
        auto it = refs.find(key);
        if (it != refs.end()) {
            LuaRef* r = it->second;
            // A handle waiting for Collect is taken back into use. Its flag has to be cleared too,
            // or its next Release would return early and leave it to a queue it is no longer in.
            if (r->m_refs++ == 0 && r->m_pending) {
                r->m_pending = false;
                pending.erase(std::remove(pending.begin(), pending.end(), r), pending.end());
            }
            return r;
        }
    }
    lua_pushvalue(S, idx);
    // The registry slot keeps the value from being collected, so its address cannot pass to
    // another value while it serves as a key in `refs`.
    int ref = luaL_ref(S, LUA_REGISTRYINDEX);
    LuaRef* r = make(ref, key);
    if (key) refs[key] = r;
    ++handleCount;
    return r;
}

// The registry belongs to the whole state, so a slot taken through a coroutine can be returned
// through the main thread. `r` is gone after this call.
void StateCore::Unref(LuaRef* r) {
    luaL_unref(L, LUA_REGISTRYINDEX, r->m_ref);
    if (r->m_key) {
        auto it = refs.find(r->m_key);
        if (it != refs.end() && it->second == r) refs.erase(it);
    }
    --handleCount;
    delete r;
}

void StateCore::Collect() {
    if (pending.empty()) return;
    std::vector<LuaRef*> batch;
    // The swap leaves `pending` empty, so a handle queued during the loop joins a new list and
    // does not disturb the iteration.
    batch.swap(pending);
    for (LuaRef* r : batch) {
        r->m_pending = false;
        // A call in progress holds a count of its own, so a value at none is not being called.
        if (r->m_refs == 0) Unref(r);
    }
}

// Handles the host still holds are only dropped from the map; their own Release deletes them.
// Those in `pending` have no holder left, so they are deleted here, without luaL_unref.
void StateCore::ForgetHandles() {
    refs.clear();
    for (LuaRef* r : pending) delete r;
    pending.clear();
}

// May delete this object, so a caller must not touch the core afterwards.
void StateCore::EndCall() {
    if (--depth == 0 && closing) CloseNow();
}

void StateCore::CloseNow() {
    lua_State* s = L;
    // Cleared before lua_close, as is g_core, so finalisers that push or read host values find no
    // state and get nil or null.
    L = nullptr;
    if (g_core == this) g_core = nullptr;
    // Makes every ClassSlot look its class up again instead of keeping a pointer to a ClassInfo
    // that goes away with this core.
    ++g_classStamp;
    // Userdata finalisers run here and may release handles: those are dead already and only freed.
    if (s) lua_close(s);
    // Comes after lua_close because the boxes destroyed there still point to ClassInfo objects
    // owned by `classes`.
    delete this;
}

// ---- pushing host objects

static void NewEngineBox(lua_State* L, Object* obj, ClassInfo* cls) {
    // Lua supplies raw memory and knows nothing of C++ destructors, so the box is built in place
    // and carries its own `destroy` to release the Ref. The metatable goes on last, so __gc cannot
    // meet a half-built box.
    void* mem = lua_newuserdata(L, sizeof(EngineBox));
    auto* b = new (mem) EngineBox();
    b->cls = cls;
    b->kind = BoxKind::Engine;
    b->ref = Ref<Object>(obj);
    b->destroy = [](Box* x) { static_cast<EngineBox*>(x)->~EngineBox(); };
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
}

// Looks the object up by instance id first, so pushing it again while its userdata lives gives
// that same userdata, which then works as one table key.
void PushEngineObject(lua_State* L, Object* obj) {
    StateCore* c = g_core;
    if (!c || !Object::IsLive(obj)) return lua_pushnil(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->objectsRef);
    lua_Number id = static_cast<lua_Number>(obj->GetInstanceID());
    lua_pushnumber(L, id);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    ClassInfo* cls = c->ClassOfEngine(obj->GetType());
    if (!cls) {
        lua_pop(L, 1);
        return PushUnpublished(L, obj->GetTypeName());
    }
    NewEngineBox(L, obj, cls);
    // The stack is now cache table, box, id, and the next line adds the box again, which puts the
    // table at -4 for lua_rawset. Removing it leaves only the box.
    lua_pushnumber(L, id);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void PushEngineObjectAs(lua_State* L, Object* obj, ClassInfo* cls) {
    StateCore* c = g_core;
    if (!c || !Object::IsLive(obj) || !cls) return lua_pushnil(L);
    if (cls == c->ClassOfEngine(obj->GetType())) return PushEngineObject(L, obj);
    if (!cls->engineType || !obj->GetType().IsA(*cls->engineType)) return lua_pushnil(L);
    // A view through a base class is not cached: the cache has one entry per instance id, and that
    // belongs to the most derived class. Two such pushes give two userdata.
    NewEngineBox(L, obj, cls);
}

// The most derived published class of a host object known as `cls`, and the object as one: down the
// published classes deriving from it, each step a dynamic_cast (engine objects tell theirs by their
// run-time type instead).
static ClassInfo* MostDerived(ClassInfo* cls, void*& ptr) {
    for (bool deeper = !cls->derived.empty(); deeper;) {
        deeper = false;
        for (ClassInfo* d : cls->derived)
            if (void* p = d->downcast(ptr)) {
                cls = d;
                ptr = p;
                deeper = !cls->derived.empty();
                // Needed because `ptr` now points to the derived class, while the remaining
                // siblings' downcasts expect a pointer to their common base.
                break;
            }
    }
    return cls;
}

void PushShared(lua_State* L, std::shared_ptr<void> holder, void* ptr, ClassInfo* cls) {
    StateCore* c = g_core;
    if (!c || !ptr || !cls) return lua_pushnil(L);
    cls = MostDerived(cls, ptr);
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->sharedRef);
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    // An address alone does not identify an object: a struct and its first member share one. A
    // cached box of another class is passed over and its entry replaced below. On a match the box
    // keeps its own holder and the one passed in is dropped.
    if (Box* b = ToBox(L, -1); b && b->cls == cls && b->kind == BoxKind::Shared) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(SharedBox));
    auto* b = new (mem) SharedBox();
    b->cls = cls;
    b->kind = BoxKind::Shared;
    b->ptr = ptr;
    b->holder = std::move(holder);
    b->destroy = [](Box* x) { static_cast<SharedBox*>(x)->~SharedBox(); };
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Returns raw memory with the metatable already set. The zero magic makes ToBox reject it until
// the caller's constructor writes the real one, so a constructor that throws leaves a userdata
// that reads as no box.
void* NewOwnedBox(lua_State* L, size_t size, ClassInfo* cls) {
    void* mem = lua_newuserdata(L, size);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    // The metatable's __gc only destroys a box whose constructor ran (destroy is set last).
    static_cast<Box*>(mem)->magic = 0;
    return mem;
}

void PushUnpublished(lua_State* L, const char* what) {
    Log::Error(std::string("a host ") + what + " of a class not published to Lua reached the scripts as nil");
    lua_pushnil(L);
}

void PushWhere(lua_State* L) {
    // The binding's own __index and __newindex functions call property functions: the place is
    // their caller's.
    lua_Debug ar;
    // Level 1 is the function that called the running C function. For a property access that can
    // be the Lua-written __index or __newindex, recognised by its chunk name, and the script line
    // is then one level further up.
    int level = 1;
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "S", &ar) &&
        (std::strcmp(ar.source, "=index") == 0 || std::strcmp(ar.source, "=newindex") == 0))
        level = 2;
    luaL_where(L, level);
}

int RaiseError(lua_State* L, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    PushWhere(L);
    lua_pushvfstring(L, fmt, ap);
    // lua_error does not return, so the argument list has to be closed before it. The int result
    // exists only so callers can write `return RaiseError(...)`.
    va_end(ap);
    lua_concat(L, 2);
    return lua_error(L);
}

// Reads each base's table raw, so no base metatable steps in and the final error names the class
// the script actually used, not one of its bases.
int ClassIndexMiss(lua_State* L, const ClassInfo* cls) {
    for (const ClassInfo* b = cls->base; b; b = b->base) {
        if (b->classTable == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, b->classTable);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);
    }
    // The type is tested first because lua_tostring would turn a numeric key into a string in
    // place.
    if (lua_type(L, 2) == LUA_TSTRING)
        return RaiseError(L, "%s has no member '%s'", cls->name.c_str(), lua_tostring(L, 2));
    return RaiseError(L, "%s has no member for a %s key", cls->name.c_str(), luaL_typename(L, 2));
}

// ---- references and values from the stack

LuaFunction* ToFunction(lua_State* L, int idx) {
    // The type check is what makes the cast valid, since MakeRef picks the handle class from the
    // same Lua type. The handle carries one count for the caller; ToTable and ToThread work alike.
    if (!g_core || lua_type(L, idx) != LUA_TFUNCTION) return nullptr;
    return static_cast<LuaFunction*>(g_core->MakeRef(L, idx));
}
LuaTable* ToTable(lua_State* L, int idx) {
    if (!g_core || lua_type(L, idx) != LUA_TTABLE) return nullptr;
    return static_cast<LuaTable*>(g_core->MakeRef(L, idx));
}
LuaThread* ToThread(lua_State* L, int idx) {
    if (!g_core || lua_type(L, idx) != LUA_TTHREAD) return nullptr;
    return static_cast<LuaThread*>(g_core->MakeRef(L, idx));
}
LuaRef* ToAnyRef(lua_State* L, int idx) {
    if (!g_core || lua_isnoneornil(L, idx)) return nullptr;
    return g_core->MakeRef(L, idx);
}

void ThrowResultKind(lua_State* L, int idx) {
    throw LuaException(std::string("a script function returned a ") + lua_typename(L, lua_type(L, idx)) +
                           " where the host expected another kind of value",
                       "");
}

LuaValue ReadValue(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN:
            return LuaValue(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER:
            return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            // A string holding a zero byte, such as "a\0b" with length 3, becomes Bytes, which
            // PushValue sends back by length. Everything else, the empty string included, becomes
            // text.
            if (std::memchr(s, 0, n)) return LuaValue(LuaBytes(std::string(s, n)));
            return LuaValue(std::string(s, n));
        }
        case LUA_TTABLE:
            return LuaValue(LuaPtr<LuaTable>(ToTable(L, idx)));
        case LUA_TFUNCTION:
            return LuaValue(LuaPtr<LuaFunction>(ToFunction(L, idx)));
        case LUA_TTHREAD:
            return LuaValue(LuaPtr<LuaThread>(ToThread(L, idx)));
        case LUA_TUSERDATA: {
            Box* b = ToBox(L, idx);
            if (!b || !b->destroy) return {};
            if (b->kind == BoxKind::Engine) return LuaValue(static_cast<EngineBox*>(b)->ref.Get());
            int64_t i64;
            // Boxed 64-bit integers are tested before the general case, so they come out as
            // integers and not as host objects.
            if (IsInt64Box(L, idx, &i64)) return LuaValue::Int64(i64);
            uint64_t u64;
            if (IsUInt64Box(L, idx, &u64)) return LuaValue::UInt64(u64);
            LuaValue::HostObject h;
            // The type key and generation let the value outlast this state: PushValue uses `cls`
            // only in the same generation and otherwise finds the class again by its key.
            h.typeKey = b->cls->key;
            h.cls = b->cls;
            h.generation = g_core ? g_core->generation : 0;
            if (b->kind == BoxKind::Shared) {
                h.shared = true;
                h.holder = static_cast<SharedBox*>(b)->holder;
                h.ptr = b->ptr;
            } else {
                // The value lives in the userdata's own memory and dies with it, so the host gets
                // a copy. A class without copyOut reads as nil.
                if (!b->cls->copyOut) return {};
                h.holder = b->cls->copyOut(b->ptr);
                h.ptr = h.holder.get();
                h.pushCopy = b->cls->pushCopy;
            }
            return LuaValue::FromHost(std::move(h));
        }
        default:
            return {};
    }
}

void PushValue(lua_State* L, const LuaValue& v) {
    switch (v.GetType()) {
        case LuaValue::Type::Nil:
            return lua_pushnil(L);
        case LuaValue::Type::Bool:
            return lua_pushboolean(L, v.AsBool());
        case LuaValue::Type::Number:
            return lua_pushnumber(L, v.AsNumber());
        case LuaValue::Type::Text:
            return lua_pushstring(L, v.AsString().c_str());
        case LuaValue::Type::Bytes:
            return lua_pushlstring(L, v.AsString().data(), v.AsString().size());
        case LuaValue::Type::Int64:
            return PushInt64(L, v.AsInt64());
        case LuaValue::Type::UInt64:
            return PushUInt64(L, v.AsUInt64());
        case LuaValue::Type::Object:
            return PushEngineObject(L, v.AsObject());
        case LuaValue::Type::Table:
            return Stack<LuaPtr<LuaTable>>::Push(L, v.AsTable());
        case LuaValue::Type::Function:
            return Stack<LuaPtr<LuaFunction>>::Push(L, v.AsFunction());
        case LuaValue::Type::Thread:
            return Stack<LuaPtr<LuaThread>>::Push(L, v.AsThread());
        case LuaValue::Type::Host: {
            const LuaValue::HostObject* h = v.AsHostObject();
            ClassInfo* cls = nullptr;
            // Only a pointer from the current generation may be used, since each core deletes its
            // classes when it closes.
            if (h->cls && g_core && h->generation == g_core->generation)
                cls = const_cast<ClassInfo*>(h->cls);
            else if (g_core)
                cls = g_core->FindClass(h->typeKey);
            // A copy pushes itself: host arrays register their class on their first push.
            if (!cls && !h->shared && h->pushCopy) return h->pushCopy(L, h->ptr);
            if (!cls) return PushUnpublished(L, "value");
            if (h->shared) return PushShared(L, h->holder, h->ptr, cls);
            auto push = h->pushCopy ? h->pushCopy : cls->pushCopy;
            if (!push) return PushUnpublished(L, "value");
            return push(L, h->ptr);
        }
    }
    lua_pushnil(L);
}

// Makes a class reachable for MostDerived. The function is stored before the class joins its
// base's list, as that walk calls downcast on every entry. Repeated calls add it once; a class
// without a base is ignored.
void ClassBuilderBase::SetDowncast(void* (*downcast)(void*)) {
    if (!m_cls || !m_cls->base) return;
    m_cls->downcast = downcast;
    std::vector<ClassInfo*>& siblings = m_cls->base->derived;
    if (std::find(siblings.begin(), siblings.end(), m_cls) == siblings.end()) siblings.push_back(m_cls);
}

// ---- the running thread

namespace {

// Calls the runtime's coroutine.resume, below its arguments on the stack, with `co` as the running
// thread meanwhile; the status of the protected call (its results, or the error, on the stack). The
// runtime's resume reports a failed coroutine in its results; only its own faults raise here.
int ResumeAs(lua_State* L, StateCore* c, lua_State* co, int nargs) {
    lua_State* resumer = c->running;
    c->running = co;
    // Protected so that `running` is restored even when the call raises; the caller then rethrows
    // the error left on the stack.
    int status = lua_pcall(L, nargs, LUA_MULTRET, 0);
    c->running = resumer;
    return status;
}

// The argument error of the runtime's own `function` at argument 1. LuaJIT's library functions
// know their names; PUC Lua names them as the call site does.
int ArgumentError(lua_State* L, const char* function, const char* expected) {
#ifdef GAMEHOST_LUAJIT
    luaL_where(L, 1);
    lua_pushfstring(L, "bad argument #1 to '%s' (%s expected, got %s)", function, expected,
                    luaL_typename(L, 1));
    lua_concat(L, 2);
    return lua_error(L);
#else
    (void)function;
    return luaL_typerror(L, 1, expected);
#endif
}

// coroutine.resume(co, ...): upvalues the core and the runtime's resume.
int TrackedResume(lua_State* L) {
    auto* c = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_State* co = lua_tothread(L, 1);
    if (!co) return ArgumentError(L, "resume", "coroutine");
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    // For resume(co, 7) the stack is now resume, co, 7, so two arguments are passed. Afterwards it
    // holds the success flag and the results, all returned as they are.
    if (ResumeAs(L, c, co, lua_gettop(L) - 1) != 0) return lua_error(L);
    return lua_gettop(L);
}

// The function coroutine.wrap returns: upvalues the core, the runtime's resume and the thread. A
// failure is raised with the caller's position when it is a text, as the runtime's own wrap does.
int WrappedResume(lua_State* L) {
    auto* c = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_State* co = lua_tothread(L, lua_upvalueindex(3));
    // The extra one is the thread, inserted below the caller's arguments as the first argument of
    // resume.
    int nargs = lua_gettop(L) + 1;
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_pushvalue(L, lua_upvalueindex(3));
    lua_insert(L, 2);
    if (ResumeAs(L, c, co, nargs) != 0) return lua_error(L);
    // On success the stack is true followed by the results; returning one value fewer than the top
    // drops the flag.
    if (lua_toboolean(L, 1)) return lua_gettop(L) - 1;
    lua_settop(L, 2);
#ifdef GAMEHOST_LUAJIT
    const bool text = lua_type(L, 2) == LUA_TSTRING;
#else
    // lua_isstring accepts numbers too, so an error value of 42 also gets a position, with
    // lua_concat converting it.
    const bool text = lua_isstring(L, 2) != 0;
#endif
    if (text) {
        luaL_where(L, 1);
        lua_insert(L, 2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// coroutine.wrap(f): upvalues the core, the runtime's resume and create.
int TrackedWrap(lua_State* L) {
    if (!lua_isfunction(L, 1)) return ArgumentError(L, "wrap", "function");
    lua_settop(L, 1);
    // Sets up the three upvalues in the order WrappedResume reads them: the core, resume, and the
    // thread that create makes from a copy of the function.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(3));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    lua_pushcclosure(L, WrappedResume, 3);
    return 1;
}

}  // namespace

// The core is held as a plain pointer in the closures, which works because CloseNow deletes it
// only after lua_close. A state without a coroutine library is left unchanged.
void TrackRunningThread(StateCore* c) {
    lua_State* L = c->L;
    lua_getglobal(L, "coroutine");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, c);
    lua_getfield(L, -2, "resume");
    lua_pushcclosure(L, TrackedResume, 2);
    lua_pushlightuserdata(L, c);
    // Both fields are written only at the end, so this still reads the runtime's own resume and
    // not the tracked version.
    lua_getfield(L, -3, "resume");
    lua_getfield(L, -4, "create");
    lua_pushcclosure(L, TrackedWrap, 3);
    lua_setfield(L, -3, "wrap");
    lua_setfield(L, -2, "resume");
    lua_pop(L, 1);
}

}  // namespace detail

}  // namespace gh
