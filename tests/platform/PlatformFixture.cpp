/*
 * Builds a small running game around the platform bridge and returns the process-wide bridge, SDK
 * and device state to known values on both sides of a test. SetUp only prepares folders and
 * scripts; the Lua side comes up in the frame that StartGame runs. Deliver pairs one bridge
 * message with the frame that hands it over.
 */
#include "platform/PlatformFixture.h"

#include "core/GameMgr.h"
#include "engine/android/JavaBridge.h"
#include "engine/android/TapTapSdk.h"
#include "engine/device/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Player.h"
#include "engine/net/Dns.h"
#include "engine/scene/SceneObject.h"
#include "platform/GamePaySDK.h"
#include "platform/NativeMsgListener.h"

namespace gh::test {

namespace {

// Takes its arguments as "..." to count them: select("#", ...) includes nils, so a call with "A"
// and nil is noted as "A|nil|2".
const char* kGame = R"(
local G = {}
function G.OnNativeMsgGet(...)
    local id, text = ...
    note(string.format("%s|%s|%d", tostring(id), tostring(text), select("#", ...)))
    if G.onMsg then G.onMsg(id, text) end
end
game = G
return G
)";

void ResetPlatform() {
    JavaBridge::Reset();
    TapTapSdk::Reset();
    TapTapSdk::SetCompletion(TapTapSdk::Completion::Manual);
    Dns::Reset();
    SystemInfo::Reset();
    // Static flags outlive the scene objects, so they are cleared by hand.
    GamePaySDK::ApplePayInit = false;
    GamePaySDK::GetAppleProducts = false;
}

}  // namespace

void PlatformTest::SetUp() {
    GameTest::SetUp();
    ResetPlatform();
    UseAppFolder();
    Script("Main", JournalMain());
    Script("Global/LGameMgr", kGame);
}

void PlatformTest::TearDown() {
    CloseHost();
    ResetPlatform();
    GameTest::TearDown();
}

void PlatformTest::WriteAppJson(const std::string& json) {
    dir.Write("app/app.json", json);
    ASSERT_TRUE(Application::Load(AppFolder(), DataFolder()));
}

void PlatformTest::StartGame() {
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    SceneObject::Create("NativeMsgListener")->AddComponent<NativeMsgListener>();
    Player::Step(0.1);
    ASSERT_NE(GameMgr::Instance()->GameLuaMgr(), nullptr);
}

void PlatformTest::Deliver(const std::string& method, const std::string& text) {
    JavaBridge::SendMessage("NativeMsgListener", method, text);
    Player::Step(0.1);
}

}  // namespace gh::test
