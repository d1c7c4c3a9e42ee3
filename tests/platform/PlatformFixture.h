#pragma once
// A started game for the platform bridge: a scene with the game manager and the callback receiver
// (the object "NativeMsgListener"), the Lua host running Main.lua, whose Main starts "Global/LGameMgr"
// in the same state. The game-logic table notes every "OnNativeMsgGet" as "id|text|argument count"
// in the global `journal` and then calls game.onMsg(id, text) when a test sets it. The Java bridge,
// the TapTap SDK (completing its operations only when a test says so), the host-name stand-ins and the
// device values start fresh for each test.
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace gh {
class LuaState;
}

namespace gh::test {

class PlatformTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The app package's app.json (before StartGame): settings and version.
    void WriteAppJson(const std::string& json);
    // The scene objects, then one frame: the game-logic table is set afterwards.
    void StartGame();

    LuaState& Lua();
    // Runs a chunk in the game's state.
    void Run(const std::string& chunk);
    std::vector<std::string> Journal();
    void ClearJournal();
    // The activity sends `text` to the receiver's `method`; one frame delivers it.
    void Deliver(const std::string& method, const std::string& text);

    TempDir dir;
};

}  // namespace gh::test
