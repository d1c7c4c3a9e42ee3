#pragma once
// The set-up the system's suites share: a fresh engine with the system's components registered, a
// temporary app package (dir/app, its data folder dir/data) with helpers that write its built-in
// scripts and templates, and the Lua host closed after each test. Scripts started by JournalMain()
// note(text) into the global `journal`, which Journal() reads back.
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace gh {
class LuaState;
class SceneObject;
}  // namespace gh

namespace gh::test {

class GameTest : public EngineTest {
public:
    // The layer roots of the window manager, bottom to top.
    static inline const std::vector<std::string> kUILayers = {"SceneUI",  "WindowUI",  "WarningUI",
                                                              "BannerUI", "LoadingUI", "ClickUI"};

    // Anchors `go` to fill its parent.
    static void Stretch(SceneObject* go);
    // The window manager's UI root below `canvas`: "Main" with the layer roots named, all stretched.
    static void UILayers(SceneObject* canvas, const std::vector<std::string>& layers = kUILayers);

protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the game's Lua host when there is one (again: nothing).
    static void CloseHost();
    // The app package and the data folder, as paths.
    std::string AppFolder() const;
    std::string DataFolder() const;
    // Points the application and the built-in resources at them.
    void UseAppFolder() const;

    // A built-in resource file at `rel` below Resources/.
    void Resource(const std::string& rel, const std::string& text);
    // The built-in script of a module ("Lua/" + module + ".lua").
    void Script(const std::string& module, const std::string& source);
    // A built-in template at the lower-cased path + ".json"; `root` is the JSON of its root object.
    void Template(const std::string& path, const std::string& root);
    // A Main.lua that sets up `journal` and note(text), and whose Main starts the game (GameMgr's
    // StartGame) and then runs the `extra` lines.
    static std::string JournalMain(const std::string& extra = "");

    LuaState& Lua();
    // Runs a chunk in the game's state.
    void Run(const std::string& chunk);
    std::vector<std::string> Journal();
    void ClearJournal();

    TempDir dir;
};

}  // namespace gh::test
