/*
 * Passes the scripts' login, payment, sharing and channel-report requests on to the app. All but
 * the TapTap calls wrap their arguments as Java values and go through one helper, which fetches
 * the host activity and calls the method of the given name on it. The TapTap calls go to the
 * TapTapLogin class instead.
 */
#include "platform/GamePaySDK.h"

#include <string>
#include <vector>

#include "engine/android/JavaValue.h"
#include "platform/AndroidClass.h"
#include "platform/TapTapLogin.h"

namespace gh {

namespace {

JavaValue S(const GamePaySDK::Text& t) {
    return JavaValue::String(t);
}

// The method is found by its name at run time, so the compiler cannot notice a mismatch: name,
// argument order and argument types must agree with the Java side.
void Activity(const char* method, std::vector<JavaValue> args = {}) {
    AndroidClass::HostActivity().Call(method, std::move(args));
}

}  // namespace

void GamePaySDK::WXStartPay(const Text& partnerId, const Text& waresid, const Text& orderid,
                            uint32_t timeStamp, const Text& sign) {
    // As text the time stamp keeps its full unsigned range; 3000000000 would not fit Java's signed
    // 32-bit Integer.
    Activity("WXStartPay",
             {S(partnerId), S(waresid), S(orderid), JavaValue::String(std::to_string(timeStamp)), S(sign)});
}

void GamePaySDK::WXLogin(const Text& scope, const Text& state) {
    Activity("WXLogin", {S(scope), S(state)});
}
void GamePaySDK::PhoneLogin() {
    Activity("PhoneLogin");
}

void GamePaySDK::WXShareImg(const Text& openId, const Text& path, const Text& type) {
    Activity("WXShareImg", {S(openId), S(path), S(type)});
}

void GamePaySDK::WXShareWeb(const Text& openId, const Text& title, const Text& description,
                            const Text& webpageUrl, const Text& type) {
    Activity("WXShareWeb", {S(openId), S(title), S(description), S(webpageUrl), S(type)});
}

void GamePaySDK::AliAuth(const Text& url) {
    Activity("AliAuth", {S(url)});
}
void GamePaySDK::AliPay(const Text& orderinfo) {
    Activity("AliPay", {S(orderinfo)});
}
// The key is not interpreted here. KuaiShou, BaiDu and DouYin differ only in the activity method
// they name.
void GamePaySDK::KuaiShou(int32_t key, const Text& value) {
    Activity("KuaiShou", {JavaValue::Integer(key), S(value)});
}
void GamePaySDK::BaiDu(int32_t key, const Text& value) {
    Activity("BaiDu", {JavaValue::Integer(key), S(value)});
}
void GamePaySDK::DouYin(int32_t key, const Text& value) {
    Activity("DouYin", {JavaValue::Integer(key), S(value)});
}
void GamePaySDK::OneKeyLogin() {
    Activity("OneKeyLogin");
}
void GamePaySDK::OneKeyLoginInit() {
    Activity("OneKeyLoginInit");
}
void GamePaySDK::OneKeyLoginClear() {
    Activity("OneKeyLoginClear");
}
void GamePaySDK::OneKeyLoginQuit() {
    Activity("OneKeyLoginQuit");
}

// Qualified: inside GamePaySDK the bare name TapTapLogin is the member function.
void GamePaySDK::TapTapInit() {
    gh::TapTapLogin::Init();
}
void GamePaySDK::TapTapLogin() {
    gh::TapTapLogin::Login();
}
void GamePaySDK::TapTapLogout() {
    gh::TapTapLogin::Logout();
}

}  // namespace gh
