#pragma once

namespace gh {

// Login with a TapTap account through the TapTap login SDK, which runs inside the game process. The
// results reach the scripts' "OnNativeMsgGet" like the activity's callbacks:
//   "TapTapLoginSucc"  the access token as one JSON object (kid, accessToken, tokenType, macKey,
//                      macAlgorithm), once a user is signed in, already or by this login;
//   "TapTapLoginClose" "登录取消" when the player cancelled the login (TapTap error 80002);
//   "TapTapLoginFail"  "错误码" followed by the TapTap error code, for any other TapTap error.
// The token goes to the scripts only: it is never logged.
//
// The client configuration comes from app.json "settings": "tapTapClientId", "tapTapClientToken" and
// "tapTapServerUrl" (empty when missing; a deployment sets its own).
class TapTapLogin {
public:
    TapTapLogin() = delete;

    // Configures and initialises the SDK: client id, client token, server URL, region (mainland China).
    static void Init();
    // Starts a login routine and returns when it first has to wait for the SDK (with the result already
    // sent when every SDK answer was there at once). Each call runs a routine of its own.
    static void Login();
    // Starts a routine that signs the current user out; nothing is sent or logged when it is done.
    static void Logout();
};

}  // namespace gh
