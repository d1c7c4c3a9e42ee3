/*
 * Opens, drives and closes the one Lua state the process may have at a time. Open creates the
 * StateCore, makes it current through g_core and g_liveGeneration, and routes file loading through
 * the process-wide LuaFileLoader before any class is published. Operations that run script code
 * take a CallScope, push a chunk or function, run it with ProtectedCall and convert what it leaves
 * on the stack. Dispose clears m_core first, and a null m_core turns later operations into no-ops.
 * Callbacks that reach the loader or the log catch C++ exceptions, so none crosses Lua's own
 * frames.
 */
#include "bind/LuaState.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "bind/EnginePublishing.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaStackGuard.h"
#include "bind/detail/BaseScripts.h"
#include "bind/detail/Core.h"
#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/object/Object.h"

namespace gh {

namespace detail {
void PublishInt64Class(LuaState& state);
int EngineObjectEq(lua_State* L);
}  // namespace detail

using namespace detail;

namespace {

// The last generation handed out, shared by successive states; zero is skipped because it means
// that no state is open.
uint32_t g_nextGeneration = 0;

// The traceback handler of protected calls: the message with debug.traceback's frames (upvalue 1).
int Traceback(lua_State* L) {
    // An error value need not be a string: one with __tostring is shown through it, otherwise only
    // its type is named, as in "(error object is a table value)". Either way slot 1 ends up
    // holding the text.
    if (!lua_isstring(L, 1)) {
        if (!lua_isnoneornil(L, 1) && luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
            lua_replace(L, 1);
        else
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1)), lua_replace(L, 1);
    }
    // The upvalue is nil when there was no debug library, and then the bare message is returned.
    // Level 2 keeps this handler itself out of the listed frames.
    if (lua_isfunction(L, lua_upvalueindex(1))) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushvalue(L, 1);
        lua_pushinteger(L, 2);
        lua_call(L, 2, 1);
    }
    return 1;
}

// t[k], run protected (an __index metamethod may fail).
int GetHelper(lua_State* L) {
    // The key is on top, at index 2, and lua_gettable replaces it with the value.
    lua_gettable(L, 1);
    return 1;
}

// The value under a dotted name of the globals ("a.b.c"); nil when a step is missing.
int LookupPath(lua_State* L) {
    size_t n = 0;
    const char* name = lua_tolstring(L, 1, &n);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    // For "a.b" the rounds are start 0, end 1 for "a" and start 2, end 3 for "b"; start 4 then
    // ends the loop. Because of <=, an empty name or a trailing dot looks up the empty key.
    // Between rounds the value reached so far is on top.
    while (start <= n) {
        const char* dot = static_cast<const char*>(std::memchr(name + start, '.', n - start));
        size_t end = dot ? static_cast<size_t>(dot - name) : n;
        // Only tables are walked into: a path that leads through a userdata gives nil even if that
        // userdata could be indexed.
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        // A class table raises on a member it lacks: for the host that step is missing too.
        lua_pushcfunction(L, GetHelper);
        lua_pushvalue(L, -2);
        lua_pushlstring(L, name + start, end - start);
        // A failed lookup leaves a message, which is swapped for nil; if more steps follow, the
        // table test of the next round ends the walk.
        if (lua_pcall(L, 2, 1, 0) != 0) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
        // Drops the parent from under its value, so the stack does not grow with the depth of the
        // path.
        lua_remove(L, -2);
        start = end + 1;
    }
    return 1;
}

// Loads `name` through the process-wide loader: 0 with the chunk pushed, else an error status with
// the message pushed. `require` marks the module form of the failure text.
int LoadThroughLoader(lua_State* L, const char* name) {
    int status = 0;
    {
        // The C++ strings live in this inner block so that they are destroyed before a caller
        // raises with lua_error, which may leave by longjmp and skip destructors. This function
        // only reports a status, and the caller chooses whether to raise, throw or return the
        // message.
        try {
            LuaFileLoader* loader = LuaFileLoader::Instance();
            std::string n(name);
            std::string file;
            std::optional<std::string> bytes = loader ? loader->Read(n, file) : std::nullopt;
            if (!bytes) {
                std::string text = "cannot open " + n + ": No such file or directory";
                if (loader) text += loader->FindFileError(n);
                lua_pushlstring(L, text.data(), text.size());
                status = LUA_ERRFILE;
            } else {
                std::string chunk = "@" + n;
                status = luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str());
                // The chunk name is the name as passed: say which file that was.
                if (status != 0) {
                    std::string text = "error loading file '" + file + "':\n\t" +
                                       (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
                    lua_pop(L, 1);
                    lua_pushlstring(L, text.data(), text.size());
                }
            }
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            status = LUA_ERRFILE;
        }
    }
    return status;
}

// package.loaders[2]: modules through the loader ("a.b" reads "a/b").
int Searcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // The outcome is only noted inside the block and acted on after it, once the strings are gone.
    // A missing file is not an error here: require gathers the returned text and goes on to its
    // next searcher, while a file that exists but does not compile stops the require.
    int result = 0;  // 0: the no-file text is pushed; 1: the chunk is pushed; 2: an error is pushed
    {
        try {
            std::string file(name);
            // "net.http.client" is read as "net/http/client", and its chunk is named
            // "@net/http/client", which script messages then show as the source.
            std::replace(file.begin(), file.end(), '.', '/');
            LuaFileLoader* loader = LuaFileLoader::Instance();
            std::string read;
            std::optional<std::string> bytes = loader ? loader->Read(file, read) : std::nullopt;
            if (!bytes) {
                std::string text = loader ? loader->FindFileError(file) : "\n\tno file loader";
                lua_pushlstring(L, text.data(), text.size());
            } else if (luaL_loadbuffer(L, bytes->data(), bytes->size(), ("@" + file).c_str()) == 0) {
                result = 1;
            } else {
                std::string text = "error loading module '" + std::string(name) + "' from file '" + read +
                                   "':\n\t" + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
                lua_pop(L, 1);
                // Level 2 is the script that called require: its file and line come first.
                luaL_where(L, 2);
                lua_pushlstring(L, text.data(), text.size());
                lua_concat(L, 2);
                result = 2;
            }
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            result = 2;
        }
    }
    if (result == 2) return lua_error(L);
    return 1;
}

// The global dofile. A name is required, where the standard function would read standard input
// without one. Errors of the chunk pass on to the calling script, since lua_call is not protected.
int DoFileHook(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // Drops extra arguments so that only the name lies below the results: with three results the
    // top is 4 and 3 is returned.
    lua_settop(L, 1);
    if (LoadThroughLoader(L, name) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The global loadfile. A failure is returned and not raised: nil goes under the message, giving
// the usual pair of nil and text.
int LoadFileHook(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (LoadThroughLoader(L, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// print: the engine log at information level, arguments through tostring, separated by tabs.
int PrintHook(lua_State* L) {
    int n = lua_gettop(L);
    // Room for tostring, the texts with their tabs, and the call in progress, all above the n
    // arguments.
    luaL_checkstack(L, 2 * n + 2, "too many arguments to print");
    lua_getglobal(L, "tostring");
    int tostr = n + 1;
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, tostr);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i < n) lua_pushliteral(L, "\t");
    }
    // Three arguments leave three texts and two tabs, so 2 * 3 - 1 = 5 pieces are joined. With no
    // arguments the count would be -1, hence the separate empty string.
    if (n == 0)
        lua_pushliteral(L, "");
    else
        lua_concat(L, 2 * n - 1);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    {
        // A failure of the log is dropped: print still succeeds for the script.
        try {
            Log::Info(std::string_view(s, len));
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// The base scripts' natives: log(level, text) with 0 info, 1 warning, 2 error; isalive(o).
int NativeLog(lua_State* L) {
    // A level that is not a number reads as 0 and so logs as information; a missing text is logged
    // as an empty line.
    int level = static_cast<int>(lua_tonumber(L, 1));
    size_t len = 0;
    const char* s = lua_tolstring(L, 2, &len);
    {
        try {
            Log::Write(level >= 2   ? LogLevel::Error
                       : level == 1 ? LogLevel::Warning
                                    : LogLevel::Info,
                       std::string_view(s ? s : "", s ? len : 0));
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// Nil and false are not alive, and a value without a box is. An engine box is dead once its
// reference no longer yields an object, a box of another kind once its destroy member is null.
int NativeIsAlive(lua_State* L) {
    bool alive = lua_toboolean(L, 1) != 0;
    if (alive) {
        Box* b = ToBox(L, 1);
        if (b && (b->kind == BoxKind::Engine ? !static_cast<EngineBox*>(b)->ref.Get() : !b->destroy))
            alive = false;
    }
    lua_pushboolean(L, alive);
    return 1;
}

// Makes a table with the given weak mode and returns its registry reference; luaL_ref pops the
// table, so the stack is unchanged.
int NewWeakTable(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Open calls this for each state, but the built-in resources are added once per process.
void AddBaseScriptsToResources() {
    static bool done = false;
    if (done) return;
    done = true;
    for (size_t i = 0; i < kBaseScriptCount; ++i)
        Resources::AddBuiltIn(
            kBaseScripts[i].path,
            std::string(reinterpret_cast<const char*>(kBaseScripts[i].bytes), kBaseScripts[i].size));
}

}  // namespace

LuaState::LuaState() : LuaState(Options{}) {}

LuaState::LuaState(const Options& options) {
    Open(options);
}

LuaState::~LuaState() {
    Dispose();
}

// A state whose close is delayed by a running script is already hidden here, although g_core still
// points to it.
LuaState* LuaState::Current() {
    return g_core && !g_core->closing ? g_core->owner : nullptr;
}

uint32_t LuaState::CurrentGeneration() {
    return g_liveGeneration;
}

bool LuaState::IsOpen() const {
    return m_core != nullptr;
}

lua_State* LuaState::L() const {
    return m_core ? m_core->L : nullptr;
}

void LuaState::Open(const Options& options) {
    // The refusal comes before anything is changed, so a running state survives the exception. A
    // core without an owner has already been through Dispose, so only its CloseNow is left to do.
    if (g_core) {
        if (g_core->depth > 0) throw std::logic_error("a Lua state is still running a script");
        Log::Warning("a new Lua state was made while one was open: the old one is closed");
        if (g_core->owner)
            g_core->owner->Dispose();
        else
            g_core->CloseNow();
    }
    lua_State* L = luaL_newstate();
    if (!L) throw std::bad_alloc();
    auto* c = new StateCore();
    c->L = L;
    c->running = L;
    c->owner = this;
    // If the counter wraps from its largest value to 0, it moves on to 1, so a live state never
    // carries the generation that handles treat as dead.
    if (++g_nextGeneration == 0) ++g_nextGeneration;
    c->generation = g_nextGeneration;
    m_core = c;
    m_generation = c->generation;
    g_core = c;
    g_liveGeneration = c->generation;
    ++g_classStamp;

    luaL_openlibs(L);
    TrackRunningThread(c);

    // Every file goes through the loader: the runtime's compiled default path moves into the loader's
    // search list (the LUA_PATH environment variable is not read), package.path is emptied, and the
    // searchers of C libraries are dropped.
    if (!LuaFileLoader::Instance()) m_ownLoader = std::make_unique<LuaFileLoader>();
    LuaFileLoader* loader = LuaFileLoader::Instance();
    std::string defaults = LUA_PATH_DEFAULT;
    // Splits at semicolons and skips empty parts. For "a;b" it adds "a" from 0 to 1 and "b" from 2
    // to 3, and start 4 ends the loop.
    for (size_t start = 0; start <= defaults.size();) {
        size_t end = defaults.find(';', start);
        if (end == std::string::npos) end = defaults.size();
        if (end > start) loader->AddSearchPattern(defaults.substr(start, end - start));
        start = end + 1;
    }
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    // In package.loaders, entry 1 (package.preload) stays, entry 2 becomes Searcher, and 3 and 4
    // are the library's C searchers.
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
        lua_pushcfunction(L, Searcher);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
    lua_register(L, "dofile", DoFileHook);
    lua_register(L, "loadfile", LoadFileHook);
    lua_register(L, "print", PrintHook);
    // Kept in the registry so that LuaState::Require still calls this function after a script
    // replaces the global.
    lua_getglobal(L, "require");
    m_requireRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // The traceback function is captured now as the handler's upvalue, so later script changes to
    // the debug table do not affect error reports. The final pop removes the debug value itself.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
        lua_getfield(L, -1, "traceback");
    else
        lua_pushnil(L);
    lua_pushcclosure(L, Traceback, 1);
    c->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    // Weak values: being listed in these two tables does not keep an object or shared value from
    // being collected.
    c->objectsRef = NewWeakTable(L, "v");
    c->sharedRef = NewWeakTable(L, "v");
    // Lua 5.1 makes a new function value at each lua_pushcfunction, so one is stored for reuse
    // under its identity.
    lua_pushcfunction(L, EngineObjectEq);
    c->eqRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, GetHelper);
    c->getHelperRef = luaL_ref(L, LUA_REGISTRYINDEX);

    PublishInt64Class(*this);
    if (options.engineClasses)
        PublishEngineBase(*this);
    else
        Class<Object>("Object");  // engine objects always have a class to be pushed with
    AddBaseScriptsToResources();
    // The host starts with an empty main stack, whatever publishing left behind.
    lua_settop(L, 0);
}

void LuaState::LoadFile(lua_State* L, std::string_view name) {
    std::string n(name);
    // The message is copied before the pop, because Lua may free its string once it is off the
    // stack.
    if (LoadThroughLoader(L, n.c_str()) != 0) {
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "cannot load " + n;
        lua_pop(L, 1);
        throw LuaException(std::move(text), "");
    }
}

void LuaState::Start() {
    if (!IsOpen() || m_started) return;
    CallScope scope(m_core);
    lua_State* L = scope.L;
    LoadFile(L, "bind/Start.lua");
    // The natives reach the script as fields of its single argument, so they do not become
    // globals.
    lua_newtable(L);
    lua_pushcfunction(L, NativeLog);
    lua_setfield(L, -2, "log");
    lua_pushcfunction(L, NativeIsAlive);
    lua_setfield(L, -2, "isalive");
    ProtectedCall(m_core, L, 1, 0);
    // Set only after the script succeeded: if it throws, IsStarted stays false and Start can be
    // called again.
    m_started = true;
}

void LuaState::DoFile(std::string_view name) {
    if (!IsOpen()) return;
    CallScope scope(m_core);
    LoadFile(scope.L, name);
    ProtectedCall(m_core, scope.L, 0, 0);
}

LuaPtr<LuaTable> LuaState::DoFileTable(std::string_view name) {
    if (!IsOpen()) return nullptr;
    CallScope scope(m_core);
    LoadFile(scope.L, name);
    // Exactly one result is asked for, so a file that returns nothing yields nil. The LuaPtr
    // adopts the count that comes with ToTable's pointer and adds none.
    ProtectedCall(m_core, scope.L, 0, 1);
    return LuaPtr<LuaTable>(ToTable(scope.L, -1));
}

std::vector<LuaValue> LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
    std::vector<LuaValue> out;
    if (!IsOpen()) return out;
    CallScope scope(m_core);
    lua_State* L = scope.L;
    std::string name(chunkName);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str()) != 0)
        throw LuaException(lua_isstring(L, -1) ? lua_tostring(L, -1) : "cannot load chunk", "");
    // This is the chunk's own index, where its first result lands after the call. With the chunk
    // at 1 and three results, 1 to 3 are read; with no results the top is below base and the list
    // stays empty.
    int base = lua_gettop(L);
    ProtectedCall(m_core, L, 0, LUA_MULTRET);
    for (int i = base; i <= lua_gettop(L); ++i) out.push_back(ReadValue(L, i));
    return out;
}

LuaValue LuaState::Require(std::string_view name) {
    if (!IsOpen()) return {};
    CallScope scope(m_core);
    lua_State* L = scope.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_requireRef);
    lua_pushlstring(L, name.data(), name.size());
    ProtectedCall(m_core, L, 1, 1);
    return ReadValue(L, -1);
}

LuaValue LuaState::GetGlobal(std::string_view name) {
    if (!IsOpen()) return {};
    CallScope scope(m_core);
    lua_State* L = scope.L;
    // The walk runs inside a protected call, so an error raised in LookupPath reaches the host as
    // a LuaException.
    lua_pushcfunction(L, LookupPath);
    lua_pushlstring(L, name.data(), name.size());
    ProtectedCall(m_core, L, 1, 1);
    return ReadValue(L, -1);
}

void LuaState::SetGlobal(std::string_view name, const LuaValue& value) {
    if (!IsOpen()) return;
    // "A.B.c" looks up the table "A.B" and sets "c" in it. Missing parents are not created: the
    // assignment is then silently skipped. The nested form is a raw set, while a plain name goes
    // through lua_setfield, which honours a metatable on the globals.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        LuaStackGuard guard(L());
        PushValue(L(), value);
        lua_setfield(L(), LUA_GLOBALSINDEX, std::string(name).c_str());
        return;
    }
    if (LuaPtr<LuaTable> parent = GetTable(name.substr(0, dot))) parent->RawSet(name.substr(dot + 1), value);
}

LuaPtr<LuaFunction> LuaState::GetFunction(std::string_view name, bool quiet) {
    LuaValue v = GetGlobal(name);
    // A value of another type counts as missing, just like nil. On a closed state nothing is
    // logged.
    if (LuaPtr<LuaFunction> f = v.AsFunction()) return f;
    if (!quiet && IsOpen()) Log::Info("Lua function " + std::string(name) + " not exists");
    return nullptr;
}

LuaPtr<LuaTable> LuaState::GetTable(std::string_view name) {
    return GetGlobal(name).AsTable();
}

std::vector<LuaValue> LuaState::CallFunction(std::string_view name, const std::vector<LuaValue>& args) {
    LuaPtr<LuaFunction> f = GetFunction(name);
    if (!f) return {};
    return f->CallValues(args);
}

void LuaState::LuaGetField(int index, const char* key) {
    lua_State* L = this->L();
    if (!L) return;
    // One value is pushed on every path while the state is open, so callers can pop without
    // checking.
    if (!lua_istable(L, index)) return lua_pushnil(L);
    // A relative index is made absolute before the key is pushed, which would shift it: with top
    // 3, index -1 becomes 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not move and are
    // kept.
    int t = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    lua_pushstring(L, key);
    lua_rawget(L, t);
}

void LuaState::LuaSetField(int index, const char* key) {
    lua_State* L = this->L();
    if (!L) return;
    if (lua_gettop(L) < 1) return;
    // The value is popped even when the target is not a table, so the stack effect is the same.
    if (!lua_istable(L, index)) return lua_pop(L, 1);
    // The index counts the value on top: with top 5, index -2 means slot 4. The key is then
    // slipped under the value, the order lua_rawset expects.
    int t = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, t);
}

void LuaState::LuaSetTop(int top) {
    // Growing from 4 to 10 first reserves 6 slots, and shrinking asks for 0. A negative top, or
    // one Lua cannot make room for, leaves the stack as it is.
    if (lua_State* L = this->L(); L && top >= 0 && lua_checkstack(L, std::max(0, top - lua_gettop(L))))
        lua_settop(L, top);
}

int LuaState::LuaGetTop() const {
    return L() ? lua_gettop(L()) : 0;
}

int LuaState::LuaGC(int what, int data) {
    return L() ? lua_gc(L(), what, data) : 0;
}

void LuaState::PushObjectAs(Object* obj, std::string_view className) {
    lua_State* L = this->L();
    if (!L) return;
    // Stays null when no published class has that name; otherwise it is borrowed from the core,
    // which owns the class.
    ClassInfo* cls = nullptr;
    for (const auto& c : m_core->classes)
        if (c->name == className) cls = c.get();
    PushEngineObjectAs(L, obj, cls);
}

void LuaState::Collect() {
    if (m_core) m_core->Collect();
}

size_t LuaState::HandleCount() const {
    return m_core ? m_core->handleCount : 0;
}

void LuaState::Dispose() {
    StateCore* c = m_core;
    if (!c) return;
    // Cleared before the rest, so a second Dispose, or a call made back into this object while
    // closing, finds it closed.
    m_core = nullptr;
    m_started = false;
    c->owner = nullptr;
    // From here on every handle and callback of this state is dead.
    if (g_liveGeneration == c->generation) g_liveGeneration = 0;
    c->closing = true;
    c->ForgetHandles();
    ++g_classStamp;
    // While depth is above zero the Lua state must outlive this call, since its frames are still
    // on the host's stack. Until it closes, Open refuses to make a new one.
    if (c->depth == 0)
        c->CloseNow();
    else
        Log::Warning("the Lua state was closed while a script runs: it closes when the script returns");
}

void LuaState::Function(LuaName name, lua_CFunction f) {
    lua_State* L = this->L();
    if (!L) return;
    // Declared before the push, so a duplicate name throws with nothing left on the stack.
    DeclareGlobal(name, ApiKind::Function);
    lua_pushcfunction(L, f);
    SetGlobalFromTop(name.text);
}

void LuaState::AddGlobalFunction(const LuaName& name, std::vector<FormBase*> forms) {
    lua_State* L = this->L();
    auto m = std::make_unique<MemberInfo>();
    // The forms are attached to the member, and point back to it, before the test for a closed
    // state. Moving the unique_ptr into owned later does not move the member itself, so those
    // pointers and the one given to PushMember stay valid while the core keeps it.
    for (FormBase* f : forms) m->forms.emplace_back(f)->owner = m.get();
    m->IndexForms();
    if (!L) return;
    DeclareGlobal(name, ApiKind::Function);
    m->fullName = std::string(name.text);
    PushMember(L, m.get());
    m_core->owned.push_back(std::move(m));
    SetGlobalFromTop(name.text);
}

void LuaState::DeclareGlobal(const LuaName& name, ApiKind kind) {
    if (!m_core) return;
    // Only names published through here are compared; globals set by scripts or SetGlobal are not
    // recorded. FailPublication must not return, because it closes the state whose list is being
    // walked.
    for (const ApiMember& g : m_core->globals)
        if (g.name == name.text)
            FailPublication(m_core, "Lua global " + g.name + " is published twice: as " +
                                        ApiKindArticle(g.kind) + " (" + g.Where() + ") and as " +
                                        ApiKindArticle(kind) + " (" + WhereText(name.where) + ")");
    m_core->globals.push_back(ApiMember{std::string(name.text), kind, false, name.where, {}});
}

void LuaState::SetGlobalFromTop(std::string_view name) {
    lua_State* L = this->L();
    if (!L) return;
    // Expects the value on top and pops it. The name is copied because a string_view need not end
    // in a zero byte.
    lua_setfield(L, LUA_GLOBALSINDEX, std::string(name).c_str());
}

}  // namespace gh
