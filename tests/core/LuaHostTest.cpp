/*
 * Drives the Lua host through its life: a state is built, started, closed and rebuilt, by direct
 * calls or by GameMgr during Player::Step. The LuaHostTest cases write scripts as resources or run
 * them as text, then read back Lua globals, log lines or exceptions. The publishing callback and
 * the Yielders switch are static, so a test that changes one has to put it back before it ends.
 * The last tests cover the cached wait objects and how a singleton component is found or made.
 */
#include <gtest/gtest.h>

#include "Register.h"
#include "assets/ResourceMgr.h"
#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaConst.h"
#include "core/LuaManager.h"
#include "core/LuaUtil.h"
#include "core/TimerMgr.h"
#include "core/Yielders.h"
#include "engine/loop/Player.h"
#include "support/game/GameFixture.h"

namespace gh::test {
namespace {

class LuaHostTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UseAppFolder();
    }
    void Downloaded(const std::string& rel, const std::string& text) {
        dir.Write("data/Downloads/StreamingAssets/" + rel, text);
    }
    LuaManager* StartedHost() {
        // Instance() already hands back a host with a state, so InitStart can follow at once.
        // After a Close, NewLuaState has to come first.
        LuaManager* host = LuaManager::Instance();
        host->InitStart();
        return host;
    }
};

TEST_F(LuaHostTest, EveryStatePublishesWhatTheBootHandedOver) {
    // The boot (RegisterSystemComponents) handed over the system's classes.
    EXPECT_FALSE(StartedHost()->lua->GetGlobal("GameMgr").IsNil());
    LuaManager::Instance()->Close();

    int published = 0;
    // The callback refers to the local counter, so it must not stay installed after this test;
    // handing over nullptr further down drops it.
    LuaManager::SetPublishing([&published](LuaState& lua) {
        ++published;
        lua.SetGlobal("handedOver", true);
    });
    LuaManager::Instance()->NewLuaState();
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(LuaManager::Instance()->lua->GetGlobal("handedOver").IsTruthy());
    // A new callback takes the place of the old one instead of joining it, so the system's classes
    // are gone from this state.
    EXPECT_TRUE(LuaManager::Instance()->lua->GetGlobal("GameMgr").IsNil());

    // None handed over: the state still builds, without host classes, and says why.
    LuaManager::SetPublishing(nullptr);
    LuaManager::Instance()->NewLuaState();
    EXPECT_TRUE(LuaManager::Instance()->lua->GetGlobal("handedOver").IsNil());
    EXPECT_TRUE(log.ContainsSubstring("LuaManager: no publishing was handed over at start-up"));
    // The callback is static and outlives the state, so the usual one is handed over again for the
    // tests that follow.
    RegisterSystemComponents();
}

TEST_F(LuaHostTest, MainAndMainDotLuaReadTheSameFile) {
    Resource("Lua/Main.lua", "-- main");
    LuaManager* host = StartedHost();
    auto a = host->loader->ReadFile("Main");
    auto b = host->loader->ReadFile("Main.lua");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(*a, "-- main");
}

TEST_F(LuaHostTest, MissingScriptFailsWithThePlacesTried) {
    LuaManager* host = StartedHost();
    // The message lists the places in search order: each pattern with its '?' filled in, then the
    // two fixed places.
    std::string expected = "cannot open Main.lua: No such file or directory";
    for (const std::string& pattern : host->loader->SearchPatterns()) {
        std::string line = pattern;
        for (size_t at = line.find('?'); at != std::string::npos; at = line.find('?'))
            line.replace(at, 1, "Main");
        expected += "\n\tno file '" + line + "'";
    }
    expected += "\n\tno file './Resources/Main.lua'";
    expected += "\n\tno file '" + ResourceMgr::DataPath() + "/Lua/Main.lua'";
    try {
        host->DoFile("Main.lua");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
    // The download folder ends in "/", so the last line has two separators in a row.
    EXPECT_NE(expected.find("StreamingAssets//Lua/Main.lua"), std::string::npos);
}

TEST_F(LuaHostTest, RebuildingTheStateAddsTheDownloadPatternOnce) {
    LuaManager* host = StartedHost();
    host->Close();
    host->NewLuaState();
    host->InitStart();
    std::string pattern = ResourceMgr::DataPath() + "lua/?.lua";
    const auto& patterns = host->loader->SearchPatterns();
    // InitStart ran twice, once in StartedHost and once after the rebuild, yet the pattern must
    // not be listed twice.
    EXPECT_EQ(std::count(patterns.begin(), patterns.end(), pattern), 1);
    EXPECT_EQ(patterns.back(), pattern);
}

TEST_F(LuaHostTest, CloseIsSafeWithoutAStateAndQuitCreatesNoHost) {
    LuaManager* host = LuaManager::Instance();
    host->Close();
    host->Close();
    EXPECT_EQ(host->lua, nullptr);
    host->InitStart();  // nothing to start
    // With the host destroyed, the quit below begins without one; Existing() looks for a host
    // without making it, unlike Instance().
    Object::DestroyImmediate(host->gameObject());

    SceneObject* go = SceneObject::Create("GameMgr");
    go->AddComponent<GameMgr>()->OnApplicationQuit();
    EXPECT_EQ(LuaManager::Existing(), nullptr);
}

TEST_F(LuaHostTest, ResetTwiceInOneFrameRebuildsTwiceAtTheEndOfTheFrame) {
    Resource("Lua/Main.lua", "function Main() end");
    Resource("Lua/Global/LGameMgr.lua",
             "starts = (starts or 0) + 1\nreturn {Start = function() print('start ' .. starts) end}");
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Player::Step(0.1);  // GameMgr starts: state built and started, Main called
    uint32_t before = LuaManager::Instance()->lua->Generation();
    GameMgr::Instance()->StartGame(true);
    GameMgr::Instance()->StartGame(true);
    EXPECT_EQ(LuaManager::Instance()->lua->Generation(), before);
    Player::Step(0.1);
    // Both requests are carried out, not merged: each one builds a fresh state, which raises the
    // generation by one.
    EXPECT_EQ(LuaManager::Instance()->lua->Generation(), before + 2);
    // Each rebuilt state begins with starts unset, so both print "start 1"; a state kept between
    // the resets would print "start 2". The first Step printed nothing, or the count would be 3.
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "start 1"));
}

TEST_F(LuaHostTest, LogicTableFailureKeepsThePreviousTable) {
    Resource("Lua/Main.lua", "function Main() end");
    Resource("Lua/Global/LGameMgr.lua", "if broken then error('bad table') end return {}");
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Player::Step(0.1);
    GameMgr* gm = GameMgr::Instance();
    gm->StartGame(false);
    LuaTable* first = gm->GameLuaMgr();
    ASSERT_NE(first, nullptr);
    // LGameMgr.lua runs again on each StartGame(false) in the same state, so this global makes the
    // second run raise an error before it returns a table.
    LuaManager::Instance()->lua->SetGlobal("broken", true);
    EXPECT_THROW(gm->StartGame(false), LuaException);
    EXPECT_EQ(gm->GameLuaMgr(), first);
}

TEST_F(LuaHostTest, DeviceIdKeepsTheStoredValueForAnEmptyText) {
    GameMgr* gm = SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    // A null oaid means no call. The steps share one GameMgr, so their order matters: the empty
    // text leaves first the default "00000000" and later "abc" in place.
    struct Step {
        const char* oaid;
        const char* imei;
    } steps[] = {{nullptr, "00000000"}, {"", "00000000"}, {"abc", "abc"}, {"", "abc"}};
    for (const Step& s : steps) {
        if (s.oaid) gm->GetAndroidOAID(s.oaid);
        EXPECT_EQ(gm->OnGetImei(), s.imei);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mob Oaid--->abc"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Imei--->abc"));
}

TEST_F(LuaHostTest, CallLuaFunctionSkipsWhatIsMissingAndSurfacesScriptErrors) {
    LuaManager* host = StartedHost();
    LuaState& lua = *host->lua;
    // Start records its argument count and first argument. derived has no Start of its own and
    // finds it through __index, while plain.Start is a number and can't be called.
    lua.DoString(R"(
        calls = {}
        plain = {Start = 5}
        base = {Start = function(...) calls[#calls + 1] = select("#", ...) .. ":" .. tostring((...)) end}
        derived = setmetatable({}, {__index = base})
        failing = {Start = function() error("boom in Start") end}
    )");
    LuaUtil::CallLuaFunction(nullptr, "Start", {});
    LuaUtil::CallLuaFunction(lua.GetTable("plain").get(), "Start", {});
    LuaUtil::CallLuaFunction(lua.GetTable("plain").get(), "Missing", {});
    LuaUtil::CallLuaFunction(lua.GetTable("derived").get(), "Start", {LuaValue("x")});
    // Only the call on derived left a record. The count of 1 shows that the table itself is not
    // passed as a hidden self argument.
    EXPECT_EQ(lua.DoString("return table.concat(calls, ',')")[0].AsString(), "1:x");
    try {
        LuaUtil::CallLuaFunction(lua.GetTable("failing").get(), "Start", {});
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("boom in Start"), std::string::npos);
    }
    // A table of a closed state is a released reference: nothing happens.
    LuaPtr<LuaTable> old = lua.GetTable("derived");
    host->Close();
    LuaUtil::CallLuaFunction(old.get(), "Start", {});
}

TEST(YieldersTest, SecondsWaitsWithinATolerancePerValueShareOneInstance) {
    auto a = Yielders::GetWaitForSeconds(1.0f);
    EXPECT_EQ(Yielders::GetWaitForSeconds(1.000005f), a);
    // 1.000005 is close enough to 1 to reuse the cached wait, 1.00002 is not, so the tolerance
    // lies between those two distances.
    EXPECT_NE(Yielders::GetWaitForSeconds(1.00002f), a);
    EXPECT_EQ(Yielders::EndOfFrame(), Yielders::EndOfFrame());
    EXPECT_EQ(Yielders::FixedUpdate(), Yielders::FixedUpdate());
    Yielders::Enabled = false;
    EXPECT_NE(Yielders::GetWaitForSeconds(1.0f), a);
    EXPECT_NE(Yielders::EndOfFrame(), Yielders::EndOfFrame());
    Yielders::Enabled = true;
}

class SingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSystemComponents();
    }
};

TEST_F(SingletonTest, FindsAnActiveInstanceOrCreatesARootNamedAfterTheType) {
    SceneObject* holder = SceneObject::Create("Holder");
    TimerMgr* existing = holder->AddComponent<TimerMgr>();
    EXPECT_EQ(TimerMgr::Instance(), existing);
    EXPECT_EQ(SceneObject::Find("TimerMgr"), nullptr);

    Object::DestroyImmediate(holder);
    TimerMgr* fresh = TimerMgr::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, existing);
    EXPECT_EQ(fresh->gameObject()->GetName(), "TimerMgr");
    EXPECT_EQ(fresh->transform()->parent(), nullptr);
    EXPECT_TRUE(fresh->gameObject()->activeSelf());

    Object::DestroyImmediate(fresh->gameObject());
    TimerMgr* third = TimerMgr::Instance();
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(third->gameObject()->GetName(), "TimerMgr");
    EXPECT_FALSE(third->HasTimer("a"));
}

}  // namespace
}  // namespace gh::test
