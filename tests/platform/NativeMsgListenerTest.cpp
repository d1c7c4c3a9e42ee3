/*
 * Sends callbacks through the Java bridge and checks the places where they can show: the Lua
 * journal, the info log and the values left on native objects. The usual path is StartGame, then
 * Deliver, then a comparison of the whole journal, so a surplus relay fails as surely as a missing
 * one. Two tests build the scene by hand instead, because they need messages to arrive before the
 * Lua game table exists or with no game manager at all.
 */
#include <gtest/gtest.h>

#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "engine/android/JavaBridge.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "platform/GamePaySDK.h"
#include "platform/NativeMsgListener.h"
#include "platform/PlatformFixture.h"

namespace gh::test {
namespace {

using NativeMsgListenerTest = PlatformTest;

// Keeps the texts in log order, so comparing the result with a full list also proves that no other
// info line was written.
std::vector<std::string> InfoLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
}

TEST_F(NativeMsgListenerTest, EveryCallbackRelaysItsUnchangedTextUnderItsFixedName) {
    struct Case {
        const char* method;
        const char* id;         // null: nothing is relayed
        const char* logPrefix;  // null: nothing is logged
    } cases[] = {
        {"IStoreReqProductListSucc", "ApplePayGetProductsSucc", "ApplePayGetProductsSucc:"},
        {"IStoreProductIdRet", nullptr, "IStoreProductIdRet:"},
        {"IStoreReqProductSucc", "ApplePaySuccess", nullptr},
        {"IStoreHandleLostOrder", "ApplePayHandleLostOrder", nullptr},
        {"IStoreReqProductFailed", "ApplePayFailed", "ApplePayFailed:"},
        {"WXReqProductSucc", "WXPaySucc", "WXPaySucc:"},
        {"WXReqProductFailed", "WXPayFailed", "WXPayFailed:"},
        {"SetIntentParam", "SetIntentParam", "SetIntentParam:"},
        {"OnRequestPermissionsResult", "OnRequestPermissionsResult", nullptr},
        {"WXLoginReqProductSucc", "WXLoginSucc", nullptr},
        {"WXLoginReqProductFailed", "WXLoginFailed", "WXLoginFailed:"},
        {"WXLoginReqProductCancel", "WXLoginCancel", "WXLoginCancel:"},
        {"WXShareReqProductSucc", "WXShareSucc", "WXShareSucc:"},
        {"WXShareReqProductFailed", "WXShareFailed", "WXShareFailed:"},
        {"WXShareReqProductCancel", "WXShareCancel", "WXShareCancel:"},
        {"AliAuthSucc", "AliAuthSucc", nullptr},
        {"AliAuthFail", "AliAuthFail", nullptr},
        {"OneKeyLoginSucc", "OneKeyLoginSucc", nullptr},
        {"OneKeyLoginFail", "OneKeyLoginFail", "OneKeyLoginFail:"},
        {"OneKeyLoginClose", "OneKeyLoginClose", "OneKeyLoginClose:"},
    };
    // Pins the size of the table: a row added or dropped must change this number too.
    ASSERT_EQ(std::size(cases), 20u);
    StartGame();
    for (const Case& c : cases) {
        // The first text mixes Chinese characters, quotes, braces and an ampersand, so escaping or
        // parsing on the way would change it. The second shows that a callback without text is
        // still passed on.
        for (const std::string& text : {std::string("code=1&msg=登录 {\"a\":1}"), std::string()}) {
            // The journal and the log pile up over deliveries; both are emptied so that the
            // comparisons see this one only.
            ClearJournal();
            log.Clear();
            Deliver(c.method, text);
            std::vector<std::string> relayed;
            // The 2 is the number of arguments the Lua table received, the name and the text, so
            // an extra argument would fail here as well.
            if (c.id) relayed.push_back(std::string(c.id) + "|" + text + "|2");
            EXPECT_EQ(Journal(), relayed) << c.method;
            std::vector<std::string> expectedLog;
            if (c.logPrefix) expectedLog.push_back(c.logPrefix + text);
            EXPECT_EQ(InfoLines(log), expectedLog) << c.method;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// The one callback in the table above without a relay name: its text stays in the receiver, where
// CurrentProduct goes from nullopt to the id.
TEST_F(NativeMsgListenerTest, ProductIdIsOnlyKept) {
    StartGame();
    auto* listener = World::FindObjectOfType<NativeMsgListener>();
    EXPECT_EQ(listener->CurrentProduct(), std::nullopt);
    ClearJournal();
    log.Clear();
    Deliver("IStoreProductIdRet", "gem_pack_6");
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(InfoLines(log), std::vector<std::string>{"IStoreProductIdRet:gem_pack_6"});
    EXPECT_EQ(listener->CurrentProduct(), "gem_pack_6");
}

TEST_F(NativeMsgListenerTest, IntentParamIsStoredBeforeTheScriptHearsOfIt) {
    StartGame();
    // The handler reads the parameter from the game manager, not from its own arguments, so "seen
    // room=42" appears only if the value was stored before the relay. The table notes the message
    // before it calls onMsg, which fixes the order of the two entries.
    Run(R"(game.onMsg = function(id, text)
        note("seen " .. ComponentSingletion_GameMgr.Instance.IntentParam)
    end)");
    Deliver("SetIntentParam", "room=42");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SetIntentParam|room=42|2", "seen room=42"}));
    EXPECT_EQ(GameMgr::Instance()->IntentParam, "room=42");
}

TEST_F(NativeMsgListenerTest, CallbacksBeforeTheGameTableStillLogAndKeepTheirEffects) {
    // Messages are delivered at the input step, before the game manager starts the Lua host.
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    // StartGame would not do here, since it already runs a frame and the Lua table exists after
    // that. Both messages have to be waiting when the first frame begins.
    SceneObject::Create("NativeMsgListener")->AddComponent<NativeMsgListener>();
    JavaBridge::SendMessage("NativeMsgListener", "SetIntentParam", "invite=7");
    JavaBridge::SendMessage("NativeMsgListener", "IStoreReqProductListSucc", "[]");
    Player::Step(0.1);
    // The fixture clears this static flag in SetUp, so true can only come from the product-list
    // callback.
    EXPECT_TRUE(GamePaySDK::GetAppleProducts);
    EXPECT_EQ(GameMgr::Instance()->IntentParam, "invite=7");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SetIntentParam:invite=7"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ApplePayGetProductsSucc:[]"));
    // The table came later: it heard nothing, and reads the stored parameter.
    ASSERT_NE(GameMgr::Instance()->GameLuaMgr(), nullptr);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Lua().DoString("return ComponentSingletion_GameMgr.Instance.IntentParam").at(0).AsString(),
              "invite=7");
}

TEST_F(NativeMsgListenerTest, WithoutAGameManagerNothingIsRelayedAndNoneIsCreated) {
    SceneObject::Create("NativeMsgListener")->AddComponent<NativeMsgListener>();
    JavaBridge::SendMessage("NativeMsgListener", "WXReqProductSucc", "x");
    JavaBridge::SendMessage("NativeMsgListener", "SetIntentParam", "y");
    Player::Step(0.1);
    EXPECT_EQ(World::FindObjectOfType<GameMgr>(), nullptr);
    EXPECT_EQ(LuaManager::Existing(), nullptr);
    // The log line needs no manager; only the relay and the stored parameter have nowhere to go,
    // which the other line reports.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "WXPaySucc:x"));
    EXPECT_TRUE(log.ContainsSubstring("no game manager"));
}

TEST_F(NativeMsgListenerTest, AScriptErrorIsLoggedAndLaterCallbacksStillArrive) {
    StartGame();
    Run(R"(game.onMsg = function(id) if id == "WXPaySucc" then error("script broke") end end)");
    // Both messages are sent before the single step, so the error is raised while the second one
    // still waits. Two Deliver calls would put them in separate frames and miss that case.
    JavaBridge::SendMessage("NativeMsgListener", "WXReqProductSucc", "a");
    JavaBridge::SendMessage("NativeMsgListener", "AliAuthSucc", "b");
    Player::Step(0.1);
    EXPECT_TRUE(log.ContainsSubstring("script broke"));
    // The message whose handler failed is listed too, because it is noted before onMsg runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"WXPaySucc|a|2", "AliAuthSucc|b|2"}));
}

}  // namespace
}  // namespace gh::test
