#pragma once
#include <optional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

// The receiver of the Android activity's callbacks: the activity sends one text to a method of the
// scene object that carries this component (by convention the object "NativeMsgListener"; the activity
// must use the object's name). Each method may log the text with its prefix and keep something, then
// relays the unchanged text to the game-logic table's "OnNativeMsgGet" under a fixed message name,
// through the scene's game manager; before that table is set the relay is dropped, while the log line
// and the side effect still happen. Not published to the scripts.
class NativeMsgListener : public Behaviour {
    GH_OBJECT(NativeMsgListener, Behaviour)
public:
    // The in-app store (not driven on this platform; its callbacks are accepted all the same).
    void IStoreReqProductListSucc(const std::string& str);
    void IStoreProductIdRet(const std::string& str);
    void IStoreReqProductSucc(const std::string& str);
    void IStoreHandleLostOrder(const std::string& str);
    void IStoreReqProductFailed(const std::string& str);
    // WeChat payment.
    void WXReqProductSucc(const std::string& str);
    void WXReqProductFailed(const std::string& str);
    // The launch intent's parameter: stored in the game manager's IntentParam before the relay.
    void SetIntentParam(const std::string& str);
    // The answer to RequestPermission.
    void OnRequestPermissionsResult(const std::string& str);
    // WeChat login and share.
    void WXLoginReqProductSucc(const std::string& str);
    void WXLoginReqProductFailed(const std::string& str);
    void WXLoginReqProductCancel(const std::string& str);
    void WXShareReqProductSucc(const std::string& str);
    void WXShareReqProductFailed(const std::string& str);
    void WXShareReqProductCancel(const std::string& str);
    // Alipay authorisation.
    void AliAuthSucc(const std::string& authCode);
    void AliAuthFail(const std::string& authCode);
    // One-key login.
    void OneKeyLoginSucc(const std::string& token);
    void OneKeyLoginFail(const std::string& msg);
    void OneKeyLoginClose(const std::string& msg);

    // The last product id the store reported (none before the first report).
    const std::optional<std::string>& CurrentProduct() const { return m_iapCurrentProduct; }

    template <class B>
    static void Reflect(B& t) {
        t.Method("IStoreReqProductListSucc", &NativeMsgListener::IStoreReqProductListSucc)
            .Method("IStoreProductIdRet", &NativeMsgListener::IStoreProductIdRet)
            .Method("IStoreReqProductSucc", &NativeMsgListener::IStoreReqProductSucc)
            .Method("IStoreHandleLostOrder", &NativeMsgListener::IStoreHandleLostOrder)
            .Method("IStoreReqProductFailed", &NativeMsgListener::IStoreReqProductFailed)
            .Method("WXReqProductSucc", &NativeMsgListener::WXReqProductSucc)
            .Method("WXReqProductFailed", &NativeMsgListener::WXReqProductFailed)
            .Method("SetIntentParam", &NativeMsgListener::SetIntentParam)
            .Method("OnRequestPermissionsResult", &NativeMsgListener::OnRequestPermissionsResult)
            .Method("WXLoginReqProductSucc", &NativeMsgListener::WXLoginReqProductSucc)
            .Method("WXLoginReqProductFailed", &NativeMsgListener::WXLoginReqProductFailed)
            .Method("WXLoginReqProductCancel", &NativeMsgListener::WXLoginReqProductCancel)
            .Method("WXShareReqProductSucc", &NativeMsgListener::WXShareReqProductSucc)
            .Method("WXShareReqProductFailed", &NativeMsgListener::WXShareReqProductFailed)
            .Method("WXShareReqProductCancel", &NativeMsgListener::WXShareReqProductCancel)
            .Method("AliAuthSucc", &NativeMsgListener::AliAuthSucc)
            .Method("AliAuthFail", &NativeMsgListener::AliAuthFail)
            .Method("OneKeyLoginSucc", &NativeMsgListener::OneKeyLoginSucc)
            .Method("OneKeyLoginFail", &NativeMsgListener::OneKeyLoginFail)
            .Method("OneKeyLoginClose", &NativeMsgListener::OneKeyLoginClose);
    }

private:
    std::optional<std::string> m_iapCurrentProduct;
};

}  // namespace gh
