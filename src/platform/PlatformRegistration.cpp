/*
 * Binds the platform bridge to the engine and to Lua: one entry point registers the callback
 * receiver as a component type, the other fills the script tables GamePaySDK and GameUtils.
 * Members whose C++ signature already fits are bound by address. Those with a 32-bit integer
 * parameter go through a lambda that takes a raw LuaScalar and range-checks it, so a bad number
 * raises an error naming the member before the platform call is made. Answers to requests such as
 * a login come back separately, through NativeMsgListener.
 */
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

// Text arguments and results are std::optional<std::string>: nil stays apart from "" and reaches the
// activity as Java's null; a Java null comes back as nil.
using Text = std::optional<std::string>;

// Fills the GamePaySDK table. The two flags are properties with a getter and a setter on the C++
// statics, so scripts and native code share one value and a write from either side is seen by the
// other at its next read.
void PublishGamePaySDK(LuaState& lua) {
    using P = GamePaySDK;
    lua.Class<GamePaySDK>("GamePaySDK")
        .StaticProperty(
            "ApplePayInit", [] { return P::ApplePayInit; }, [](bool v) { P::ApplePayInit = v; })
        .StaticProperty(
            "GetAppleProducts", [] { return P::GetAppleProducts; }, [](bool v) { P::GetAppleProducts = v; })
        // The time stamp is checked, never saturated: 0 .. 4294967295.
        .Static("WXStartPay",
                [](const Text& partnerId, const Text& waresid, const Text& orderid,
                   const LuaScalar& timeStamp, const Text& sign) {
                    // The arguments are evaluated before the call, so a bad time stamp throws and
                    // no payment is started. For example 1700000000.7 is passed on as 1700000000,
                    // while 4294967296 is refused.
                    P::WXStartPay(partnerId, waresid, orderid,
                                  detail::CheckedUInt32(timeStamp, "GamePaySDK.WXStartPay", "timeStamp"),
                                  sign);
                })
        .Static("WXLogin", &P::WXLogin)
        .Static("PhoneLogin", &P::PhoneLogin)
        .Static("WXShareImg", &P::WXShareImg)
        .Static("WXShareWeb", &P::WXShareWeb)
        .Static("AliAuth", &P::AliAuth)
        .Static("AliPay", &P::AliPay)
        // The value may be left out: then it is the empty text. The key is a checked 32-bit integer.
        .Static("KuaiShou", WithDefaults(
                                [](const LuaScalar& key, const Text& value) {
                                    // The two name strings exist only for the error text, so a
                                    // script author sees which call failed. A key of 3.9 arrives
                                    // as 3; the string "3" is refused, as text is not converted.
                                    P::KuaiShou(detail::CheckedInt32(key, "GamePaySDK.KuaiShou", "key"),
                                                value);
                                },
                                Text(std::string())))
        .Static("BaiDu", WithDefaults(
                             [](const LuaScalar& key, const Text& value) {
                                 // Same pattern as KuaiShou, with its own member name for the
                                 // error. The default below has to be a Text holding a string: a
                                 // bare Text() would stand for nil and reach Java as null.
                                 P::BaiDu(detail::CheckedInt32(key, "GamePaySDK.BaiDu", "key"), value);
                             },
                             Text(std::string())))
        .Static("DouYin", WithDefaults(
                              [](const LuaScalar& key, const Text& value) {
                                  // Both signs are accepted here: -1 passes, while 2147483648 is
                                  // one above the limit and throws.
                                  P::DouYin(detail::CheckedInt32(key, "GamePaySDK.DouYin", "key"), value);
                              },
                              Text(std::string())))
        .Static("OneKeyLogin", &P::OneKeyLogin)
        .Static("OneKeyLoginInit", &P::OneKeyLoginInit)
        .Static("OneKeyLoginClear", &P::OneKeyLoginClear)
        .Static("OneKeyLoginQuit", &P::OneKeyLoginQuit)
        .Static("TapTapInit", &P::TapTapInit)
        .Static("TapTapLogin", &P::TapTapLogin)
        .Static("TapTapLogout", &P::TapTapLogout)
        .Static("IStoreDestroy", &P::IStoreDestroy)
        .Static("InitIStorePay", &P::InitIStorePay)
        .Static("CheckIStoreHasLostOrders", &P::CheckIStoreHasLostOrders)
        .Static("FinishIStoreTransaction", &P::FinishIStoreTransaction)
        .Static("RequestIStoreProducts", &P::RequestIStoreProducts)
        .Static("IStoreBuyProduct", &P::IStoreBuyProduct)
        .Static("GetIStorePaymentCount", &P::GetIStorePaymentCount);
}

// Fills the GameUtils table with the device, clipboard and app-launching calls. Just two need a
// wrapper: one to check an integer, one to turn nil away; the rest take and return values as they
// are.
void PublishDeviceMembers(LuaState& lua) {
    using G = GameUtils;
    lua.Class<GameUtils>("GameUtils")
        .Static("GetLogonType", &G::GetLogonType)
        .Static("GetChannelInfo", &G::GetChannelInfo)
        .Static("GetOAID", &G::GetOAID)
        .Static("GetNetType", &G::GetNetType)
        .Static("GetOperators", &G::GetOperators)
        .Static("GetOsVersion", &G::GetOsVersion)
        .Static("GetPhoneModel", &G::GetPhoneModel)
        .Static("GetIP", &G::GetIP)
        .Static("GetValidateFlags", &G::GetValidateFlags)
        .Static("GetAppVersion", &G::GetAppVersion)
        .Static("GetMachineID", &G::GetMachineID)
        .Static("GetIMEI", &G::GetIMEI)
        .Static("GetIDFA", &G::GetIDFA)
        .Static("RequestPermission",
                [](const Text& permission, const Text& warn, const LuaScalar& requestCode) {
                    // The request code is checked before the permission is asked for. What is
                    // returned here is the call's own result; the player's answer arrives later at
                    // NativeMsgListener::OnRequestPermissionsResult.
                    return G::RequestPermission(
                        permission, warn,
                        detail::CheckedInt32(requestCode, "GameUtils.RequestPermission", "requestCode"));
                })
        .Static("GetMD5String",
                [](const Text& s) {
                    // This test has to stay ahead of the dereference below, because reading an
                    // empty optional is undefined. An empty text is not nil and is hashed like any
                    // other.
                    if (!s) throw std::invalid_argument("GameUtils.GetMD5String: the text is nil");
                    return G::GetMD5String(*s);
                })
        .Static("CopyTextToClipboard", &G::CopyTextToClipboard)
        .Static("GetTextFromClipboard", &G::GetTextFromClipboard)
        .Static("GoToApp", &G::GoToApp)
        .Static("GoToALiWebApp", &G::GoToALiWebApp)
        .Static("GoToALiApp", &G::GoToALiApp)
        .Static("GoToWebApp", &G::GoToWebApp)
        .Static("SetScreenAutoRotation", &G::SetScreenAutoRotation);
}

}  // namespace

// Needs no Lua state, unlike PublishPlatform. The type argument is enough, since NativeMsgListener
// lists its callable methods by name in its own Reflect; a new callback is added there, not here.
void RegisterPlatformComponents() {
    ComponentRegistry::Register<NativeMsgListener>();
}

// The two helpers fill different tables and pass nothing between them, so neither relies on the
// other having run.
void PublishPlatform(LuaState& lua) {
    PublishGamePaySDK(lua);
    PublishDeviceMembers(lua);
}

}  // namespace gh
