/*
 * Puts a small app package on disk and runs it in the game's Lua host. Scripts and templates all
 * go through Resource() into the temporary folder, and UseAppFolder() points the engine there, so
 * it has to be called before anything is to be loaded from it. Once a script has set up the global
 * journal, Run() and Journal() work on the same Lua state.
 */
#include "support/game/GameFixture.h"

#include <cctype>

#include "Register.h"
#include "bind/LuaState.h"
#include "core/LuaManager.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/scene/SceneObject.h"

namespace gh::test {

void GameTest::SetUp() {
    EngineTest::SetUp();
    // Comes after the base set-up, because that begins by resetting the engine.
    RegisterSystemComponents();
}

void GameTest::CloseHost() {
    if (LuaManager* host = LuaManager::Existing()) host->Close();
}

void GameTest::TearDown() {
    // The host is closed before the engine reset, while the engine it works with is still in
    // place.
    CloseHost();
    EngineTest::TearDown();
}

std::string GameTest::AppFolder() const {
    return (dir.path() / "app").string();
}

std::string GameTest::DataFolder() const {
    return (dir.path() / "data").string();
}

void GameTest::UseAppFolder() const {
    Application::SetPaths(AppFolder(), DataFolder());
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
}

void GameTest::Resource(const std::string& rel, const std::string& text) {
    dir.Write("app/Resources/" + rel, text);
}

void GameTest::Script(const std::string& module, const std::string& source) {
    Resource("Lua/" + module + ".lua", source);
}

void GameTest::Template(const std::string& path, const std::string& root) {
    std::string lower;
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can be. "UI/Main" is written as "ui/main.json".
    for (char c : path) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The root is pasted in unquoted, so it must be a complete JSON value.
    Resource(lower + ".json", R"({"format": "gamehost.template/1", "root": )" + root + "}");
}

std::string GameTest::JournalMain(const std::string& extra) {
    // The function is left open here so that the extra lines run inside Main, after StartGame; the
    // last line closes it.
    return "journal = {}\nfunction note(s) journal[#journal + 1] = s end\n"
           "function Main() ComponentSingletion_GameMgr.Instance:StartGame(false)\n" +
           extra + "\nend\n";
}

LuaState& GameTest::Lua() {
    return *LuaManager::Instance()->lua;
}

void GameTest::Run(const std::string& chunk) {
    Lua().DoString(chunk);
}

std::vector<std::string> GameTest::Journal() {
    std::vector<std::string> out;
    std::vector<LuaValue> r = Lua().DoString("return journal");
    LuaPtr<LuaTable> t = r.empty() ? nullptr : r[0].AsTable();
    // A missing journal table reads as an empty list, just like a journal without entries.
    if (!t) return out;
    // Lua sequences start at 1.
    for (size_t i = 1; i <= t->Length(); ++i) out.push_back(t->Get(static_cast<int>(i)).AsString());
    return out;
}

void GameTest::ClearJournal() {
    // note() looks the global up on each call, so later notes go into this new table.
    Run("journal = {}");
}

void GameTest::Stretch(SceneObject* go) {
    go->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

void GameTest::UILayers(SceneObject* canvas, const std::vector<std::string>& layers) {
    SceneObject* main = SceneObject::Create("Main", true);
    main->transform()->SetParent(canvas->transform(), false);
    Stretch(main);
    for (const std::string& name : layers) {
        SceneObject* layer = SceneObject::Create(name, true);
        layer->transform()->SetParent(main->transform(), false);
        Stretch(layer);
    }
}

}  // namespace gh::test
