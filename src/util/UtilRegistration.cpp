#include "util/UtilRegistration.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "engine/io/MemoryStream.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "util/GameUtils.h"
#include "util/LuaExtensions.h"

namespace gh {

namespace {

using Table = LuaClass<GameUtils>;
// A text argument; nil is a null text, which the members refuse.
using ScriptText = std::optional<std::string>;
// An array of UTF-16 characters (a host char-array object or a sequence of numbers); nil is a null array.
using ScriptChars = std::optional<std::vector<char16_t>>;

// The text of a member's argument; a nil text fails as a null one does on the host.
const std::string& Text(const ScriptText& t, const char* member) {
    if (!t) throw std::invalid_argument(std::string("GameUtils.") + member + ": the text is nil");
    return *t;
}
const std::vector<char16_t>* Chars(const ScriptChars& c) {
    return c ? &*c : nullptr;
}

void PublishTextMembers(Table& t) {
    t.Static("SwitchScoreString",
             [](const ScriptText& s) { return GameUtils::SwitchScoreString(Text(s, "SwitchScoreString")); })
        .Static("ToMoneyString", [](int64_t score) { return GameUtils::ToMoneyString(score); })
        .Static(
            "ExceptMoneyString",
            [](const ScriptText& s) { return GameUtils::ExceptMoneyString(Text(s, "ExceptMoneyString")); })
        // The text passed by reference comes back as a second result.
        .Static("RemoveComma",
                [](const ScriptText& s, LuaOut<std::string>& updated) {
                    std::string text = Text(s, "RemoveComma");
                    std::string result = GameUtils::RemoveComma(text);
                    updated = text;
                    return result;
                })
        .Static("SubString", [](const ScriptText& s,
                                int32_t lenth) { return GameUtils::SubString(Text(s, "SubString"), lenth); })
        .Static("GetStringLength",
                [](const ScriptText& s) { return GameUtils::GetStringLength(Text(s, "GetStringLength")); })
        .Static(
            "IsHasChineseWords",
            [](const ScriptText& s) { return GameUtils::IsHasChineseWords(Text(s, "IsHasChineseWords")); })
        .Static("IPToUInt32",
                [](const ScriptText& s) { return GameUtils::IPToUInt32(Text(s, "IPToUInt32")); })
        .Static("Char2String", [](const ScriptChars& c) { return GameUtils::Char2String(Chars(c)); })
        // No character before the first NUL gives nil, not the empty text.
        .Static("CharToString", [](const ScriptChars& c) { return GameUtils::CharToString(Chars(c)); })
        .Static("GetCharEnd", [](const ScriptChars& c) { return GameUtils::GetCharEnd(Chars(c)); });
}

void PublishIdMembers(Table& t) {
    t.Static("CheckIDCard",
             [](const ScriptText& s) { return GameUtils::CheckIDCard(Text(s, "CheckIDCard")); });
}

// Files and folders: paths are plain texts (nil reads as ""). Loads give nil when nothing is there.
void PublishFileMembers(Table& t) {
    t.Static("SaveFileText", &GameUtils::SaveFileText)
        .Static("SaveFileBytes",
                [](const std::string& path, const LuaByteArray& bytes) {
                    GameUtils::SaveFileBytes(path, bytes.bytes.get());
                })
        .Static("FileExists", [](const std::string& path) { return GameUtils::FileExists(path); })
        .Static("FileDelete", [](const std::string& path) { GameUtils::FileDelete(path); })
        .Static("LoadFileText", &GameUtils::LoadFileText)
        // A byte array object (indexed from 0), or nil.
        .Static("LoadFileBytes", &GameUtils::LoadFileBytes)
        .Static("CreateDirectory", [](const std::string& path) { GameUtils::CreateDirectory(path); })
        .Static("DeleteDirectory", [](const std::string& path) { GameUtils::DeleteDirectory(path); })
        .Static("MD5file", [](const std::string& file) { return GameUtils::MD5file(file); })
        .Static("UnzipFileByPath",
                [](const std::string& input, const std::string& output) {
                    GameUtils::UnzipFileByPath(input, output);
                })
        .Static("UnzipFileByBytes",
                [](const LuaByteArray& bytes, const std::string& output) {
                    GameUtils::UnzipFileByBytes(bytes.bytes.get(), output);
                })
        // The scripts' stream is a MemoryStream (or a ByteBuffer), read from its position.
        .Static("UnzipOneFile", [](MemoryStream* stream, const std::string& output) {
            GameUtils::UnzipOneFile(stream, output);
        });
}

// Get members give (x, y, z) as three results.
template <class T, void (*Get)(T*, float&, float&, float&)>
void GetXyz(T* o, LuaOut<float>& x, LuaOut<float>& y, LuaOut<float>& z) {
    float a = 0, b = 0, c = 0;
    Get(o, a, b, c);
    x = a;
    y = b;
    z = c;
}

void PublishTransformMembers(Table& t) {
    using G = GameUtils;
    using GoXyz = void (*)(SceneObject*, float, float, float);
    using TrXyz = void (*)(Transform*, float, float, float);
    using GoGet = void (*)(SceneObject*, float&, float&, float&);
    using TrGet = void (*)(Transform*, float&, float&, float&);
    t.Static("CopyUITemplate", static_cast<SceneObject* (*)(SceneObject*, Transform*)>(&G::CopyUITemplate),
             static_cast<SceneObject* (*)(SceneObject*, SceneObject*)>(&G::CopyUITemplate))
        .Static("World2UILocalPosition", &G::World2UILocalPosition)
        .Static("GetComponent",
                [](const LuaClassArg& type, SceneObject* go) -> Component* {
                    const TypeInfo* info = type.EngineType();
                    if (!info) throw std::invalid_argument("GameUtils.GetComponent: not a component type");
                    return G::GetComponent(*info, go);
                })
        .Static(
            "SetLayer",
            WithDefaults(static_cast<void (*)(SceneObject*, const std::string&, bool)>(&G::SetLayer), true),
            WithDefaults(static_cast<void (*)(SceneObject*, int32_t, bool)>(&G::SetLayer), true))
        .Static("AddChararcterController", &G::AddChararcterController)
        .Static("Move", &G::Move)
        .Static("GetPosition", &GetXyz<SceneObject, static_cast<GoGet>(&G::GetPosition)>,
                &GetXyz<Transform, static_cast<TrGet>(&G::GetPosition)>)
        .Static("SetPosition", static_cast<GoXyz>(&G::SetPosition), static_cast<TrXyz>(&G::SetPosition),
                static_cast<void (*)(Transform*, Vector3)>(&G::SetPosition))
        .Static("GetLocalPosition", &GetXyz<SceneObject, static_cast<GoGet>(&G::GetLocalPosition)>,
                &GetXyz<Transform, static_cast<TrGet>(&G::GetLocalPosition)>)
        .Static("SetLocalPosition", static_cast<GoXyz>(&G::SetLocalPosition),
                static_cast<TrXyz>(&G::SetLocalPosition))
        .Static("GetLocalScale", &GetXyz<SceneObject, static_cast<GoGet>(&G::GetLocalScale)>,
                &GetXyz<Transform, static_cast<TrGet>(&G::GetLocalScale)>)
        .Static("SetLocalScale", static_cast<GoXyz>(&G::SetLocalScale), static_cast<TrXyz>(&G::SetLocalScale))
        .Static("GetEulerAngle", &GetXyz<SceneObject, static_cast<GoGet>(&G::GetEulerAngle)>,
                &GetXyz<Transform, static_cast<TrGet>(&G::GetEulerAngle)>)
        .Static("SetEulerAngle", static_cast<GoXyz>(&G::SetEulerAngle), static_cast<TrXyz>(&G::SetEulerAngle))
        .Static("SetRotation", &G::SetRotation)
        .Static("SetAnchoredPosition",
                static_cast<void (*)(SceneObject*, float, float)>(&G::SetAnchoredPosition),
                static_cast<void (*)(Transform*, float, float)>(&G::SetAnchoredPosition))
        .Static("SetAnchoredPosition3D", static_cast<GoXyz>(&G::SetAnchoredPosition3D),
                static_cast<TrXyz>(&G::SetAnchoredPosition3D))
        .Static("SetTransformUp", &G::SetTransformUp)
        .Static("LookAt", static_cast<void (*)(SceneObject*, float, float)>(&G::LookAt),
                static_cast<void (*)(Transform*, float, float)>(&G::LookAt), static_cast<GoXyz>(&G::LookAt),
                static_cast<TrXyz>(&G::LookAt));
}

}  // namespace

void PublishGameUtils(LuaState& lua) {
    Table t = lua.Class<GameUtils>("GameUtils");
    PublishTextMembers(t);
    PublishIdMembers(t);
    PublishFileMembers(t);
    PublishTransformMembers(t);
}

void PublishLuaExtensions(LuaState& lua) {
    using E = LuaExtensions;
    using ComXyz = void (*)(Component*, float, float, float);
    using ComXy = void (*)(Component*, float, float);
    lua.Class<LuaExtensions>("LuaExtensions")
        .Static(
            "SetPos", WithDefaults(static_cast<ComXyz>(&E::SetPos), 0.0f, 0.0f),
            WithDefaults(static_cast<void (*)(SceneObject*, float, float, float)>(&E::SetPos), 0.0f, 0.0f))
        // The graphic form first: a graphic fits the component form too.
        .Static("SetSize",
                WithDefaults(static_cast<void (*)(MaskableGraphic*, float, float)>(&E::SetSize), 0.0f),
                WithDefaults(static_cast<ComXy>(&E::SetSize), 0.0f))
        .Static("SetAnchPos", WithDefaults(&E::SetAnchPos, 0.0f))
        .Static("SetAnchorMin", WithDefaults(&E::SetAnchorMin, 0.0f))
        .Static("SetAnchorMax", WithDefaults(&E::SetAnchorMax, 0.0f))
        .Static("SetOffsetMin", WithDefaults(&E::SetOffsetMin, 0.0f))
        .Static("SetOffsetMax", WithDefaults(&E::SetOffsetMax, 0.0f))
        .Static("SetAnchPivot", WithDefaults(&E::SetAnchPivot, 0.0f))
        .Static("SetScale", WithDefaults(&E::SetScale, 1.0f, 1.0f))
        .Static("AddPos", WithDefaults(&E::AddPos, 0.0f, 0.0f))
        .Static("SetRotation", WithDefaults(&E::SetRotation, 0.0f, 0.0f))
        .Static("AddRotation", WithDefaults(&E::AddRotation, 0.0f, 0.0f))
        .Static("OnSetActive", static_cast<void (*)(SceneObject*, bool)>(&E::OnSetActive),
                static_cast<void (*)(Component*, bool)>(&E::OnSetActive))
        .Static("IsNull", [](Object* o) { return E::IsNull(o); })
        .Static("IsActive", &E::IsActive);
}

}  // namespace gh
