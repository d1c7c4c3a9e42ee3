#include "net/NetFixture.h"

#include "Register.h"
#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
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
    EngineTest::SetUp();
    RegisterSystemComponents();
    TCPClientMgr::Instance()->Reset();
    NetPacketCenter::Reset();
}

void NetTest::TearDown() {
    for (auto& g : groups) g->CloseAll();
    groups.clear();
    TCPClientMgr::Instance()->Reset();
    NetPacketCenter::Reset();
    // Connections closed above finish before the next test.
    NetService::PollAll();
    EngineTest::TearDown();
}

bool NetTest::Until(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Player::Step(dt);
    }
    return done();
}

void NetTest::Step(int n, double dt) {
    for (int i = 0; i < n; ++i) Player::Step(dt);
}

std::shared_ptr<WebClientGroup> NetTest::Group(int32_t socketType) {
    auto g = std::make_shared<WebClientGroup>(socketType);
    g->SetCbOnSocketError(WebClientGroup::GroupAction(std::function<void(std::shared_ptr<WebClientGroup>)>(
        [this](std::shared_ptr<WebClientGroup>) { ++socketErrors; })));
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

WebClientGroup::GroupAction NetTest::Result(const std::string& tag) {
    return WebClientGroup::GroupAction(
        std::function<void(std::shared_ptr<WebClientGroup>)>([this, tag](std::shared_ptr<WebClientGroup> g) {
            results.push_back(tag + ":" + (g->isConnect() ? "1" : "0"));
        }));
}

namespace {

const char* kGame = R"(
local G = {}
function G.OnUIOpen(view) note("OnUIOpen " .. view.gameObject.name) end
function G.OnUIClose(view) note("OnUIClose " .. view.gameObject.name) end
game = G
return G
)";

void Stretch(SceneObject* go) {
    go->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

}  // namespace

void ScriptNetTest::SetUp() {
    NetTest::SetUp();
    Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
    Screen::SetSize(1334, 750);
    Script("Global/LGameMgr", kGame);
    Script("Utils/ViewUtils", "return {}");
    Template("ui/uinetloading.json", R"({"format": "gamehost.template/1", "root": {"name": "UINetLoading",
        "active": true, "layer": 5, "components": [{"type": "UINetLoading", "fields": {"UIType": 4}}],
        "children": [{"name": "LoadingPanel", "active": true}]}})");

    SceneObject* camGo = SceneObject::Create("UICamera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>();
    SceneObject* canvasGo = SceneObject::Create("Canvas", true);
    canvasGo->AddComponent<Canvas>()->worldCamera = camGo->GetComponent<Camera>();
    canvasGo->AddComponent<CanvasScaler>();
    SceneObject* main = SceneObject::Create("Main", true);
    main->transform()->SetParent(canvasGo->transform(), false);
    Stretch(main);
    for (const char* name : {"SceneUI", "WindowUI", "WarningUI", "BannerUI", "LoadingUI", "ClickUI"}) {
        SceneObject* layer = SceneObject::Create(name, true);
        layer->transform()->SetParent(main->transform(), false);
        Stretch(layer);
    }
}

void ScriptNetTest::TearDown() {
    if (LuaManager* host = LuaManager::Existing()) host->Close();
    NetTest::TearDown();
}

void ScriptNetTest::StartGame(const std::string& extra) {
    Script("Main",
           "journal = {}\nfunction note(s) journal[#journal + 1] = s end\n"
           "function Main() ComponentSingletion_GameMgr.Instance:StartGame(false)\n" +
               extra + "\nend\n");
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Player::Step(0.001);
}

void ScriptNetTest::Script(const std::string& module, const std::string& source) {
    dir.Write("app/Resources/Lua/" + module + ".lua", source);
}

void ScriptNetTest::Template(const std::string& lowerPath, const std::string& json) {
    dir.Write("app/Resources/" + lowerPath, json);
}

LuaState& ScriptNetTest::Lua() {
    return *LuaManager::Instance()->lua;
}

void ScriptNetTest::Run(const std::string& chunk) {
    Lua().DoString(chunk);
}

std::vector<std::string> ScriptNetTest::Journal() {
    std::vector<std::string> out;
    std::vector<LuaValue> r = Lua().DoString("return journal");
    LuaPtr<LuaTable> t = r.empty() ? nullptr : r[0].AsTable();
    if (!t) return out;
    for (size_t i = 1; i <= t->Length(); ++i) out.push_back(t->Get(static_cast<int>(i)).AsString());
    return out;
}

void ScriptNetTest::ClearJournal() {
    Run("journal = {}");
}

}  // namespace gh::test
