/*
 * Provides the Lua scripts, the templates and the scene that the view tests start from. SetUp
 * registers scripts and the UIProbe template but builds no scene; a test calls BuildUIRoot and
 * then StartGame when it needs both. The scripts report through note, and the tests compare the
 * resulting journal. The static helpers assemble template JSON and find or press objects.
 */
#include "ui/ViewFixture.h"

#include "core/GameMgr.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/ScreenRatioInfo.h"

namespace gh::test {

namespace {

// The note is written before the test's own handler runs, so the line is in the journal even if
// that handler fails or closes the view. The table is also the global `game`, which lets a test
// set handlers from a later script.
const char* kGame = R"(
local G = {}
function G.OnUIOpen(view)
    note("OnUIOpen " .. tostring(view.GUID))
    if G.onOpen then G.onOpen(view) end
end
function G.OnUIClose(view)
    note("OnUIClose " .. tostring(view.GUID))
    if G.onClose then G.onClose(view) end
end
game = G
return G
)";

// The kind value appears as "utils=utils" in the probe's Awake note, which proves that this table
// reached the view.
const char* kViewUtils = R"(
local U = {}
function U.New() return {kind = "utils"} end
return U
)";

// Notes every relayed hook; the first OnUpdate only, counting the rest.
const char* kProbe = R"(
local Probe = {}
Probe.__index = Probe
function Probe.New()
    note("New")
    return setmetatable({updates = 0}, Probe)
end
function Probe:Awake(view, go, utils)
    self.view, self.go = view, go
    note(string.format("Awake %s guid=%s parent=%s utils=%s", view.LuaName, tostring(view.GUID),
        tostring(go.transform.parent), tostring(utils and utils.kind)))
end
function Probe:OnEnable() note("OnEnable") end
function Probe:Start() note("Start") end
function Probe:OnUpdate()
    self.updates = self.updates + 1
    if self.updates == 1 then note("OnUpdate") end
end
function Probe:OnDisable() note("OnDisable") end
function Probe:OnDestroy() note("OnDestroy") end
return Probe
)";

}  // namespace

void ViewTest::SetUp() {
    GameTest::SetUp();
    // The fitted screen ratio is kept outside the fixture, so it is reset before and after each
    // test.
    ScreenRatioInfo::Reset();
    UseAppFolder();
    // Half of this size, (667, 375), is the screen centre that the point conversion test expects.
    Screen::SetSize(1334, 750);
    Script("Main", JournalMain());
    Script("Global/LGameMgr", kGame);
    Script("Utils/ViewUtils", kViewUtils);
    Script("UI/Probe", kProbe);
    Template("UI/UIProbe", ViewRoot("UIProbe", R"("LuaName": "Probe")"));
}

void ViewTest::TearDown() {
    CloseHost();
    ScreenRatioInfo::Reset();
    GameTest::TearDown();
}

void ViewTest::BuildUIRoot(bool withMain, std::vector<std::string> layers) {
    SceneObject* camGo = SceneObject::Create("UICamera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -100});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the height of the view: 7.5 units over 750 pixels give 100 pixels per unit.
    cam->orthographicSize = 3.75f;

    SceneObject* canvasGo = SceneObject::Create("Canvas", true);
    canvasGo->SetLayer(5);
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->worldCamera = cam;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    if (withMain) UILayers(canvasGo, layers);
    Canvas::ForceUpdateCanvases();
}

void ViewTest::StartGame() {
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Frames(1);
}

// "-" as viewFields leaves out the view component altogether, while an empty string still adds one
// without fields. The uneven anchors, size and position let tests see that opening a view really
// stretches it.
std::string ViewTest::ViewRoot(const std::string& name, const std::string& viewFields,
                               const std::string& children, bool active) {
    std::string components =
        viewFields == "-" ? "" : R"({"type": "UIViewBehaviour", "fields": {)" + viewFields + "}}";
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "layer": 5, "rect": {"anchorMin": [0.2, 0.2], "anchorMax": [0.8, 0.8], "pivot": [0.5, 0.5],
               "sizeDelta": [10, 10], "anchoredPosition": [30, 40]}, "components": [)" +
           components + R"(], "children": [)" + children + "]}";
}

std::string ViewTest::ButtonChild(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 80]},
               "components": [{"type": "Image"}, {"type": "Button"}]})";
}

// A failed ASSERT_NE leaves only this function; the calling test goes on.
void ViewTest::Click(SceneObject* go) {
    Button* b = go->GetComponent<Button>();
    ASSERT_NE(b, nullptr);
    World::CallHook([&] { b->Press(); });
}

// Gives null when the path has no match; root itself must not be null.
SceneObject* ViewTest::Child(SceneObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace gh::test
