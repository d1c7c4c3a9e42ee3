/*
 * Clears the shared socket manager and packet centre around each test, and runs frames through
 * Player::Step, so that a test decides when the network and the scripts advance. The fixture's
 * list owns the groups, scene objects pump them, and their callbacks write into the fixture's
 * counter and result list.
 */
#include "net/NetFixture.h"

#include "core/GameMgr.h"
#include "engine/device/Screen.h"
#include "engine/loop/Player.h"
#include "engine/net/NetService.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "net/NetPacketCenter.h"
#include "net/TCPClientMgr.h"
#include "ui/UINetLoading.h"

namespace gh::test {

void NetTest::SetUp() {
    GameTest::SetUp();
    TCPClientMgr::Instance()->Reset();
    NetPacketCenter::Reset();
}

// Groups are closed while the list still holds them, and the engine's own teardown comes last so
// that the poll before it can still finish the closed connections.
void NetTest::TearDown() {
    for (auto& g : groups) g->CloseAll();
    groups.clear();
    TCPClientMgr::Instance()->Reset();
    NetPacketCenter::Reset();
    // Connections closed above finish before the next test.
    NetService::PollAll();
    GameTest::TearDown();
}

bool NetTest::Until(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Player::Step(dt);
    }
    // Looks once more, because the last step may have fulfilled the condition: with maxFrames 1
    // the order is check, step, check.
    return done();
}

void NetTest::Step(int n, double dt) {
    for (int i = 0; i < n; ++i) Player::Step(dt);
}

std::shared_ptr<WebClientGroup> NetTest::Group(int32_t socketType) {
    auto g = std::make_shared<WebClientGroup>(socketType);
    g->SetCbOnSocketError(WebClientGroup::GroupAction(std::function<void(std::shared_ptr<WebClientGroup>)>(
        [this](std::shared_ptr<WebClientGroup>) { ++socketErrors; })));
    // The pump holds the group weakly, as its scene object outlives groups.clear() in TearDown; a
    // shared pointer here would keep the group alive. Once the group is gone, the pump does
    // nothing.
    std::weak_ptr<WebClientGroup> weak = g;
    SceneObject::Create("Pump")->AddComponent<FramePump>()->fn = [weak] {
        if (auto p = weak.lock()) p->Update();
    };
    groups.push_back(g);
    return g;
}

void NetTest::PumpManager() {
    SceneObject::Create("ManagerPump")->AddComponent<FramePump>()->fn = [] {
        TCPClientMgr::Instance()->Update();
    };
}

// The tag is captured by value because the callback runs later. The state is read at that moment,
// giving "a:1" or "a:0" for tag "a".
WebClientGroup::GroupAction NetTest::Result(const std::string& tag) {
    return WebClientGroup::GroupAction(
        std::function<void(std::shared_ptr<WebClientGroup>)>([this, tag](std::shared_ptr<WebClientGroup> g) {
            results.push_back(tag + ":" + (g->isConnect() ? "1" : "0"));
        }));
}

namespace {

// Lua looks up the global note when a function runs, not when this script loads.
const char* kGame = R"(
local G = {}
function G.OnUIOpen(view) note("OnUIOpen " .. view.gameObject.name) end
function G.OnUIClose(view) note("OnUIClose " .. view.gameObject.name) end
game = G
return G
)";

}  // namespace

void ScriptNetTest::SetUp() {
    NetTest::SetUp();
    UseAppFolder();
    Screen::SetSize(1334, 750);
    Script("Global/LGameMgr", kGame);
    Script("Utils/ViewUtils", "return {}");
    Template("UI/UINetLoading", R"({"name": "UINetLoading", "active": true, "layer": 5,
        "components": [{"type": "UINetLoading", "fields": {"UIType": 4}}],
        "children": [{"name": "LoadingPanel", "active": true}]})");

    // The camera comes first because the canvas takes it as its worldCamera below.
    SceneObject* camGo = SceneObject::Create("UICamera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>();
    SceneObject* canvasGo = SceneObject::Create("Canvas", true);
    canvasGo->AddComponent<Canvas>()->worldCamera = camGo->GetComponent<Camera>();
    canvasGo->AddComponent<CanvasScaler>();
    UILayers(canvasGo);
}

void ScriptNetTest::TearDown() {
    CloseHost();
    NetTest::TearDown();
}

void ScriptNetTest::StartGame(const std::string& extra) {
    Script("Main", JournalMain(extra));
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Player::Step(0.001);
}

}  // namespace gh::test
