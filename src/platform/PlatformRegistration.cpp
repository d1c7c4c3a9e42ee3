#include "platform/PlatformRegistration.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/GamePaySDK.h"
#include "platform/NativeMsgListener.h"
#include "platform/detail/CheckedInt.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

// A text argument: nil stays apart from "" and reaches the activity as Java's null.
using ScriptText = LuaNullable<std::string>;
using Text = std::optional<std::string>;

Text T(const ScriptText& t) {
    return t.value;
}
// A Java string for the scripts: null becomes nil.
LuaValue Out(const Text& t) {
    return t ? LuaValue(*t) : LuaValue();
}

void PublishGamePaySDK(LuaState& lua) {
    using P = GamePaySDK;
    lua.Class<GamePaySDK>("GamePaySDK")
        .StaticProperty(
            "ApplePayInit", [] { return P::ApplePayInit; }, [](bool v) { P::ApplePayInit = v; })
        .StaticProperty(
            "GetAppleProducts", [] { return P::GetAppleProducts; }, [](bool v) { P::GetAppleProducts = v; })
        // The time stamp is checked, never saturated: 0 .. 4294967295.
        .Static("WXStartPay",
                [](const ScriptText& partnerId, const ScriptText& waresid, const ScriptText& orderid,
                   const LuaScalar& timeStamp, const ScriptText& sign) {
                    P::WXStartPay(T(partnerId), T(waresid), T(orderid),
                                  detail::CheckedUInt32(timeStamp, "GamePaySDK.WXStartPay", "timeStamp"),
                                  T(sign));
                })
        .Static("WXLogin",
                [](const ScriptText& scope, const ScriptText& state) { P::WXLogin(T(scope), T(state)); })
        .Static("PhoneLogin", [] { P::PhoneLogin(); })
        .Static("WXShareImg", [](const ScriptText& openId, const ScriptText& path,
                                 const ScriptText& type) { P::WXShareImg(T(openId), T(path), T(type)); })
        .Static("WXShareWeb",
                [](const ScriptText& openId, const ScriptText& title, const ScriptText& description,
                   const ScriptText& webpageUrl, const ScriptText& type) {
                    P::WXShareWeb(T(openId), T(title), T(description), T(webpageUrl), T(type));
                })
        .Static("AliAuth", [](const ScriptText& url) { P::AliAuth(T(url)); })
        .Static("AliPay", [](const ScriptText& orderinfo) { P::AliPay(T(orderinfo)); })
        // The value may be left out: then it is the empty text. The key is a checked 32-bit integer.
        .Static("KuaiShou", WithDefaults(
                                [](const LuaScalar& key, const ScriptText& value) {
                                    P::KuaiShou(detail::CheckedInt32(key, "GamePaySDK.KuaiShou", "key"),
                                                T(value));
                                },
                                ScriptText{std::string()}))
        .Static("BaiDu", WithDefaults(
                             [](const LuaScalar& key, const ScriptText& value) {
                                 P::BaiDu(detail::CheckedInt32(key, "GamePaySDK.BaiDu", "key"), T(value));
                             },
                             ScriptText{std::string()}))
        .Static("DouYin", WithDefaults(
                              [](const LuaScalar& key, const ScriptText& value) {
                                  P::DouYin(detail::CheckedInt32(key, "GamePaySDK.DouYin", "key"), T(value));
                              },
                              ScriptText{std::string()}))
        .Static("OneKeyLogin", [] { P::OneKeyLogin(); })
        .Static("OneKeyLoginInit", [] { P::OneKeyLoginInit(); })
        .Static("OneKeyLoginClear", [] { P::OneKeyLoginClear(); })
        .Static("OneKeyLoginQuit", [] { P::OneKeyLoginQuit(); })
        .Static("TapTapInit", [] { P::TapTapInit(); })
        .Static("TapTapLogin", [] { P::TapTapLogin(); })
        .Static("TapTapLogout", [] { P::TapTapLogout(); })
        .Static("IStoreDestroy", [] { P::IStoreDestroy(); })
        .Static("InitIStorePay", [] { P::InitIStorePay(); })
        .Static("CheckIStoreHasLostOrders", [] { P::CheckIStoreHasLostOrders(); })
        .Static("FinishIStoreTransaction", [](const ScriptText& id) { P::FinishIStoreTransaction(T(id)); })
        .Static("RequestIStoreProducts",
                [](const ScriptText& appData) { P::RequestIStoreProducts(T(appData)); })
        .Static("IStoreBuyProduct", [](const ScriptText& id) { P::IStoreBuyProduct(T(id)); })
        .Static("GetIStorePaymentCount", [] { return P::GetIStorePaymentCount(); });
}

void PublishDeviceMembers(LuaState& lua) {
    using G = GameUtils;
    lua.Class<GameUtils>("GameUtils")
        .Static("GetLogonType", [] { return G::GetLogonType(); })
        .Static("GetChannelInfo", [] { return Out(G::GetChannelInfo()); })
        .Static("GetOAID", [] { G::GetOAID(); })
        .Static("GetNetType", [] { return G::GetNetType(); })
        .Static("GetOperators", [] { return Out(G::GetOperators()); })
        .Static("GetOsVersion", [] { return G::GetOsVersion(); })
        .Static("GetPhoneModel", [] { return G::GetPhoneModel(); })
        .Static("GetIP", [] { return G::GetIP(); })
        .Static("GetValidateFlags", [] { return G::GetValidateFlags(); })
        .Static("GetAppVersion", [] { return G::GetAppVersion(); })
        .Static("GetMachineID", [] { return G::GetMachineID(); })
        .Static("GetIMEI", [] { return G::GetIMEI(); })
        .Static("GetIDFA", [] { return G::GetIDFA(); })
        .Static("RequestPermission",
                [](const ScriptText& permission, const ScriptText& warn, const LuaScalar& requestCode) {
                    return G::RequestPermission(
                        T(permission), T(warn),
                        detail::CheckedInt32(requestCode, "GameUtils.RequestPermission", "requestCode"));
                })
        .Static("GetMD5String",
                [](const ScriptText& s) {
                    if (s.IsNull()) throw std::invalid_argument("GameUtils.GetMD5String: the text is nil");
                    return G::GetMD5String(*s.value);
                })
        .Static("CopyTextToClipboard", [](const ScriptText& s) { G::CopyTextToClipboard(T(s)); })
        .Static("GetTextFromClipboard", [] { return Out(G::GetTextFromClipboard()); })
        .Static("GoToApp", [](const ScriptText& url) { G::GoToApp(T(url)); })
        .Static("GoToALiWebApp", [](const ScriptText& url) { G::GoToALiWebApp(T(url)); })
        .Static("GoToALiApp", [](const ScriptText& url) { G::GoToALiApp(T(url)); })
        .Static("GoToWebApp", [](const ScriptText& url) { G::GoToWebApp(T(url)); })
        .Static("SetScreenAutoRotation", [] { G::SetScreenAutoRotation(); });
}

}  // namespace

void RegisterPlatformComponents() {
    ComponentRegistry::Register<NativeMsgListener>();
}

void PublishPlatform(LuaState& lua) {
    PublishGamePaySDK(lua);
    PublishDeviceMembers(lua);
}

}  // namespace gh
