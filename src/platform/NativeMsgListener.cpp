/*
 * Takes the app's named text callbacks and hands them to the scripts through RelayNativeMsg.
 * Except for IStoreProductIdRet, each method relays its text unchanged under a fixed message name,
 * some after logging it. Two also store something before they relay: the product flag in
 * GamePaySDK and the intent parameter in the game manager. Message names can differ from the
 * method names, and the scripts see only the former, so the two must be changed separately and
 * with care.
 */
#include "platform/NativeMsgListener.h"

#include "core/GameMgr.h"
#include "engine/log/Log.h"
#include "platform/GamePaySDK.h"
#include "platform/detail/NativeRelay.h"

namespace gh {

using detail::RelayNativeMsg;

void NativeMsgListener::IStoreReqProductListSucc(const std::string& str) {
    Log::Info("ApplePayGetProductsSucc:" + str);
    // Set before the relay, so a script handling the message already finds the flag true. Nothing
    // in this class clears it.
    GamePaySDK::GetAppleProducts = true;
    RelayNativeMsg("ApplePayGetProductsSucc", str);
}

// Only remembers the id, each call replacing the one before; the scripts get no message.
void NativeMsgListener::IStoreProductIdRet(const std::string& str) {
    Log::Info("IStoreProductIdRet:" + str);
    m_iapCurrentProduct = str;
}

// Relayed without a log line, unlike the failure below.
void NativeMsgListener::IStoreReqProductSucc(const std::string& str) {
    RelayNativeMsg("ApplePaySuccess", str);
}
void NativeMsgListener::IStoreHandleLostOrder(const std::string& str) {
    RelayNativeMsg("ApplePayHandleLostOrder", str);
}

void NativeMsgListener::IStoreReqProductFailed(const std::string& str) {
    Log::Info("ApplePayFailed:" + str);
    RelayNativeMsg("ApplePayFailed", str);
}

// The ending differs from the store's message: "WXPaySucc" here, "ApplePaySuccess" there.
void NativeMsgListener::WXReqProductSucc(const std::string& str) {
    Log::Info("WXPaySucc:" + str);
    RelayNativeMsg("WXPaySucc", str);
}

void NativeMsgListener::WXReqProductFailed(const std::string& str) {
    Log::Info("WXPayFailed:" + str);
    RelayNativeMsg("WXPayFailed", str);
}

void NativeMsgListener::SetIntentParam(const std::string& str) {
    Log::Info("SetIntentParam:" + str);
    // Stored first, so the scripts find the new value while they handle the message.
    if (GameMgr* g = detail::SceneGameMgr())
        g->IntentParam = str;
    else
        Log::Warning("SetIntentParam: no game manager in the scene to keep the intent parameter");
    RelayNativeMsg("SetIntentParam", str);
}

void NativeMsgListener::OnRequestPermissionsResult(const std::string& str) {
    RelayNativeMsg("OnRequestPermissionsResult", str);
}

// The text of a successful login is not logged here, while failure and cancel are.
void NativeMsgListener::WXLoginReqProductSucc(const std::string& str) {
    RelayNativeMsg("WXLoginSucc", str);
}

void NativeMsgListener::WXLoginReqProductFailed(const std::string& str) {
    Log::Info("WXLoginFailed:" + str);
    RelayNativeMsg("WXLoginFailed", str);
}

// Cancelling has its own message, so the scripts can tell it from a failure.
void NativeMsgListener::WXLoginReqProductCancel(const std::string& str) {
    Log::Info("WXLoginCancel:" + str);
    RelayNativeMsg("WXLoginCancel", str);
}

void NativeMsgListener::WXShareReqProductSucc(const std::string& str) {
    Log::Info("WXShareSucc:" + str);
    RelayNativeMsg("WXShareSucc", str);
}

void NativeMsgListener::WXShareReqProductFailed(const std::string& str) {
    Log::Info("WXShareFailed:" + str);
    RelayNativeMsg("WXShareFailed", str);
}

void NativeMsgListener::WXShareReqProductCancel(const std::string& str) {
    Log::Info("WXShareCancel:" + str);
    RelayNativeMsg("WXShareCancel", str);
}

void NativeMsgListener::AliAuthSucc(const std::string& authCode) {
    RelayNativeMsg("AliAuthSucc", authCode);
}
// Neither outcome of this authorisation is logged here, so a failure has to be traced from the
// relayed message.
void NativeMsgListener::AliAuthFail(const std::string& authCode) {
    RelayNativeMsg("AliAuthFail", authCode);
}
// The token is relayed but not written to the log; the fail and close texts are.
void NativeMsgListener::OneKeyLoginSucc(const std::string& token) {
    RelayNativeMsg("OneKeyLoginSucc", token);
}

void NativeMsgListener::OneKeyLoginFail(const std::string& msg) {
    Log::Info("OneKeyLoginFail:" + msg);
    RelayNativeMsg("OneKeyLoginFail", msg);
}

void NativeMsgListener::OneKeyLoginClose(const std::string& msg) {
    Log::Info("OneKeyLoginClose:" + msg);
    RelayNativeMsg("OneKeyLoginClose", msg);
}

}  // namespace gh
