#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace gh {

// The player's Android activity and TapTap account, set up from the app package's rule file. The Java
// bridge records and logs every call; the rules say how the activity answers:
//
//   {"methods": {
//      "GetChannelInfo": {"returns": "official"},
//      "WXLogin": {"replies": [{"object": "NativeMsgListener", "method": "WXLoginReqProductSucc",
//                               "text": "code", "frames": 2}]},
//      "AliAuth": {"missing": true}},
//    "taptap": {
//      "user": {"objectId": "u1", "nickname": "Tap"}, "token": {"kid": .., "accessToken": .., ..},
//      "login": {"result": "success" | "cancel" | "fail", "code": -7, "message": "..", "user": .., "token":
//      ..}, "frames": 0}}
//
// A method's "returns" is its value (a text, a whole number, a number, a boolean or null); "replies" are
// callbacks the activity sends after the call, each `frames` frames later (default 1); "missing" makes
// the call fail as a method the activity lacks (java.lang.NoSuchMethodError). Methods without a rule
// answer with the Java default. "taptap" gives the user signed in at start (with its token), what a
// login does (success signs in "user" with "token"; "cancel" is the TapTap error 80002; "fail" the error
// "code"), and how many frames each SDK operation takes (0: it completes as it starts; default 1).
class SimulatedActivity {
public:
    // The rule file's name in the app package.
    static constexpr const char* kRuleFile = "activity.json";

    // Applies the rules; a malformed document changes nothing and gives false with `error`.
    static bool Apply(const nlohmann::json& rules, std::string* error);
    // Reads and applies a rule file.
    static bool LoadFile(const std::string& path, std::string* error);
};

}  // namespace gh
