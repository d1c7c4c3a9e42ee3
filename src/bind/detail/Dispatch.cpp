// Calls from Lua into published members, the metamethods of published classes, and the class builder.
//
// Every C function here keeps its C++ objects in an inner scope and raises the Lua error only after
// that scope has closed: PUC Lua raises errors with longjmp, which would skip their destructors.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bind/LuaClass.h"
#include "bind/LuaStackGuard.h"
#include "bind/LuaState.h"
#include "bind/detail/Core.h"
#include "bind/detail/Forms.h"
#include "engine/log/Log.h"

namespace gh::detail {

namespace {

const char kClassTag = 0;  // classTable[&kClassTag] = ClassInfo*

}  // namespace

// Pushes the message of a host exception: a script error keeps its text, others get the position.
void PushHostException(lua_State* L, const std::exception& e) {
    if (dynamic_cast<const LuaException*>(&e)) {
        lua_pushstring(L, e.what());
    } else {
        PushWhere(L);
        lua_pushstring(L, e.what());
        lua_concat(L, 2);
    }
}

void PushUnknownHostException(lua_State* L, const std::string& member) {
    PushWhere(L);
    lua_pushfstring(L, "%s raised an exception of a type of its own (no std::exception)", member.c_str());
    lua_concat(L, 2);
}

namespace {

// What a script passed, for the message of a call no form takes: "string, nil", the class of host
// values ("Transform", "Counter").
std::string ArgumentKinds(lua_State* L, int first, int n) {
    if (n <= 0) return "no arguments";
    std::string s;
    for (int i = first; i < first + n; ++i) {
        if (i > first) s += ", ";
        const Box* b = ToBox(L, i);
        s += b && b->cls ? b->cls->name.c_str() : lua_typename(L, lua_type(L, i));
    }
    return s;
}

// Pushes "invalid arguments to method: Class.Method (got string, nil; expected (string, number) or
// (number))". Its C++ objects are gone when it returns, before the caller raises the error.
void PushNoFitMessage(lua_State* L, const MemberInfo* m, int first, int n) {
    std::string text =
        "invalid arguments to method: " + m->fullName + " (got " + ArgumentKinds(L, first, n) + "; expected ";
    for (size_t i = 0; i < m->forms.size(); ++i) {
        if (i > 0) text += " or ";
        text += m->forms[i]->Signature();
    }
    text += ")";
    PushWhere(L);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

}  // namespace

int RaiseNoFit(lua_State* L, const MemberInfo* m, int first, int n) {
    // Methods of a destroyed engine object say so.
    Box* self = n > 0 ? ToBox(L, first) : nullptr;
    if (self && self->kind == BoxKind::Engine && !static_cast<EngineBox*>(self)->ref.Get())
        return RaiseError(L, "attempt to use a destroyed %s (calling %s)", self->cls->name.c_str(),
                          m->fullName.c_str());
    PushNoFitMessage(L, m, first, n);
    return lua_error(L);
}

void MemberInfo::IndexForms() {
    int largest = 0;
    for (const auto& f : forms) largest = std::max(largest, f->maxArgs == INT_MAX ? f->minArgs : f->maxArgs);
    byCount.assign(static_cast<size_t>(largest) + 2, {});
    for (int n = 0; n <= largest + 1; ++n)
        for (const auto& f : forms)
            if (n >= f->minArgs && n <= f->maxArgs) byCount[n].push_back(f.get());
}

namespace {

const char* KeyText(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) return lua_tostring(L, idx);
    return lua_typename(L, t);
}

int Dispatch(lua_State* L, int first) {
    auto* m = static_cast<const MemberInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L) - first + 1;
    if (n < 0) n = 0;
    int r = -1;
    bool failed = false;
    {
        failed = HostCallFailed(L, m->fullName, [&] {
            const std::vector<const FormBase*>& forms = m->FormsFor(n);
            // A plain function becomes a callback only where one form has this argument count.
            ConvOpts o{forms.size() == 1, m->bytes};
            if (forms.size() == 1) {
                r = forms[0]->Invoke(L, first, n, o);
            } else {
                for (const FormBase* f : forms)
                    if (f->Fits(L, first, n, o)) {
                        r = f->Invoke(L, first, n, o);
                        break;
                    }
            }
        });
    }
    if (failed) return lua_error(L);
    if (r < 0) return RaiseNoFit(L, m, first, n);
    return r;
}

int CallGetter(lua_State* L, const PropertyBase* p, int self) {
    int r = 0;
    bool failed = false;
    {
        failed = HostCallFailed(L, p->fullName, [&] { r = p->Get(L, self); });
    }
    if (failed) return lua_error(L);
    if (r < 0) return RaiseError(L, "invalid object for %s", p->fullName.c_str());
    return r;
}

int CallSetter(lua_State* L, const PropertyBase* p, int self, int value) {
    int r = 0;
    bool failed = false;
    {
        failed = HostCallFailed(L, p->fullName, [&] { r = p->Set(L, self, value); });
    }
    if (failed) return lua_error(L);
    if (r == -1) return RaiseError(L, "invalid object for %s", p->fullName.c_str());
    if (r < 0) return RaiseError(L, "invalid value for %s", p->fullName.c_str());
    return 0;
}

bool IsDeadEngine(const Box* b) {
    return b && b->kind == BoxKind::Engine && !static_cast<const EngineBox*>(b)->ref.Get();
}

// obj.key when the key is neither a method nor a property: upvalue ClassInfo*. The lookups
// themselves are a Lua function (IndexFactory below), which LuaJIT compiles into the caller's trace;
// a property's read is a C function of its own.
int InstanceIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (IsDeadEngine(ToBox(L, 1)))
        return RaiseError(L, "attempt to use a destroyed %s (accessing '%s')", cls->name.c_str(),
                          KeyText(L, 2));
    return RaiseError(L, "field or property '%s' does not exist in %s", KeyText(L, 2), cls->name.c_str());
}

// Makes the __index function of a class from its members and property tables and the slow path
// above. Inherited members and properties are copied into a class's own tables at publication, so
// one lookup each finds them.
const char kIndexFactory[] = R"(
local members, getters, slow = ...
return function(o, k)
    local m = members[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g ~= nil then return g(o, k) end
    return slow(o, k)
end)";

// The same for __newindex.
const char kNewIndexFactory[] = R"(
local setters, slow = ...
return function(o, k, v)
    local s = setters[k]
    if s ~= nil then return s(o, k, v) end
    return slow(o, k, v)
end)";

// obj.key = value when the key is no writable property: upvalues ClassInfo*, getters.
int InstanceNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (IsDeadEngine(ToBox(L, 1)))
        return RaiseError(L, "attempt to use a destroyed %s (setting '%s')", cls->name.c_str(),
                          KeyText(L, 2));
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return RaiseError(L, "%s.%s is read-only", cls->name.c_str(), KeyText(L, 2));
    return RaiseError(L, "field or property '%s' does not exist in %s", KeyText(L, 2), cls->name.c_str());
}

// Class.key: upvalues ClassInfo*, static getters, members. Then the base class tables.
int ClassIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (lua_islightuserdata(L, -1)) {
        auto* p = static_cast<const PropertyBase*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return CallGetter(L, p, 0);
    }
    lua_pop(L, 1);
    // Methods called with an explicit object: Class.Method(obj, ...).
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(3));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    return ClassIndexMiss(L, cls);
}

// Class.key = value: upvalues ClassInfo*, static setters, static getters. Other keys are stored in the
// class table itself, so scripts may add their own helpers to it.
int ClassNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (lua_islightuserdata(L, -1)) {
        auto* p = static_cast<const PropertyBase*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return CallSetter(L, p, 0, 3);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(3));
    if (!lua_isnil(L, -1)) return RaiseError(L, "%s.%s is read-only", cls->name.c_str(), KeyText(L, 2));
    lua_pop(L, 1);
    lua_rawset(L, 1);
    return 0;
}

int BoxGc(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (b && b->destroy) {
        auto destroy = b->destroy;
        b->destroy = nullptr;
        b->magic = 0;  // a second call (a script calling __gc itself) finds nothing
        destroy(b);
    }
    return 0;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b || !b->cls || !b->destroy) {
        lua_pushstring(L, "userdata");
        return 1;
    }
    if (b->kind == BoxKind::Engine) {
        Object* o = static_cast<EngineBox*>(b)->ref.Get();
        if (!o)
            lua_pushstring(L, "null");
        else
            lua_pushfstring(L, "%s (%s)", o->GetName().c_str(), o->GetTypeName());
        return 1;
    }
    if (b->cls->toString) {
        bool failed = false;
        {
            failed = HostCallFailed(L, b->cls->name, [&] {
                std::string s = b->cls->toString(b->ptr);
                lua_pushlstring(L, s.data(), s.size());
            });
        }
        if (failed) return lua_error(L);
        return 1;
    }
    lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr);
    return 1;
}

int NewRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// setmetatable(registry[mine], {__index = registry[base]})
void Chain(lua_State* L, int mine, int base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, mine);
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, base);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void SetClosure(lua_State* L, int tableIdx, const char* field, lua_CFunction fn, const ClassInfo* cls,
                int up2, int up3) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_rawgeti(L, LUA_REGISTRYINDEX, up2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, up3);
    lua_pushcclosure(L, fn, 3);
    lua_setfield(L, tableIdx < 0 ? tableIdx - 1 : tableIdx, field);
}

}  // namespace

int RaisePropertyFailure(lua_State* L, const PropertyBase* p, int r, bool set) {
    const Box* b = ToBox(L, 1);
    if (IsDeadEngine(b))
        return RaiseError(L, "attempt to use a destroyed %s (%s '%s')", b->cls->name.c_str(),
                          set ? "setting" : "accessing", KeyText(L, 2));
    if (r == -1) return RaiseError(L, "invalid object for %s", p->fullName.c_str());
    return RaiseError(L, "invalid value for %s", p->fullName.c_str());
}

int DispatchMember(lua_State* L) {
    return Dispatch(L, 1);
}
int DispatchCall(lua_State* L) {
    return Dispatch(L, 2);
}

int EngineObjectEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool eq = a && b && a->kind == BoxKind::Engine && b->kind == BoxKind::Engine &&
              static_cast<EngineBox*>(a)->ref.Get() == static_cast<EngineBox*>(b)->ref.Get();
    lua_pushboolean(L, eq);
    return 1;
}

int BoxFinalizer(lua_State* L) {
    return BoxGc(L);
}

ClassInfo* PublishArrayClass(lua_State* L, const void* key, std::string name, lua_CFunction index,
                             lua_CFunction newindex, lua_CFunction len,
                             std::shared_ptr<void> (*copyOut)(const void*),
                             void (*pushCopy)(lua_State*, const void*)) {
    StateCore* c = g_core;
    if (!c) return nullptr;
    auto info = std::make_unique<ClassInfo>();
    ClassInfo* cls = info.get();
    cls->name = std::move(name);
    cls->key = key;
    cls->isArray = true;
    cls->copyOut = copyOut;
    cls->pushCopy = pushCopy;
    lua_newtable(L);
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, newindex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, len);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushstring(L, cls->name.c_str());
    lua_setfield(L, -2, "__metatable");
    cls->metatable = luaL_ref(L, LUA_REGISTRYINDEX);
    c->byKey[key] = cls;
    c->classes.push_back(std::move(info));
    ++g_classStamp;
    return cls;
}

}  // namespace gh::detail

namespace gh {

void ThrowInvalidArguments(std::string_view member) {
    throw std::invalid_argument("invalid arguments to method: " + std::string(member));
}

}  // namespace gh

namespace gh::detail {

// ---- the publication checks

std::string WhereText(const detail::SourcePlace& where) {
    std::string_view file = where.file;
    // The path from the project's root: the last of these folders in it.
    size_t at = std::string_view::npos;
    for (std::string_view folder : {"/src/", "/tests/", "/bench/", "/app/", "/tools/"}) {
        size_t p = file.rfind(folder);
        if (p != std::string_view::npos && (at == std::string_view::npos || p > at)) at = p;
    }
    if (at != std::string_view::npos) file.remove_prefix(at + 1);
    return std::string(file) + ":" + std::to_string(where.line);
}

// The words of each kind, in the order of ApiKind: the message form and the docs' list label.
constexpr struct {
    const char* article;
    const char* label;
} kApiKindWords[] = {
    {"a method", "methods"},
    {"a static function", "static functions"},
    {"a constructor", "constructor"},
    {"a property", "properties"},
    {"a read-only property", "read-only properties"},
    {"a static property", "static properties"},
    {"a read-only static property", "read-only static properties"},
    {"a constant", "constants"},
    {"an enum", "enum"},
    {"a callback type", "callback types"},
    {"an operator", "operators"},
    {"a function", "functions"},
};
static_assert(std::size(kApiKindWords) == static_cast<size_t>(ApiKind::Function) + 1);

std::string ApiKindArticle(ApiKind kind) {
    return kApiKindWords[static_cast<size_t>(kind)].article;
}

const char* ApiKindLabel(ApiKind kind) {
    return kApiKindWords[static_cast<size_t>(kind)].label;
}

void FailPublication(StateCore* core, const std::string& message) {
    // What is published so far is not a state to run scripts in.
    if (core && core->owner)
        core->owner->Dispose();
    else if (core && !core->closing && core->depth == 0)
        core->CloseNow();
    throw LuaPublishError(message);
}

std::vector<std::pair<std::string, int64_t>> EnumValues(const EnumDescription& e) {
    std::vector<std::pair<std::string, int64_t>> out;
    out.reserve(e.values.size());
    for (const auto& [name, value] : e.values) out.emplace_back(name, value);
    return out;
}

void PushEnumTable(lua_State* L, const EnumDescription& e) {
    lua_createtable(L, 0, static_cast<int>(e.values.size()));
    for (const auto& [name, value] : e.values) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        lua_setfield(L, -2, name);
    }
}

namespace {

// Which lookup a member takes part in: instance members (methods and properties, one lookup through
// the base classes), the class table (statics, constants, enums, callback types, New), metamethods.
enum class Scope { Instance, Class, Meta };
Scope ScopeOf(ApiKind k) {
    switch (k) {
        case ApiKind::Method:
        case ApiKind::Property:
        case ApiKind::ReadOnlyProperty:
            return Scope::Instance;
        case ApiKind::Operator:
            return Scope::Meta;
        default:
            return Scope::Class;
    }
}
bool IsProperty(ApiKind k) {
    return k == ApiKind::Property || k == ApiKind::ReadOnlyProperty;
}

// A method and a property of one name in a class and its base: the lookup finds the method first
// (the members table is searched through the bases before the properties are), so one hides the
// other.
[[noreturn]] void FailClash(StateCore* core, const ClassInfo* derived, const ApiMember& mine,
                            const ClassInfo* base, const ApiMember& theirs) {
    FailPublication(core, "Lua class " + derived->name + ": its " + ApiKindArticle(mine.kind).substr(2) +
                              " " + mine.name + " (" + mine.Where() + ") clashes with the " +
                              ApiKindArticle(theirs.kind).substr(2) + " " + base->name + "." + theirs.name +
                              " of its base (" + theirs.Where() + ")");
}

}  // namespace

namespace {

// The tables of a class that hold its instance members and those of its bases.
constexpr int ClassInfo::*kInstanceTables[] = {&ClassInfo::members, &ClassInfo::getters, &ClassInfo::setters};

// Copies into cls's `table` what its base's has and it has not (its own members stay).
void CopyInherited(lua_State* L, const ClassInfo* cls, int ClassInfo::*table) {
    if (!cls->base) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->*table);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->base->*table);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pushvalue(L, -2);
        lua_rawget(L, -5);
        bool mine = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (mine) {
            lua_pop(L, 1);
        } else {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -5);
        }
    }
    lua_pop(L, 2);
}

// Whether a class from `from` up to (not including) `upTo` publishes an instance member `name`.
bool OwnedBetween(const ClassInfo* from, const ClassInfo* upTo, std::string_view name) {
    for (const ClassInfo* c = from; c && c != upTo; c = c->base)
        for (const ApiMember& m : c->api)
            if (m.name == name && ScopeOf(m.kind) == Scope::Instance) return true;
    return false;
}

// cls's `table`[name] = the value on top of the stack (popped), and the same in the classes derived
// from it that do not have a member of that name of their own or of a nearer base.
void SetInstanceEntry(lua_State* L, StateCore* core, const ClassInfo* cls, int ClassInfo::*table,
                      std::string_view name) {
    if (cls->hasDerived) {
        for (const auto& c : core->classes) {
            if (c.get() == cls || !c->IsA(cls) || OwnedBetween(c.get(), cls, name)) continue;
            lua_rawgeti(L, LUA_REGISTRYINDEX, c.get()->*table);
            lua_pushlstring(L, name.data(), name.size());
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->*table);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

}  // namespace

// Checks member `m` of `cls` against the instance members of `base` and its bases.
static void CheckInheritedClash(StateCore* core, const ClassInfo* cls, const ClassInfo* base,
                                const ApiMember& m) {
    if (ScopeOf(m.kind) != Scope::Instance) return;
    for (const ClassInfo* b = base; b; b = b->base)
        for (const ApiMember& other : b->api)
            if (other.SameName(m) && ScopeOf(other.kind) == Scope::Instance &&
                IsProperty(other.kind) != IsProperty(m.kind))
                FailClash(core, cls, m, b, other);
}

void ClassBuilderBase::Declare(const LuaName& name, ApiKind kind, bool reflected,
                               std::vector<std::pair<std::string, int64_t>> values) {
    ApiMember m{std::string(name.text),
                kind,
                reflected,
                name.where,
                std::move(values),
                std::hash<std::string_view>{}(name.text)};
    for (const ApiMember& other : m_cls->api)
        if (other.SameName(m) && ScopeOf(other.kind) == ScopeOf(kind))
            FailPublication(m_core, "Lua class " + m_cls->name + ": " + m.name + " is published twice: as " +
                                        ApiKindArticle(other.kind) + " (" + other.Where() + ") and as " +
                                        ApiKindArticle(kind) + " (" + m.Where() + ")");
    if (ScopeOf(kind) == Scope::Instance) {
        CheckInheritedClash(m_core, m_cls, m_cls->base, m);
        // Classes derived from this one, published before this member.
        for (const auto& c : m_core->classes) {
            if (!m_cls->hasDerived) break;
            if (c.get() == m_cls || !c->IsA(m_cls)) continue;
            for (const ApiMember& other : c->api)
                if (other.SameName(m) && ScopeOf(other.kind) == Scope::Instance &&
                    IsProperty(other.kind) != IsProperty(kind))
                    FailClash(m_core, c.get(), other, m_cls, m);
        }
    }
    m_cls->api.push_back(std::move(m));
}

// ---- the class builder

ClassBuilderBase::ClassBuilderBase(LuaState& state, const LuaName& name, const void* key,
                                   const TypeInfo* engineType)
    : m_state(&state), m_where(name.where), m_L(state.L()), m_core(state.Core()), m_cls(nullptr) {
    if (!m_L || !m_core) return;
    LuaStackGuard guard(m_L);
    if (ClassInfo* existing = m_core->FindClass(key)) {
        m_cls = existing;  // published again: members are added to the class
        return;
    }
    auto info = std::make_unique<ClassInfo>();
    m_cls = info.get();
    m_cls->name = std::string(name.text);
    m_cls->api.reserve(16);
    m_cls->key = key;
    m_cls->engineType = engineType;
    lua_State* L = m_L;
    m_cls->members = NewRef(L);
    m_cls->getters = NewRef(L);
    m_cls->setters = NewRef(L);
    m_cls->staticGetters = NewRef(L);
    m_cls->staticSetters = NewRef(L);

    lua_newtable(L);  // the metatable of instances
    if (m_core->indexFactoryRef == LUA_NOREF) {
        if (luaL_loadbuffer(L, kIndexFactory, sizeof kIndexFactory - 1, "=index") != 0) lua_error(L);
        m_core->indexFactoryRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (m_core->newIndexFactoryRef == LUA_NOREF) {
        if (luaL_loadbuffer(L, kNewIndexFactory, sizeof kNewIndexFactory - 1, "=newindex") != 0) lua_error(L);
        m_core->newIndexFactoryRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->indexFactoryRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_cls->members);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_cls->getters);
    lua_pushlightuserdata(L, m_cls);
    lua_pushcclosure(L, InstanceIndex, 1);
    lua_call(L, 3, 1);
    lua_setfield(L, -2, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->newIndexFactoryRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_cls->setters);
    lua_pushlightuserdata(L, m_cls);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_cls->getters);
    lua_pushcclosure(L, InstanceNewIndex, 2);
    lua_call(L, 2, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushstring(L, m_cls->name.c_str());
    lua_setfield(L, -2, "__metatable");
    if (engineType) {
        // One shared function object: Lua 5.1 calls __eq only when both operands have the same one.
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->eqRef);
        lua_setfield(L, -2, "__eq");
    }
    m_cls->metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);  // the class table
    lua_pushlightuserdata(L, const_cast<char*>(&kClassTag));
    lua_pushlightuserdata(L, m_cls);
    lua_rawset(L, -3);
    lua_newtable(L);
    SetClosure(L, -1, "__index", ClassIndex, m_cls, m_cls->staticGetters, m_cls->members);
    SetClosure(L, -1, "__newindex", ClassNewIndex, m_cls, m_cls->staticSetters, m_cls->staticGetters);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    m_cls->classTable = luaL_ref(L, LUA_REGISTRYINDEX);
    if (m_cls->name.find('.') == std::string::npos)
        lua_setglobal(L, m_cls->name.c_str());
    else
        lua_pop(L, 1);

    m_core->byKey[key] = m_cls;
    if (engineType) m_core->byEngine[engineType] = m_cls;
    m_core->engineCache.clear();
    m_core->classes.push_back(std::move(info));
    ++g_classStamp;

    if (engineType) {
        // Engine classes derive from the nearest published class of their engine base.
        for (const TypeInfo* t = engineType->base; t; t = t->base) {
            auto it = m_core->byEngine.find(t);
            if (it != m_core->byEngine.end()) {
                SetBase(it->second, nullptr);
                break;
            }
        }
    }
}

void ClassBuilderBase::SetBase(ClassInfo* base, void* (*upcast)(void*)) {
    if (!m_cls) return;
    if (!base) {
        Log::Error("Lua class " + m_cls->name + ": its base class is not published");
        return;
    }
    if (m_cls->base == base) return;
    for (const ApiMember& m : m_cls->api) CheckInheritedClash(m_core, m_cls, base, m);
    LuaStackGuard guard(m_L);
    m_cls->base = base;
    m_cls->upcast = upcast;
    for (ClassInfo* b = base; b; b = b->base) b->hasDerived = true;
    // Instance members are copied (one lookup finds them); the class tables' statics are chained.
    for (const auto& c : m_core->classes)
        if (c->IsA(m_cls))
            for (int ClassInfo::*table : kInstanceTables) CopyInherited(m_L, c.get(), table);
    Chain(m_L, m_cls->staticGetters, base->staticGetters);
    Chain(m_L, m_cls->staticSetters, base->staticSetters);
    m_core->engineCache.clear();
}

namespace {

// Deletes the forms of a member whose publication is refused (its checks throw before the member
// takes them); Keep() hands them on.
class FormsGuard {
public:
    explicit FormsGuard(std::vector<FormBase*>& forms) : m_forms(&forms) {}
    ~FormsGuard() {
        if (m_forms)
            for (FormBase* f : *m_forms) delete f;
    }
    FormsGuard(const FormsGuard&) = delete;
    FormsGuard& operator=(const FormsGuard&) = delete;
    void Keep() { m_forms = nullptr; }

private:
    std::vector<FormBase*>* m_forms;
};

}  // namespace

static MemberInfo* NewMember(StateCore* core, const ClassInfo* cls, std::string_view name,
                             std::vector<FormBase*>& forms) {
    auto m = std::make_unique<MemberInfo>();
    m->fullName = cls->name + "." + std::string(name);
    for (FormBase* f : forms) m->forms.emplace_back(f);
    forms.clear();
    MemberInfo* raw = m.get();
    for (auto& f : raw->forms) f->owner = raw;
    raw->IndexForms();
    core->owned.push_back(std::move(m));
    return raw;
}

// ---- slot functions
//
// A C function with the form as upvalue pays for the upvalue lookup on every call. A slot function
// has none: slot K's function calls the form stored in slot K. Slots are taken as one-form members
// are pushed and given back when their form goes with its state; when all are taken, members get
// the upvalue form of the same call.

namespace {

struct Slot {
    FormCall call;
    const FormBase* form;
};

// A slot whose form has gone: no Lua state can still hold its function, but fail loudly if one does.
int FreedSlot(lua_State* L, const FormBase*) {
    return RaiseError(L, "call of a member of a closed Lua state");
}

// Plain arrays: a state closed during static destruction still finds them intact.
Slot g_slots[kSlotFunctions];
int g_freeSlots[kSlotFunctions];  // given back, reused first
int g_freeCount = 0;
int g_slotsUsed = 0;  // slots below this were taken at least once

template <int K>
int SlotFunction(lua_State* L) {
    const Slot& s = g_slots[K];
    return s.call(L, s.form);
}

template <int... K>
constexpr std::array<lua_CFunction, sizeof...(K)> SlotFunctions(std::integer_sequence<int, K...>) {
    return {&SlotFunction<K>...};
}
constexpr std::array<lua_CFunction, kSlotFunctions> kSlotFunctionTable =
    SlotFunctions(std::make_integer_sequence<int, kSlotFunctions>{});

// The slot function of form `f` (taking a slot), or null when none is free.
lua_CFunction SlotFunctionOf(FormBase* f) {
    if (f->slot < 0) {
        int k;
        if (g_freeCount > 0) {
            k = g_freeSlots[--g_freeCount];
        } else if (g_slotsUsed < kSlotFunctions) {
            k = g_slotsUsed++;
        } else {
            return nullptr;
        }
        g_slots[k] = Slot{f->DirectCall(), f};
        f->slot = k;
    }
    return kSlotFunctionTable[f->slot];
}

}  // namespace

FormBase::~FormBase() {
    if (slot < 0) return;
    g_slots[slot] = Slot{&FreedSlot, nullptr};
    g_freeSlots[g_freeCount++] = slot;
}

void PushMember(lua_State* L, const MemberInfo* m) {
    if (m->forms.size() == 1) {
        FormBase* f = m->forms[0].get();
        // A stateless form's own function needs no slot: it reads its form on errors only.
        if (f->stateless) {
            lua_pushlightuserdata(L, f);
            lua_pushcclosure(L, f->Direct(), 1);
        } else if (lua_CFunction fn = SlotFunctionOf(f)) {
            lua_pushcfunction(L, fn);
        } else {
            lua_pushlightuserdata(L, f);
            lua_pushcclosure(L, f->Direct(), 1);
        }
    } else {
        lua_pushlightuserdata(L, const_cast<MemberInfo*>(m));
        lua_pushcclosure(L, DispatchMember, 1);
    }
}

void ClassBuilderBase::AddMember(const LuaName& name, std::vector<FormBase*> forms, bool isStatic) {
    {
        FormsGuard guard(forms);
        if (!m_cls) return;
        Declare(name, isStatic ? ApiKind::StaticFunction : ApiKind::Method);
        guard.Keep();
    }
    LuaStackGuard guard(m_L);
    MemberInfo* m = NewMember(m_core, m_cls, name.text, forms);
    PushMember(m_L, m);
    SetEntry(name.text, isStatic);
    m_lastMember = m;
    m_lastName = name.text;
    m_lastStatic = isStatic;
    m_lastProperty = nullptr;
}

void ClassBuilderBase::SetEntry(std::string_view name, bool isStatic) {
    if (!isStatic) return SetInstanceEntry(m_L, m_core, m_cls, &ClassInfo::members, name);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_cls->classTable);
    lua_pushlstring(m_L, name.data(), name.size());
    lua_pushvalue(m_L, -3);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 2);
}

void ClassBuilderBase::AddRaw(const LuaName& name, lua_CFunction f, bool isStatic) {
    if (!m_cls) return;
    Declare(name, isStatic ? ApiKind::StaticFunction : ApiKind::Method);
    LuaStackGuard guard(m_L);
    lua_pushcfunction(m_L, f);
    SetEntry(name.text, isStatic);
    m_lastMember = nullptr;
    m_lastProperty = nullptr;
}

void ClassBuilderBase::AddProperty(const LuaName& name, PropertyBase* p, bool isStatic, bool reflected) {
    std::unique_ptr<PropertyBase> owned(p);
    if (!m_cls) return;
    ApiKind kind = isStatic ? (p->writable ? ApiKind::StaticProperty : ApiKind::ReadOnlyStaticProperty)
                            : (p->writable ? ApiKind::Property : ApiKind::ReadOnlyProperty);
    Declare(name, kind, reflected);
    LuaStackGuard guard(m_L);
    p->fullName = m_cls->name + "." + std::string(name.text);
    m_core->owned.push_back(std::move(owned));
    if (isStatic) {
        auto set = [&](int table) {
            lua_rawgeti(m_L, LUA_REGISTRYINDEX, table);
            lua_pushlstring(m_L, name.text.data(), name.text.size());
            lua_pushlightuserdata(m_L, p);
            lua_rawset(m_L, -3);
            lua_pop(m_L, 1);
        };
        set(m_cls->staticGetters);
        if (p->writable) set(m_cls->staticSetters);
    } else {
        // Instance properties: their own C functions, called by the class's __index and __newindex.
        lua_pushlightuserdata(m_L, p);
        lua_pushcclosure(m_L, p->GetFunction(), 1);
        SetInstanceEntry(m_L, m_core, m_cls, &ClassInfo::getters, name.text);
        if (p->writable) {
            lua_pushlightuserdata(m_L, p);
            lua_pushcclosure(m_L, p->SetFunction(), 1);
            SetInstanceEntry(m_L, m_core, m_cls, &ClassInfo::setters, name.text);
        }
    }
    m_lastMember = nullptr;
    m_lastProperty = p;
}

void ClassBuilderBase::AddMeta(const LuaName& name, std::vector<FormBase*> forms) {
    std::string_view event = name.text;
    {
        FormsGuard owned(forms);
        if (!m_cls || event == "__index" || event == "__newindex" || event == "__gc" ||
            event == "__metatable") {
            if (m_cls)
                Log::Error("Lua class " + m_cls->name + ": " + std::string(event) +
                           " belongs to the binding layer");
            return;
        }
        Declare(name, ApiKind::Operator);
        owned.Keep();
    }
    LuaStackGuard guard(m_L);
    MemberInfo* m = NewMember(m_core, m_cls, event, forms);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_cls->metatable);
    lua_pushlstring(m_L, event.data(), event.size());
    PushMember(m_L, m);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
    m_lastMember = m;
    m_lastProperty = nullptr;
}

void ClassBuilderBase::AddConstructor(std::vector<FormBase*> forms) {
    {
        FormsGuard guard(forms);
        if (!m_cls) return;
        Declare(LuaName("New", m_where), ApiKind::Constructor);
        guard.Keep();
    }
    LuaStackGuard guard(m_L);
    MemberInfo* m = NewMember(m_core, m_cls, "New", forms);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_cls->classTable);
    PushMember(m_L, m);
    lua_setfield(m_L, -2, "New");
    lua_getmetatable(m_L, -1);
    lua_pushlightuserdata(m_L, m);
    lua_pushcclosure(m_L, DispatchCall, 1);
    lua_setfield(m_L, -2, "__call");
    lua_pop(m_L, 2);
    m_lastMember = m;
    m_lastProperty = nullptr;
}

void ClassBuilderBase::SetStaticValue(std::string_view name) {
    if (!m_L) return;
    if (!m_cls) {
        lua_pop(m_L, 1);
        return;
    }
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_cls->classTable);
    lua_pushlstring(m_L, name.data(), name.size());
    lua_pushvalue(m_L, -3);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 2);
}

void ClassBuilderBase::DeclareStaticValue(const LuaName& name, ApiKind kind,
                                          std::vector<std::pair<std::string, int64_t>> values) {
    if (m_cls) Declare(name, kind, false, std::move(values));
}

void ClassBuilderBase::AddEnum(const LuaName& name, const EnumDescription& e) {
    if (!m_cls) return;
    DeclareStaticValue(name, ApiKind::Enum, EnumValues(e));
    PushEnumTable(m_L, e);
    SetStaticValue(name.text);
}

void ClassBuilderBase::AddUnreflected(std::string_view name) {
    if (m_cls) m_cls->unreflected.emplace_back(name);
}

void ClassBuilderBase::MarkLastBytes() {
    if (m_lastMember) {
        m_lastMember->bytes = true;
        for (auto& f : m_lastMember->forms) f->bytes = true;
        // A stateless form's function is chosen by the flag: published again with it.
        if (m_lastMember->forms.size() == 1 && m_lastMember->forms[0]->stateless) {
            LuaStackGuard guard(m_L);
            PushMember(m_L, m_lastMember);
            SetEntry(m_lastName, m_lastStatic);
        }
    }
    if (m_lastProperty) m_lastProperty->bytes = true;
}

void ClassBuilderBase::SetToString(std::string (*fn)(const void*)) {
    if (m_cls) m_cls->toString = fn;
}

// ---- class arguments

static const ClassInfo* ClassArgOf(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TTABLE) {
        lua_pushlightuserdata(L, const_cast<char*>(&kClassTag));
        lua_rawget(L, idx < 0 ? idx - 1 : idx);
        auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return cls;
    }
    if (t == LUA_TSTRING && g_core) {
        const char* name = lua_tostring(L, idx);
        for (const auto& c : g_core->classes)
            if (c->name == name) return c.get();
    }
    return nullptr;
}

bool Stack<LuaClassArg>::Fits(lua_State* L, int idx, const ConvOpts&) {
    return ClassArgOf(L, idx) != nullptr;
}
LuaClassArg Stack<LuaClassArg>::Get(lua_State* L, int idx, const ConvOpts&) {
    return LuaClassArg{ClassArgOf(L, idx)};
}

}  // namespace gh::detail

namespace gh {

LuaEnum::LuaEnum(LuaState& state, LuaName name) : m_L(state.L()), m_table(LUA_NOREF), m_name(name.text) {
    if (!m_L) return;
    detail::StateCore* core = state.Core();
    bool known = std::any_of(core->globals.begin(), core->globals.end(), [&](const detail::ApiMember& g) {
        return g.name == m_name && g.kind == detail::ApiKind::Enum;
    });
    // Opened again: values are added to the same table.
    if (!known) state.DeclareGlobal(name, detail::ApiKind::Enum);
    LuaStackGuard guard(m_L);
    lua_getglobal(m_L, m_name.c_str());
    if (!lua_istable(m_L, -1)) {
        lua_pop(m_L, 1);
        lua_newtable(m_L);
        lua_pushvalue(m_L, -1);
        lua_setglobal(m_L, m_name.c_str());
    }
    m_table = luaL_ref(m_L, LUA_REGISTRYINDEX);
    m_generation = state.Generation();
}

LuaEnum::~LuaEnum() {
    if (m_L && m_generation == LuaState::CurrentGeneration()) luaL_unref(m_L, LUA_REGISTRYINDEX, m_table);
}

LuaEnum& LuaEnum::Value(LuaName name, int64_t value) {
    if (!m_L || m_generation != LuaState::CurrentGeneration()) return *this;
    detail::StateCore* core = detail::g_core;
    for (detail::ApiMember& g : core->globals) {
        if (g.name != m_name || g.kind != detail::ApiKind::Enum) continue;
        for (const auto& v : g.values)
            if (v.first == name.text)
                detail::FailPublication(core, "Lua enum " + m_name + ": the value " + v.first +
                                                  " is published twice (" + detail::WhereText(name.where) +
                                                  ")");
        g.values.emplace_back(std::string(name.text), value);
    }
    LuaStackGuard guard(m_L);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_table);
    lua_pushlstring(m_L, name.text.data(), name.text.size());
    lua_pushnumber(m_L, static_cast<lua_Number>(value));
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
    return *this;
}

}  // namespace gh
