/*
 * Publishes GameUtils, LuaExtensions and the HTTP request and response classes to the scripts, and
 * registers the Test component with the engine. PublishGameUtils opens the GameUtils table once
 * and lends it to one step per group of members, so the groups all add to the same table. Native
 * members whose signature already suits the binding are passed as plain function pointers. Lambdas
 * stand where a script value must be checked, unpacked or converted first, or where a result must
 * be dropped or reshaped. Members with several native overloads are published under one script
 * name, with the candidate forms listed in one call.
 */
#include "util/UtilRegistration.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "engine/io/MemoryStream.h"
#include "engine/log/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ByteBuffer.h"
#include "util/GameUtils.h"
#include "util/LuaExtensions.h"
#include "util/Test.h"

namespace gh {

namespace {

using Table = LuaClass<GameUtils>;
// A text argument; nil is a null text, which the members refuse.
using ScriptText = std::optional<std::string>;
// An array of UTF-16 characters (a host char-array object or a sequence of numbers); nil is a null array.
using ScriptChars = std::optional<std::vector<char16_t>>;

// The text of a member's argument; a nil text fails as a null one does on the host.
const std::string& Text(const ScriptText& t, const char* member) {
    // The member's script name goes into the message, so a script error reads for example
    // "GameUtils.SubString: the text is nil". An empty text passes, since only nil leaves the
    // optional without a value.
    if (!t) throw std::invalid_argument(std::string("GameUtils.") + member + ": the text is nil");
    // The reference points into the caller's argument, so it holds only as long as that argument
    // lives; the lambdas below use it within the same call.
    return *t;
}
// Turns the optional into the pointer form the character members take: null for nil, otherwise the
// address of the array inside the argument, which stays the owner. An empty array gives a non-null
// pointer, so nil and empty remain distinguishable.
const std::vector<char16_t>* Chars(const ScriptChars& c) {
    return c ? &*c : nullptr;
}

// The lambdas that take a text repeat their own published name in the call to Text. When a member
// is renamed, both places must change together, or the error for nil names the wrong member.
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
                    // A local copy is needed because the script's argument is const, while
                    // RemoveComma takes its text by reference and may change it.
                    std::string text = Text(s, "RemoveComma");
                    std::string result = GameUtils::RemoveComma(text);
                    // Assigned after the call, so the second result carries the text as
                    // RemoveComma left it, not as the script passed it.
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

// A nil text is refused by Text before CheckIDCard runs, so the script gets an error rather than a
// check result.
void PublishIdMembers(Table& t) {
    t.Static("CheckIDCard",
             [](const ScriptText& s) { return GameUtils::CheckIDCard(Text(s, "CheckIDCard")); });
}

// Files and folders: paths are plain texts (nil reads as ""). Loads give nil when nothing is there.
void PublishFileMembers(Table& t) {
    t.Static("SaveFileText", &GameUtils::SaveFileText)
        .Static("SaveFileBytes",
                [](const std::string& path, const LuaByteArray& bytes) {
                    // The raw pointer is only lent for the call and the script's array keeps its
                    // bytes. NewByteBuffer differs: it is given the holder itself, not the bare
                    // pointer.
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
                    // Called as a statement, so the script receives no result, whatever the native
                    // member returns. The other lambdas of this group without a return work the
                    // same way.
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
    // Get writes to plain floats, which LuaOut is not, so the values pass through locals and are
    // copied out afterwards. Their zero start is what the script receives if Get leaves them
    // untouched. Because Get is a template argument, each use yields an ordinary function whose
    // address can be published without a capturing lambda.
    float a = 0, b = 0, c = 0;
    Get(o, a, b, c);
    x = a;
    y = b;
    z = c;
}

// Most position, scale and angle members exist in a scene-object form and a transform form. Both
// go under one script name, and the type of the script's first argument decides which one runs.
void PublishTransformMembers(Table& t) {
    using G = GameUtils;
    using GoXyz = void (*)(SceneObject*, float, float, float);
    using TrXyz = void (*)(Transform*, float, float, float);
    using GoGet = void (*)(SceneObject*, float&, float&, float&);
    using TrGet = void (*)(Transform*, float&, float&, float&);
    // The cast is required: the bare name of an overloaded function has no single type, so the
    // compiler could not tell which form is meant. A new native overload stays unreachable for
    // scripts until it is listed here with its own cast.
    t.Static("CopyUITemplate", static_cast<SceneObject* (*)(SceneObject*, Transform*)>(&G::CopyUITemplate),
             static_cast<SceneObject* (*)(SceneObject*, SceneObject*)>(&G::CopyUITemplate))
        .Static("World2UILocalPosition", &G::World2UILocalPosition)
        .Static("GetComponent",
                [](const LuaClassArg& type, SceneObject* go) -> Component* {
                    const TypeInfo* info = type.EngineType();
                    // The type pointer is dereferenced below, so a class argument without an
                    // engine type must be refused here, with an error that names the member.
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

void PublishWidgetMembers(Table& t) {
    t.Static("SetRadar", &GameUtils::SetRadar);
}

// The engine's HTTP request as NewHttpRequest hands it out, and the response its finish callback gets.
using OnRequestFinished = LuaCallback<void(std::shared_ptr<HttpRequest>, std::shared_ptr<HttpResponse>),
                                      struct OnRequestFinishedTag>;

// These classes are published on the Lua state itself, not inside the GameUtils table. The method
// and state of a request cross to the scripts as plain integers, which is why their properties
// cast to and from the enums.
void PublishHttpRequest(LuaState& lua) {
    lua.Class<HttpRequest>("HttpRequest")
        // HttpRequest.OnRequestFinishedDelegate(func [, self]) -> func(request, response): response is nil
        // when the request failed, was aborted or timed out.
        .Callback<OnRequestFinished>("OnRequestFinishedDelegate")
        // HttpRequest.Methods.Get/Head/Post/Put/Delete/Patch; HttpRequest.States.Initial/.../TimedOut
        .Enum<HttpMethod>()
        .Enum<HttpRequestState>()
        // req:Send() (once), req:Abort(), req:AddHeader(name, value)
        .Method("Send", &HttpRequest::Send)
        .Method("Abort", &HttpRequest::Abort)
        .Method("AddHeader", [](HttpRequest& r, const std::string& name,
                                const std::string& value) { r.headers.emplace_back(name, value); })
        // req.url, req.state (read); req.method, req.rawData (the body, bytes), req.timeout (seconds),
        // read/write until it is sent
        .Property("url", &HttpRequest::url)
        .Property("state", [](const HttpRequest& r) { return static_cast<int32_t>(r.state()); })
        .Property(
            "method", [](const HttpRequest& r) { return static_cast<int32_t>(r.method); },
            [](HttpRequest& r, int32_t m) {
                // The number comes straight from a script, so it is checked before the cast.
                // Values from 0 up to HttpMethod::Patch are accepted; -1, for example, raises the
                // error and leaves the request's method as it was. The bound treats Patch as the
                // highest value, so a method added after it would be refused until this check is
                // changed.
                if (m < 0 || m > static_cast<int32_t>(HttpMethod::Patch))
                    throw std::invalid_argument("HttpRequest.method: no method " + std::to_string(m));
                r.method = static_cast<HttpMethod>(m);
            })
        .Property(
            "rawData", [](const HttpRequest& r) { return LuaBytes(r.rawData); },
            [](HttpRequest& r, const LuaBytes& b) { r.rawData = b.data; })
        .Field("timeout", &HttpRequest::timeout);
    lua.Class<HttpResponse>("HttpResponse")
        // resp.statusCode, resp.message, resp.isFromCache; resp:IsSuccess() (2xx); resp:DataAsText() (up to
        // a NUL), resp.data (every byte); resp:GetFirstHeaderValue(name) (nil without one)
        .Field("statusCode", &HttpResponse::statusCode)
        .Field("message", &HttpResponse::message)
        .Field("isFromCache", &HttpResponse::isFromCache)
        .Method("IsSuccess", &HttpResponse::IsSuccess)
        .Method("DataAsText", [](const HttpResponse& r) { return r.DataAsText(); })
        .Property("data", [](const HttpResponse& r) { return LuaBytes(r.data); })
        .Method("GetFirstHeaderValue", [](const HttpResponse& r, const std::string& name) {
            // A missing header arrives as a null pointer and becomes an empty LuaValue. The script
            // can thus tell a header that is absent (nil) from one that is present with an empty
            // value.
            const std::string* v = r.GetFirstHeaderValue(name);
            return v ? LuaValue(*v) : LuaValue();
        });
}

// Takes the Lua state as well as the table because its last step adds a method to the separate
// Text class.
void PublishMiscMembers(LuaState& lua, Table& t) {
    using G = GameUtils;
    t.Static("GetBitValue", &G::GetBitValue)
        // The index is checked, never saturated: anything outside 0 .. 31 (a negative one too) is the
        // range error.
        .Static("SetBitValue",
                [](int32_t value, double index, bool bitValue) {
                    // The index is taken as a double so that it can be checked before any
                    // narrowing: 65537 cut to 16 bits would become 1 and pass for a valid bit. NaN
                    // fails the comparisons and therefore counts as out of range.
                    const bool inRange = index >= 0 && index < 32;
                    // Every index outside the range is handed on as 32, the first value past the
                    // last bit, so SetBitValue itself raises the range error. A fraction inside
                    // the range is cut toward zero: 3.7 addresses bit 3.
                    return G::SetBitValue(value, inRange ? static_cast<uint16_t>(index) : uint16_t{32},
                                          bitValue);
                })
        .Static("CaptureScreen", &G::CaptureScreen)
        .Static("CaptureScreenAndSave", &G::CaptureScreenAndSave)
        .Static("CaptureScreenAndRotateSave", &G::CaptureScreenAndRotateSave)
        .Static("RotateTexture", [](Texture2D* texture) { return G::RotateTexture(texture); })
        .Static("DoNumber", &G::DoNumber)
        .Static("DoTxtColor", &G::DoTxtColor)
        .Static("IsInputTouchOverUI", &G::IsInputTouchOverUI)
        // GameUtils.NewHttpRequest(url, finishCall): not sent; req:Send() sends it. An error inside the
        // callback is logged.
        .Static(
            "NewHttpRequest",
            [](const std::string& url, OnRequestFinished finishCall) {
                // Stays empty when the script passes no callback, so the request is then created
                // with an empty finish function.
                std::function<void(HttpRequest&, HttpResponse*)> finish;
                // The callback is captured by value because it runs when the request finishes,
                // after this lambda has returned and its parameters are gone.
                if (finishCall)
                    finish = [finishCall](HttpRequest& r, HttpResponse* response) {
                        // A script error is stopped here, so it does not travel on into the code
                        // that is finishing the request.
                        try {
                            // The script may keep both objects beyond the callback. The request is
                            // therefore passed as a shared owner, which requires that a shared_ptr
                            // already holds it, and the response, known here only by a raw
                            // pointer, is copied into a shared object of its own. A null response
                            // stays null and reaches the script as nil.
                            finishCall(r.shared_from_this(),
                                       response ? std::make_shared<HttpResponse>(*response) : nullptr);
                        } catch (const std::exception& e) {
                            Log::Error(std::string("GameUtils.NewHttpRequest: the finish callback failed: ") +
                                       e.what());
                        }
                    };
                return G::NewHttpRequest(url, std::move(finish));
            })
        .Static("Random", &G::Random)
        .Static(
            "NewByteBuffer", [] { return G::NewByteBuffer(); },
            [](const LuaByteArray& bytes) { return G::NewByteBuffer(bytes.bytes); })
        .Static("NewGuid", &G::NewGuid)
        .Static("DelayShow", &G::DelayShow);
    // text:DoNumber(from, to, duration): the same as GameUtils.DoNumber(text, from, to, duration).
    lua.Class<gh::Text>("Text").Method("DoNumber",
                                       [](gh::Text& text, int32_t from, int32_t to, float duration) {
                                           // The method form hands over the address of the bound
                                           // object and runs the same native code as the table
                                           // form. The class is written gh::Text in this step
                                           // because the helper function Text in the unnamed
                                           // namespace hides the plain name.
                                           return G::DoNumber(&text, from, to, duration);
                                       });
}

}  // namespace

// Makes the component type known to the registry. Unlike the two publishing functions below, it
// needs no Lua state and creates no script table.
void RegisterUtilComponents() {
    ComponentRegistry::Register<Test>();
}

// The steps receive the same table by reference and publish different names, so none of them adds
// an overload to a member of another. A new step has to be called here, or its members never reach
// the scripts.
void PublishGameUtils(LuaState& lua) {
    PublishHttpRequest(lua);
    Table t = lua.Class<GameUtils>("GameUtils");
    PublishTextMembers(t);
    PublishIdMembers(t);
    PublishFileMembers(t);
    // GameUtils.DownloadImage(url, image): the image at url shown in image (the remote-image cache).
    t.Static("DownloadImage", &GameUtils::DownloadImage);
    PublishTransformMembers(t);
    PublishWidgetMembers(t);
    PublishMiscMembers(lua, t);
}

// The defaults given here repeat those declared in LuaExtensions.h, because a function pointer
// carries no default arguments; a default changed there must be changed here too. They fill the
// trailing parameters: from a script, SetPos(com, 5) sets (5, 0, 0) and SetScale(com, 2) sets (2,
// 1, 1).
void PublishLuaExtensions(LuaState& lua) {
    using E = LuaExtensions;
    using ComXyz = void (*)(Component*, float, float, float);
    using ComXy = void (*)(Component*, float, float);
    // SetPos and OnSetActive take either a component or a scene object, chosen by the argument's
    // type. The tests for dead objects are left to the native members, so nothing is checked at
    // this level.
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
