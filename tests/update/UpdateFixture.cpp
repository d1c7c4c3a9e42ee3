/*
 * Sets up everything an update run needs and then drives it: an app folder with small scripts and
 * templates, a loopback HTTP server that offers an md5 list and zipped files, and a scene with the
 * update view. A test first prepares the built-in zip, the data folder and the server routes, then
 * calls Boot, steps frames with StepUntil and replies to message boxes with Answer. While frames
 * run, status texts and slider values are collected in texts and progress, so a test can check the
 * whole sequence and not just the final state.
 */
#include "update/UpdateFixture.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ZipWriter.h"
#include "assets/ResourceMgr.h"
#include "core/GameMgr.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/loop/Player.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/UIMessageBox.h"
#include "ui/WindowMgr.h"
#include "update/UICheckUpdate.h"

namespace fs = std::filesystem;

namespace gh::test {

namespace {

const char* kMain = "function Main() end\n";
// The words after "game started" identify which script ran: GameStarted looks for the common part
// alone, so a replacement script that prints another ending counts as well.
const char* kGame = R"(print("game started: built-in")
return {Start = function() end}
)";
const char* kViewUtils = "return {New = function() return {} end}\n";
// Each hook prints its own name, for example "probe Awake", so the order in which the view
// forwards its hooks can be read from the log.
const char* kProbe = R"(
local P = {}
function P.New() return P end
for _, hook in ipairs({"Awake", "Start", "OnEnable", "OnDisable", "OnDestroy"}) do
    P[hook] = function() print("probe " .. hook) end
end
return P
)";

// Each "ref" must equal the name of a child below it, as with "TxtInfo"; renaming one side alone
// breaks the link to the field.
const char* kViewTemplate = R"({"name": "UICheckUpdate", "layer": 5,
    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "UICheckUpdate", "fields": {"LuaName": "UpdateProbe",
        "Text_Info": {"ref": "TxtInfo", "component": "Text"},
        "Slider_Progress": {"ref": "Progress", "component": "Slider"}}}],
    "children": [{"name": "TxtInfo", "components": [{"type": "Text"}]},
                 {"name": "Progress", "components": [{"type": "Slider"}]}]})";

// Assembles the message box template from two helpers. ref puts "MainPanel/" before a name, so
// "BtnSure" becomes "MainPanel/BtnSure" and the children must stay under that panel. button binds
// onClick to a UIMessageBox method by name, which is how the press made in Answer gets to the box.
std::string BoxTemplate() {
    auto ref = [](const char* path, const char* comp) {
        return std::string(R"({"ref": "MainPanel/)") + path + R"(", "component": ")" + comp + R"("})";
    };
    auto button = [](const char* name, const char* method) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick":
                   [{"target": {"ref": "", "component": "UIMessageBox"}, "method": ")" +
               method + R"("}]}}]})";
    };
    return R"({"name": "UIMessageBox", "layer": 5,
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "UIMessageBox", "fields": {"SureButton": )" +
           ref("BtnSure", "Button") + R"(, "CancelButton": )" + ref("BtnCancel", "Button") +
           R"(, "Context": )" + ref("TxtContext", "Text") + R"(, "Title": )" + ref("TxtTitle", "Text") +
           R"(, "Toggle_NotShow": )" + ref("Toggle", "Toggle") + R"(}}],
        "children": [{"name": "MainPanel", "children": [
            {"name": "TxtTitle", "components": [{"type": "Text"}]},
            {"name": "TxtContext", "components": [{"type": "Text"}]}, )" +
           button("BtnSure", "OnClickSureBtn") + ", " + button("BtnCancel", "OnClickCancelBtn") + R"(,
            {"name": "Toggle", "components": [{"type": "Image"}, {"type": "Toggle"}]}]}]})";
}

void BuildUIRoot() {
    SceneObject* camGo = SceneObject::Create("UICamera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->orthographic = true;
    SceneObject* canvasGo = SceneObject::Create("Canvas", true);
    canvasGo->SetLayer(5);
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    GameTest::UILayers(canvasGo);
}

}  // namespace

std::string Md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte goes first, so 0x3f gives "3f" and small values keep their
        // leading zero: 0x0a gives "0a".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string Zip(const Files& files) {
    ZipWriter zip;
    for (const auto& [name, content] : files) zip.Add(name, content);
    return zip.Finish();
}

// The first line is the version, then comes one "md5 path" line per file. The digest covers the
// plain content, whereas ServeFile sends that content zipped, so it describes the file after
// unpacking.
std::string ListOf(const std::string& version, const Files& files) {
    std::string text = version + "\n";
    for (const auto& [path, content] : files) text += Md5(content) + " " + path + "\n";
    return text;
}

// The server must exist before UpdateUrlToServer runs, because the script it writes contains the
// server's address.
void UpdateTest::SetUp() {
    GameTest::SetUp();
    HttpClient::Reset();
    server = std::make_unique<LoopbackHttpServer>();
    AppVersion("1.0");
    Screen::SetSize(1334, 750);
    Script("Main", kMain);
    Script("Global/LGameMgr", kGame);
    Script("Utils/ViewUtils", kViewUtils);
    Script("UI/UpdateProbe", kProbe);
    Template("UI/UICheckUpdate", kViewTemplate);
    Template("UI/UIMessageBox", BoxTemplate());
    UpdateUrlToServer();
}

// The host is closed and the HTTP client reset while the server still exists; the base class goes
// last, mirroring SetUp.
void UpdateTest::TearDown() {
    CloseHost();
    HttpClient::Reset();
    server.reset();
    GameTest::TearDown();
}

// settings is pasted in as raw JSON, so it has to be a complete JSON value. A failed load ends
// this method at the assertion, before the resource root is set, but does not by itself stop the
// caller.
void UpdateTest::AppVersion(const std::string& version, const std::string& settings) {
    dir.Write("app/app.json",
              R"({"version": ")" + version + R"(", "firstScene": "Main", "settings": )" + settings + "}");
    ASSERT_TRUE(Application::Load(AppFolder(), DataFolder()));
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
}

void UpdateTest::BuiltInZip(const std::string& bytes) {
    dir.Write("app/StreamingAssets/Res.zip", bytes);
}

// expr is Lua source, not text: a plain address needs its own quotes, which UpdateUrlToServer
// adds.
void UpdateTest::UpdateUrlExpr(const std::string& expr) {
    Script("Net/HttpConfig", "UpdateUrl = " + expr + "\n");
}

void UpdateTest::UpdateUrlToServer() {
    std::string expr = "\"";
    expr += server->Url("/");
    expr += '"';
    UpdateUrlExpr(expr);
}

void UpdateTest::ServeList(const std::string& text) {
    // The handler keeps its own copy of the text, since it runs long after the argument is gone.
    server->Route("/Android/md5files.txt",
                  [text](const auto&) { return LoopbackHttpServer::Reply::Text(text); });
}

std::string UpdateTest::ZipPath(const std::string& path) {
    return "/Android/" + UICheckUpdate::ZipPath(path);
}

void UpdateTest::ServeFile(const std::string& path, const std::string& content) {
    const size_t slash = path.rfind('/');
    // The zip entry carries the bare file name: "a/b.lua" is stored as "b.lua", and a path without
    // a slash is used whole. The folder part shows up only in the route.
    std::string zip = Zip({{slash == std::string::npos ? path : path.substr(slash + 1), content}});
    server->Route(ZipPath(path), [zip](const auto&) { return LoopbackHttpServer::Reply::Text(zip); });
}

std::string UpdateTest::DataPath() const {
    return ResourceMgr::DataPath();
}

std::string UpdateTest::ReadData(const std::string& rel) const {
    std::ifstream in(DataPath() + rel, std::ios::binary);
    // A marker instead of an empty string keeps a missing file distinct from an empty one.
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool UpdateTest::DataExists(const std::string& rel) const {
    return fs::exists(DataPath() + rel);
}

void UpdateTest::WriteData(const std::string& rel, const std::string& content) const {
    fs::path p = DataPath() + rel;
    // Opening a stream does not create folders, so the parents are made first.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// Returns null if the view could not be opened or has another type. Routes and data files the view
// should find at its start have to be in place before this call.
UICheckUpdate* UpdateTest::Boot() {
    BuildUIRoot();
    SceneObject* statusGo = SceneObject::Create("Status", true);
    m_status = statusGo->AddComponent<Text>();
    // Every text is seen, also those replaced within the frame that showed them.
    m_status->RegisterDirtyVerticesCallback([this] { Record(); });
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    Player::Step(0.02);
    UIViewBehaviour* opened = WindowMgr::Instance()->CreateUIByName("UICheckUpdate");
    UICheckUpdate* view = opened ? opened->As<UICheckUpdate>() : nullptr;
    if (!view) return nullptr;
    // Its start hook runs in the next frame: the status line is ours before anything is shown.
    view->Text_Info = m_status.Get();
    m_slider = view->Slider_Progress;
    // Every value the view sets is seen, also those it passes within one frame.
    if (Slider* s = m_slider.Get())
        s->onValueChanged().AddListener([this](float v) {
            // Only direct repeats are dropped: 0, 0.5, 0.5, 0 is kept as 0, 0.5, 0, so a step
            // backwards remains visible.
            if (progress.empty() || progress.back() != v) progress.push_back(v);
        });
    return view;
}

// Called both from the text's callback and after each frame; comparing with the last entry keeps
// the two from storing one text twice in a row.
void UpdateTest::Record() {
    if (Text* t = m_status.Get())
        if (texts.empty() || texts.back() != t->text()) texts.push_back(t->text());
}

// The condition is tested after a step, so at least one frame runs even if it already holds. Time
// is simulated: 50 steps make one second. False means the limit was reached.
bool UpdateTest::StepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        Player::Step(0.02);
        Record();
        if (done()) return true;
    }
    return false;
}

UIMessageBox* UpdateTest::OpenBox() const {
    for (Component* c : World::FindObjectsOfType(UIMessageBox::StaticType())) {
        auto* box = static_cast<UIMessageBox*>(c);
        // A box that is already closing can still be found in the world, so it is passed over and
        // cannot be answered twice.
        if (box->IsAlive() && !box->IsClosing()) return box;
    }
    return nullptr;
}

std::string UpdateTest::Answer(bool ok) {
    UIMessageBox* box = OpenBox();
    if (!box) return "<no box>";
    // The text is copied before the press, because the click may close the box. The caller thus
    // gets the message it has just answered, or a marker in angle brackets if there was nothing to
    // press.
    std::string text = box->Context ? box->Context->text() : "";
    Button* button = ok ? box->SureButton.Get() : box->CancelButton.Get();
    if (!button) return "<no button>";
    World::CallHook([&] { button->Press(); });
    return text;
}

bool UpdateTest::GameStarted() const {
    return log.ContainsSubstring("game started");
}

std::string UpdateTest::Status() const {
    Text* t = m_status.Get();
    // The marker covers both the time before Boot and a status text that no longer exists.
    return t ? t->text() : "<none>";
}

bool UpdateTest::LogHas(const std::string& line) const {
    return log.Contains(LogLevel::Info, line);
}

}  // namespace gh::test
