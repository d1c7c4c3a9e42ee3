/*
 * Copies a state's publication records into a snapshot that can be searched by name, and renders
 * it as the Markdown text of the scripting docs. Of fills the snapshot; the block functions then
 * work on that copy alone and never go back to the state. Lists keep publication order within each
 * kind, so reordering publications changes the text.
 */
#include "bind/LuaApi.h"

#include <array>

#include "bind/LuaState.h"

namespace gh {

using detail::ApiKind;

// Linear search where the first match wins. The pointer refers into members, so it lasts only
// while that vector is unchanged.
const LuaApiMember* LuaApiClass::Find(std::string_view member) const {
    for (const LuaApiMember& m : members)
        if (m.name == member) return &m;
    return nullptr;
}

LuaApi LuaApi::Of(const LuaState& state) {
    LuaApi api;
    const detail::StateCore* core = state.Core();
    // A state without a core gives an empty API, not an error.
    if (!core) return api;
    for (const auto& c : core->classes) {
        if (c->isCallback || c->isArray) continue;
        LuaApiClass out;
        out.name = c->name;
        // The base is kept by name, so a root class gets an empty string and DocsBlock leaves out
        // its base line.
        out.base = c->base ? c->base->name : std::string();
        out.engineType = c->engineType;
        out.members = c->api;
        out.unreflected = c->unreflected;
        api.classes.push_back(std::move(out));
    }
    api.globals = core->globals;
    return api;
}

const LuaApiClass* LuaApi::FindClass(std::string_view name) const {
    for (const LuaApiClass& c : classes)
        if (c.name == name) return &c;
    return nullptr;
}

std::string LuaApi::KindName(LuaApiKind kind) {
    // Cuts the article off the phrase: three characters for "an " (enum, operator), two for "a ".
    // A new kind that takes "an" must be added to this test.
    return detail::ApiKindArticle(kind).substr(kind == ApiKind::Enum || kind == ApiKind::Operator ? 3 : 2);
}

const char* LuaApi::ListLabel(LuaApiKind kind) {
    return detail::ApiKindLabel(kind);
}

namespace {

// With the prefix "- values: " and the values A=0, B=1 this gives "- values: `A` 0, `B` 1" and a
// newline.
std::string EnumLine(const LuaApiMember& e, const char* prefix) {
    std::string line = prefix;
    for (size_t i = 0; i < e.values.size(); ++i)
        line += (i ? ", `" : "`") + e.values[i].first + "` " + std::to_string(e.values[i].second);
    return line + "\n";
}

}  // namespace

std::string LuaApi::DocsBlock(const LuaApiClass& c) {
    // Sets the order of the lists. A kind left out here gets no list; enums are written by the
    // loop further down because they also need their values.
    static constexpr std::array kOrder = {ApiKind::Constructor,
                                          ApiKind::Method,
                                          ApiKind::Property,
                                          ApiKind::ReadOnlyProperty,
                                          ApiKind::StaticFunction,
                                          ApiKind::StaticProperty,
                                          ApiKind::ReadOnlyStaticProperty,
                                          ApiKind::Constant,
                                          ApiKind::CallbackType,
                                          ApiKind::Operator};
    std::string out = "### class `" + c.name + "`\n";
    if (!c.base.empty()) out += "- base: `" + c.base + "`\n";
    for (ApiKind kind : kOrder) {
        std::string line;
        for (const LuaApiMember& m : c.members)
            if (m.kind == kind) line += (line.empty() ? "`" : ", `") + m.name + "`";
        // A kind without members leaves no line at all.
        if (!line.empty()) out += std::string("- ") + ListLabel(kind) + ": " + line + "\n";
    }
    for (const LuaApiMember& m : c.members)
        if (m.kind == ApiKind::Enum) out += EnumLine(m, ("- enum `" + m.name + "`: ").c_str());
    return out;
}

std::string LuaApi::DocsEnumBlock(const LuaApiMember& e) {
    return "### enum `" + e.name + "`\n" + EnumLine(e, "- values: ");
}

std::string LuaApi::DocsGlobalsBlock() const {
    std::string out = "### global functions\n";
    // Global enums are passed over here; DocsEnumBlock writes each as its own block.
    for (ApiKind kind : {ApiKind::Function, ApiKind::CallbackType}) {
        std::string line;
        for (const LuaApiMember& m : globals)
            if (m.kind == kind) line += (line.empty() ? "`" : ", `") + m.name + "`";
        if (!line.empty()) out += std::string("- ") + ListLabel(kind) + ": " + line + "\n";
    }
    return out;
}

}  // namespace gh
