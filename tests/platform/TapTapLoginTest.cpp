/*
 * Checks how TapTap init, login and logout turn settings and SDK answers into Lua messages and log
 * lines. A login or logout test arranges the SDK's answer and calls the member from Lua. Settle
 * then answers what is pending and steps frames until the chain of operations has ended, and only
 * after that are the journal, the log and the started operations compared. Three tests also search
 * the log for token or setting text, which must not appear there.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bind/LuaState.h"
#include "engine/android/TapTapSdk.h"
#include "engine/loop/Player.h"
#include "platform/GamePaySDK.h"
#include "platform/PlatformFixture.h"

namespace gh::test {
namespace {

class TapTapLoginTest : public PlatformTest {
protected:
    // Lets the SDK answer what is pending and the routines go on, until nothing is left.
    void Settle() {
        // One round is not enough, because an answer can lead to the next operation: a fresh login
        // goes through CurrentUser, Login and AccessToken. The limit of ten turns an endless chain
        // into a failure instead of a hang.
        for (int i = 0; i < 10; ++i) {
            size_t completed = TapTapSdk::CompletePending();
            Player::Step(0.1);
            // Stops only after a round that answered nothing and left nothing waiting, so an
            // operation completed in this round still gets one more frame before the caller reads
            // the journal.
            if (!completed && !TapTapSdk::PendingCount()) return;
        }
        // FAIL leaves Settle only; the calling test goes on and compares what it has.
        FAIL() << "the SDK kept starting operations";
    }
    std::vector<std::string> InfoLines() {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Info) out.push_back(l.text);
        return out;
    }
    bool LogMentions(const std::string& s) { return log.ContainsSubstring(s); }
};

const TapTapUser kUser{"5f2c", "小明"};
// Both confidential values begin with "secret-", so one search of the log finds either of them.
const TapTapAccessToken kToken{"kid-1", "secret-access-token", "mac", "secret-mac-key", "hmac-sha-1"};
// The journal is compared as text, so the names and the order of these fields matter, not just
// their values.
const std::string kTokenJson =
    R"({"kid":"kid-1","accessToken":"secret-access-token","tokenType":"mac","macKey":"secret-mac-key",)"
    R"("macAlgorithm":"hmac-sha-1"})";

TEST_F(TapTapLoginTest, InitPassesTheConfiguredClient) {
    WriteAppJson(R"({"settings": {"tapTapClientId": "abcdefghij01234567",
        "tapTapClientToken": "TokenTokenTokenTokenTokenTokenTokenToken",
        "tapTapServerUrl": "https://tap.example"}})");
    StartGame();
    Run("GamePaySDK.TapTapInit()");
    std::optional<TapTapConfig> c = TapTapSdk::Config();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clientId, "abcdefghij01234567");
    EXPECT_EQ(c->clientToken, "TokenTokenTokenTokenTokenTokenTokenToken");
    EXPECT_EQ(c->serverUrl, "https://tap.example");
    // No setting above gives the region, so this value does not come from app.json.
    EXPECT_EQ(c->region, TapTapRegion::China);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // Searching for a fragment also catches a token that was logged in part.
    EXPECT_FALSE(LogMentions("TokenToken"));
}

TEST_F(TapTapLoginTest, AMissingOrMalformedSettingIsLoggedWithoutItsValueAndRefusesTheInit) {
    const std::string id = "abcdefghij01234567", token = "TokenTokenTokenTokenTokenTokenTokenToken",
                      url = "https://tap.example";
    struct Case {
        const char* name;
        std::string settings;  // the JSON body of "settings"
        const char* error;     // null: the SDK is initialised
        std::string secret;    // a value the log must not show
    };
    // Fills in all three settings, so a row made with it differs from the good set in at most one
    // value and the error has to name that one.
    auto settings = [](const std::string& i, const std::string& t, const std::string& u) {
        return R"("tapTapClientId": ")" + i + R"(", "tapTapClientToken": ")" + t +
               R"(", "tapTapServerUrl": ")" + u + "\"";
    };
    // The good id has 18 characters and the good token 40, so substr(1) leaves 17 and 39, each one
    // short but made of valid characters. The token with a dash keeps the length of 40, so only
    // the character can be the reason for its refusal. With nothing set, the id is the setting
    // reported.
    const Case cases[] = {
        {"well formed", settings(id, token, url), nullptr, ""},
        {"a URL with a path and port", settings(id, token, "https://tap.example:8443/v1?x=1"), nullptr, ""},
        {"nothing set", "", "TapTapInit: the setting tapTapClientId is missing", ""},
        {"no token", R"("tapTapClientId": ")" + id + R"(", "tapTapServerUrl": ")" + url + "\"",
         "TapTapInit: the setting tapTapClientToken is missing", id},
        {"id of 17", settings(id.substr(1), token, url),
         "TapTapInit: the setting tapTapClientId is not 18 lower-case letters and digits", id.substr(1)},
        {"id with upper case", settings("ABCDEFGHIJ01234567", token, url),
         "TapTapInit: the setting tapTapClientId is not 18 lower-case letters and digits", "ABCDEFGHIJ"},
        {"token of 39", settings(id, token.substr(1), url),
         "TapTapInit: the setting tapTapClientToken is not 40 letters and digits", token.substr(1)},
        {"token with a dash", settings(id, "Token-TokenTokenTokenTokenTokenTokenToke", url),
         "TapTapInit: the setting tapTapClientToken is not 40 letters and digits", "Token-Token"},
        {"plain http", settings(id, token, "http://tap.example"),
         "TapTapInit: the setting tapTapServerUrl is not an https URL", "http://tap.example"},
        {"no host", settings(id, token, "https://"),
         "TapTapInit: the setting tapTapServerUrl is not an https URL", ""},
        {"a space", settings(id, token, "https://tap.example/a b"),
         "TapTapInit: the setting tapTapServerUrl is not an https URL", "tap.example/a b"},
    };
    for (const Case& c : cases) {
        // Brings the init count back to 0, so that 0 or 1 below speaks for this row alone.
        TapTapSdk::Reset();
        log.Clear();
        WriteAppJson("{\"settings\": {" + c.settings + "}}");
        // Called straight from C++, since this test starts no game. The settings are read at the
        // time of the call, so loading a new app.json just before it is enough.
        GamePaySDK::TapTapInit();
        if (!c.error) {
            EXPECT_EQ(TapTapSdk::InitCount(), 1) << c.name;
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.name;
            continue;
        }
        // A refusal shows in three ways: the SDK's init was not reached, one error names the
        // setting, and another says that the SDK is not initialised.
        EXPECT_EQ(TapTapSdk::InitCount(), 0) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "TapTapInit: the TapTap login SDK is not initialised"))
            << c.name;
        // The text to look for may be a valid value: in the "no token" row it is the good id,
        // because a refusal must not log the other settings either.
        if (!c.secret.empty()) {
            EXPECT_FALSE(LogMentions(c.secret)) << c.name;
        }
    }
}

TEST_F(TapTapLoginTest, EachOutcomeSendsItsOneMessage) {
    using Op = TapTapSdk::Operation;
    struct Case {
        const char* name;
        // Runs after the SDK was reset, so a row sets up only what differs from a signed-out user.
        std::function<void()> arrange;
        std::vector<std::string> messages;
        std::vector<std::string> info;  // the info lines of the login
        // In the order they were started. The list ends where the chain stopped: a cancelled login
        // has no AccessToken.
        std::vector<Op> started;
        const char* error;  // a routine error in the log, or null
    } cases[] = {
        {"already signed in",
         [] { TapTapSdk::SetSignedIn(kUser, kToken); },
         {"TapTapLoginSucc|" + kTokenJson + "|2"},
         {"已登录"},
         {Op::CurrentUser, Op::AccessToken},
         nullptr},
        {"signed in by this login",
         [] { TapTapSdk::SetLoginSucceeds(kUser, kToken); },
         {"TapTapLoginSucc|" + kTokenJson + "|2"},
         {"当前未登录", "login success:" + kUser.ToString()},
         {Op::CurrentUser, Op::Login, Op::AccessToken},
         nullptr},
        {"cancelled",
         [] { TapTapSdk::SetLoginFails(80002, "user cancel"); },
         {"TapTapLoginClose|登录取消|2"},
         {"当前未登录", "encounter exception:80002 message:user cancel", "登录取消"},
         {Op::CurrentUser, Op::Login},
         nullptr},
        {"TapTap error with a negative code",
         [] { TapTapSdk::SetLoginFails(-7, "bad client"); },
         {"TapTapLoginFail|错误码-7|2"},
         {"当前未登录", "encounter exception:-7 message:bad client"},
         {Op::CurrentUser, Op::Login},
         nullptr},
        {"another failure of the login",
         [] { TapTapSdk::SetLoginBreaks("socket closed"); },
         {},
         {"当前未登录"},
         {Op::CurrentUser, Op::Login},
         nullptr},
        {"current-user query fails",
         [] { TapTapSdk::FailNext(Op::CurrentUser, "user store broken"); },
         {},
         {},
         {Op::CurrentUser},
         "user store broken"},
        {"token query fails",
         [] {
             // With a user signed in the chain reaches the token query without a login, so the
             // failure set next hits that step.
             TapTapSdk::SetSignedIn(kUser, kToken);
             TapTapSdk::FailNext(Op::AccessToken, "token store broken");
         },
         {},
         {"已登录"},
         {Op::CurrentUser, Op::AccessToken},
         "token store broken"},
        {"no token",
         [] { TapTapSdk::SetSignedIn(kUser, std::nullopt); },
         {},
         {"已登录"},
         {Op::CurrentUser, Op::AccessToken},
         "no access token"},
    };
    StartGame();
    for (const Case& c : cases) {
        TapTapSdk::Reset();
        // Set again after the reset, because the rows rely on answers that wait for Settle.
        TapTapSdk::SetCompletion(TapTapSdk::Completion::Manual);
        ClearJournal();
        log.Clear();
        c.arrange();
        // The note sits in the same chunk and marks the moment the call came back; a message sent
        // during the call would stand before it.
        Run("GamePaySDK.TapTapLogin() note('returned')");
        // The member returned while the SDK had not answered yet.
        EXPECT_EQ(Journal(), std::vector<std::string>{"returned"}) << c.name;
        ClearJournal();
        Settle();
        EXPECT_EQ(Journal(), c.messages) << c.name;
        EXPECT_EQ(InfoLines(), c.info) << c.name;
        EXPECT_EQ(TapTapSdk::Started(), c.started) << c.name;
        // The login asks for no permissions, and rows that start no login expect the same empty
        // list.
        EXPECT_EQ(TapTapSdk::LastLoginPermissions(), std::vector<std::string>{}) << c.name;
        if (c.error)
            EXPECT_TRUE(log.ContainsSubstring(c.error)) << c.name;
        else
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.name;
        // The token goes to the scripts only.
        EXPECT_FALSE(LogMentions("secret-")) << c.name;
    }
}

TEST_F(TapTapLoginTest, AnswersAtHandArriveBeforeTheMemberReturns) {
    StartGame();
    // With answers at once the whole chain runs inside the call and needs no frame, so the message
    // comes before "returned", the reverse of the manual case above.
    TapTapSdk::SetCompletion(TapTapSdk::Completion::AtOnce);
    TapTapSdk::SetLoginSucceeds(kUser, kToken);
    Run("GamePaySDK.TapTapLogin() note('returned')");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"TapTapLoginSucc|" + kTokenJson + "|2", "returned"}));
}

TEST_F(TapTapLoginTest, TwoLoginsAtOnceEachSendTheirMessage) {
    StartGame();
    TapTapSdk::SetLoginSucceeds(kUser, kToken);
    // The second call comes before the first has an answer, so two chains run side by side and
    // neither is refused or merged.
    Run("GamePaySDK.TapTapLogin() GamePaySDK.TapTapLogin()");
    Settle();
    // Both found nobody signed in, so both logged in.
    EXPECT_EQ(Journal(), std::vector<std::string>(2, "TapTapLoginSucc|" + kTokenJson + "|2"));
    // Two lines for each login: nobody signed in, then the success.
    EXPECT_EQ(log.Count(LogLevel::Info), 4);
}

TEST_F(TapTapLoginTest, LogoutSignsOutSilently) {
    StartGame();
    TapTapSdk::SetSignedIn(kUser, kToken);
    log.Clear();
    Run("GamePaySDK.TapTapLogout()");
    // The logout has been started but not answered, so the user is still there until Settle.
    EXPECT_TRUE(TapTapSdk::SignedInUser());
    Settle();
    EXPECT_FALSE(TapTapSdk::SignedInUser());
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(log.Lines().empty());

    // A failed logout is the routine's error in the log and nothing else.
    TapTapSdk::FailNext(TapTapSdk::Operation::Logout, "logout refused");
    // Nobody is signed in by now; the error comes from the arranged failure alone.
    Run("GamePaySDK.TapTapLogout()");
    Settle();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "logout refused"));
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace gh::test
