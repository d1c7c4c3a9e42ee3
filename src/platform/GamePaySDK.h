#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gh {

// Login, payment, share and channel-report requests of the scripts, as named method calls on the app's
// Android activity (AndroidClass::HostActivity), plus the TapTap login. Every call returns at once; the
// outcome of a login, payment or share comes back later as a named text callback to the scene's
// NativeMsgListener, which relays it to the scripts' "OnNativeMsgGet".
//
// Arguments reach the activity in the order of the parameters, texts as Java strings (a null text as
// Java's null), integers boxed as java.lang.Integer. Nothing is checked or changed on the way. A failing
// Java call throws JavaException, which reaches a calling script as a script error.
class GamePaySDK {
public:
    using Text = std::optional<std::string>;
    GamePaySDK() = delete;

    // The store-payment initialisation flag; the scripts own it, no host code reads or writes it.
    static inline bool ApplePayInit = false;
    // Set when the store reports its product list (NativeMsgListener::IStoreReqProductListSucc).
    static inline bool GetAppleProducts = false;

    // Activity "WXStartPay"; the time stamp travels as its unsigned decimal text.
    static void WXStartPay(const Text& partnerId, const Text& waresid, const Text& orderid,
                           uint32_t timeStamp, const Text& sign);
    static void WXLogin(const Text& scope, const Text& state);
    static void PhoneLogin();
    static void WXShareImg(const Text& openId, const Text& path, const Text& type);
    static void WXShareWeb(const Text& openId, const Text& title, const Text& description,
                           const Text& webpageUrl, const Text& type);
    static void AliAuth(const Text& url);
    static void AliPay(const Text& orderinfo);
    // Channel reports: the key boxed, then the value.
    static void KuaiShou(int32_t key, const Text& value = std::string());
    static void BaiDu(int32_t key, const Text& value = std::string());
    static void DouYin(int32_t key, const Text& value = std::string());
    static void OneKeyLogin();
    static void OneKeyLoginInit();
    static void OneKeyLoginClear();
    static void OneKeyLoginQuit();

    // TapTap login (TapTapLogin.h): configure the SDK, log in (one message "TapTapLoginSucc",
    // "TapTapLoginClose" or "TapTapLoginFail" follows), log out (no message).
    static void TapTapInit();
    static void TapTapLogin();
    static void TapTapLogout();

    // The in-app store is not driven on this platform: these do nothing.
    static void IStoreDestroy() {}
    static void InitIStorePay() {}
    static void CheckIStoreHasLostOrders() {}
    static void FinishIStoreTransaction(const Text& id) {}
    static void RequestIStoreProducts(const Text& appData) {}
    static void IStoreBuyProduct(const Text& productIdentifer) {}
    static int32_t GetIStorePaymentCount() { return 0; }
};

}  // namespace gh
