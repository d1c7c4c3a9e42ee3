#include "platform/TapTapLogin.h"

#include <algorithm>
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

bool TapTapLogin::IsClientId(std::string_view v) {
    return v.size() == 18 && std::all_of(v.begin(), v.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool TapTapLogin::IsClientToken(std::string_view v) {
    return v.size() == 40 && std::all_of(v.begin(), v.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool TapTapLogin::IsServerUrl(std::string_view v) {
    constexpr std::string_view scheme = "https://";
    if (v.size() <= scheme.size() || v.substr(0, scheme.size()) != scheme) return false;
    // A host first, and nothing that is no part of a URL (spaces, controls, quotes, non-ASCII).
    std::string_view rest = v.substr(scheme.size());
    if (rest.front() == '/' || rest.front() == ':' || rest.front() == '?' || rest.front() == '#')
        return false;
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '`';
    });
}

bool TapTapLogin::Init() {
    struct Item {
        const char* setting;
        bool (*valid)(std::string_view);
        const char* form;
    };
    const Item items[] = {
        {kClientIdSetting, &IsClientId, "18 lower-case letters and digits"},
        {kClientTokenSetting, &IsClientToken, "40 letters and digits"},
        {kServerUrlSetting, &IsServerUrl, "an https URL"},
    };
    // The values are the app's credential: a bad one is named, never shown.
    bool ok = true;
    for (const Item& item : items) {
        if (!Application::settings().contains(item.setting)) {
            Log::Error(std::string("TapTapInit: the setting ") + item.setting + " is missing");
            ok = false;
        } else if (!item.valid(Application::Setting(item.setting))) {
            Log::Error(std::string("TapTapInit: the setting ") + item.setting + " is not " + item.form);
            ok = false;
        }
    }
    if (!ok) {
        Log::Error("TapTapInit: the TapTap login SDK is not initialised");
        return false;
    }
    TapTapConfig config = TapTapConfigBuilder()
                              .ClientId(Application::Setting(kClientIdSetting))
                              .ClientToken(Application::Setting(kClientTokenSetting))
                              .ServerUrl(Application::Setting(kServerUrlSetting))
                              .Region(TapTapRegion::China)
                              .Build();
    TapTapSdk::Init(config);
    return true;
}

// Engine routines with no owner: a login outlives whatever view asked for it.
void TapTapLogin::Login() {
    Scheduler::Start(nullptr, LoginRoutine());
}
void TapTapLogin::Logout() {
    Scheduler::Start(nullptr, LogoutRoutine());
}

}  // namespace gh
