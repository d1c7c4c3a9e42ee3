#include "platform/TapTapLogin.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/android/TapTapException.h"
#include "engine/android/TapTapSdk.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/loop/Routine.h"
#include "platform/detail/NativeRelay.h"

namespace gh {

namespace {

// The TapTap error code of a login the player cancelled.
constexpr int kLoginCancelled = 80002;

Routine LoginRoutine() {
    auto current = TapTapSdk::GetCurrentUser();
    co_await current;
    // A failed query throws out of the routine: the engine logs it as the routine's error.
    if (current->Result()) {
        Log::Info("已登录");
    } else {
        Log::Info("当前未登录");
        auto login = TapTapSdk::Login({});
        co_await login;
        std::optional<TapTapException> error;
        try {
            Log::Info("login success:" + login->Result().ToString());
        } catch (const TapTapException& e) {
            error = e;
        } catch (...) {
            // A failure that is no TapTap error ends the login without a word.
            co_return;
        }
        if (error) {
            Log::Info("encounter exception:" + std::to_string(error->code()) +
                      " message:" + error->message());
            if (error->code() == kLoginCancelled) {
                Log::Info("登录取消");
                detail::RelayNativeMsg("TapTapLoginClose", "登录取消");
            } else {
                detail::RelayNativeMsg("TapTapLoginFail", "错误码" + std::to_string(error->code()));
            }
            co_return;
        }
    }
    auto token = TapTapSdk::GetAccessToken();
    co_await token;
    const std::optional<TapTapAccessToken>& accessToken = token->Result();
    if (!accessToken) throw std::runtime_error("TapTapLogin: the SDK handed out no access token");
    detail::RelayNativeMsg("TapTapLoginSucc", accessToken->ToJson());
}

Routine LogoutRoutine() {
    auto logout = TapTapSdk::Logout();
    co_await logout;
    logout->Result();  // a failure is the routine's error
}

}  // namespace

void TapTapLogin::Init() {
    TapTapConfig config = TapTapConfigBuilder()
                              .ClientId(Application::Setting("tapTapClientId"))
                              .ClientToken(Application::Setting("tapTapClientToken"))
                              .ServerUrl(Application::Setting("tapTapServerUrl"))
                              .Region(TapTapRegion::China)
                              .Build();
    if (config.clientId.empty() || config.clientToken.empty() || config.serverUrl.empty())
        Log::Warning(
            "TapTapInit: the TapTap client is not configured (settings tapTapClientId, "
            "tapTapClientToken, tapTapServerUrl)");
    TapTapSdk::Init(config);
}

// Engine routines with no owner: a login outlives whatever view asked for it.
void TapTapLogin::Login() {
    Scheduler::Start(nullptr, LoginRoutine());
}
void TapTapLogin::Logout() {
    Scheduler::Start(nullptr, LogoutRoutine());
}

}  // namespace gh
