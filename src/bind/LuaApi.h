#pragma once
// The API dump: what a state publishes, walked from the records its publication kept (LuaClass.h):
// every class with its base and its members and their kinds, the global enums with their values and
// the global functions. docs/scripting.md lists exactly this; a test compares the two.
#include <string>
#include <string_view>
#include <vector>

#include "bind/detail/Core.h"

namespace gh {

class LuaState;

using LuaApiKind = detail::ApiKind;
// A member: its name, kind, where it was published, whether it is a field of the class's declaration,
// and an enum's names and values.
using LuaApiMember = detail::ApiMember;

struct LuaApiClass {
    std::string name;
    std::string base;  // the published base class, or empty
    const TypeInfo* engineType = nullptr;
    std::vector<LuaApiMember> members;  // in publication order
    // Fields of the class's declaration that scripts cannot hold (LuaClass::Fields leaves them out).
    std::vector<std::string> unreflected;

    const LuaApiMember* Find(std::string_view member) const;
};

struct LuaApi {
    // In publication order. Callback types and host arrays are not listed as classes: a callback type
    // is a member of the class that publishes it.
    std::vector<LuaApiClass> classes;
    // Global functions, global callback constructors and global enums.
    std::vector<LuaApiMember> globals;

    static LuaApi Of(const LuaState& state);
    const LuaApiClass* FindClass(std::string_view name) const;

    // "method", "read-only property", ...: a kind in one word group, for messages.
    static std::string KindName(LuaApiKind kind);
    // How docs/scripting.md labels a member list of that kind ("methods", "read-only properties").
    static const char* ListLabel(LuaApiKind kind);
    // One entry as docs/scripting.md writes it: the heading line, then one list line per kind.
    static std::string DocsBlock(const LuaApiClass& c);
    // The global enum `e` ("### enum `Name`" and its values), or the global functions and callback
    // constructors ("### global functions").
    static std::string DocsEnumBlock(const LuaApiMember& e);
    std::string DocsGlobalsBlock() const;
};

}  // namespace gh
