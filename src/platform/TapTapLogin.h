#pragma once
#include <string_view>

namespace gh {

// Login with a TapTap account through the TapTap login SDK, which runs inside the game process. The
// results reach the scripts' "OnNativeMsgGet" like the activity's callbacks:
//   "TapTapLoginSucc"  the access token as one JSON object (kid, accessToken, tokenType, macKey,
//                      macAlgorithm), once a user is signed in, already or by this login;
//   "TapTapLoginClose" "登录取消" when the player cancelled the login (TapTap error 80002);
//   "TapTapLoginFail"  "错误码" followed by the TapTap error code, for any other TapTap error.
// The token goes to the scripts only: it is never logged.
//
// The client configuration comes from app.json "settings": "tapTapClientId" (18 lower-case letters and
// digits), "tapTapClientToken" (40 letters and digits: the app's client credential) and
// "tapTapServerUrl" (an https URL). The repository ships dummy values; a deployment sets its own.
class TapTapLogin {
public:
    static constexpr const char* kClientIdSetting = "tapTapClientId";
    static constexpr const char* kClientTokenSetting = "tapTapClientToken";
    static constexpr const char* kServerUrlSetting = "tapTapServerUrl";

    TapTapLogin() = delete;

    // Configures and initialises the SDK: client id, client token, server URL, region (mainland China).
    // A missing or malformed setting is logged as an error (naming the setting, never showing its
    // value) and the SDK is not initialised: false.
    static bool Init();
    // The forms of the three settings.
    static bool IsClientId(std::string_view v);
    static bool IsClientToken(std::string_view v);
    static bool IsServerUrl(std::string_view v);
    // Starts a login routine and returns when it first has to wait for the SDK (with the result already
    // sent when every SDK answer was there at once). Each call runs a routine of its own.
    static void Login();
    // Starts a routine that signs the current user out; nothing is sent or logged when it is done.
    static void Logout();
};

}  // namespace gh
