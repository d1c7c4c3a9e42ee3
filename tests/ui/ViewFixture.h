#pragma once
// A scene with the UI root of the window manager ("Canvas"/"Main"/six layers, a main camera) and a
// started game: the Lua host runs Main.lua, whose Main starts "Global/LGameMgr" in the same state.
// Scripts write to the global `journal` through note(text); the game-logic table notes "OnUIOpen <id>"
// and "OnUIClose <id>" and calls game.onOpen / game.onClose when a test sets them.
#include <string>
#include <vector>

#include "support/game/GameFixture.h"

namespace gh::test {

class ViewTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The UI root; without "Main" the layers are missing too. `layers` lists the layer roots to make.
    void BuildUIRoot(bool withMain = true, std::vector<std::string> layers = kUILayers);
    // A GameMgr in the scene and one frame: the game-logic table is set afterwards.
    void StartGame();

    // The root JSON of a view template: a stretched UI object with a UIViewBehaviour of these fields
    // (a JSON object body such as "\"LuaName\": \"Probe\""), optional children and extra components.
    static std::string ViewRoot(const std::string& name, const std::string& viewFields,
                                const std::string& children = "", bool active = true);
    // A child with an image and a button.
    static std::string ButtonChild(const std::string& name);

    // Presses the button on `go` the way the event system does (a script error is logged).
    static void Click(SceneObject* go);
    static SceneObject* Child(SceneObject* root, const std::string& path);
};

}  // namespace gh::test
