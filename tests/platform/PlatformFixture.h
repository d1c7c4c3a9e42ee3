#pragma once
// A started game for the platform bridge: a scene with the game manager and the callback receiver
// (the object "NativeMsgListener"), the Lua host running Main.lua, whose Main starts "Global/LGameMgr"
// in the same state. The game-logic table notes every "OnNativeMsgGet" as "id|text|argument count"
// in the global `journal` and then calls game.onMsg(id, text) when a test sets it. The Java bridge,
// the TapTap SDK (completing its operations only when a test says so), the host-name stand-ins and the
// device values start fresh for each test.
#include <string>

#include "support/game/GameFixture.h"

namespace gh::test {

class PlatformTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The app package's app.json (before StartGame): settings and version.
    void WriteAppJson(const std::string& json);
    // The scene objects, then one frame: the game-logic table is set afterwards.
    void StartGame();

    // The activity sends `text` to the receiver's `method`; one frame delivers it.
    void Deliver(const std::string& method, const std::string& text);
};

}  // namespace gh::test
