#pragma once
// Fixtures of the network client's suites.
//
// NetTest: a fresh engine, socket manager and dispatch centre per test, and Until(), which steps the
// player (its poll step runs the WebSocket client and the loopback servers) until a condition holds.
// Group() makes a group whose Update runs every frame, as the socket manager's pump would run it.
//
// ScriptNetTest: a started game as the scripts see it. The UI root of the window manager, the overlay
// template "UI/UINetLoading" (a UINetLoading with the child "LoadingPanel"), and a GameMgr whose
// Main.lua starts "Global/LGameMgr" in the same state. Scripts note(text) into the global `journal`; the
// game-logic table notes "OnUIOpen <name>" and "OnUIClose <name>".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "net/WebClientGroup.h"
#include "support/game/GameFixture.h"

namespace gh::test {

// Runs a function in its Update (the pump of a group under test).
class FramePump : public Behaviour {
    GH_OBJECT(FramePump, Behaviour)
public:
    std::function<void()> fn;
    void Update() override {
        if (fn) fn();
    }
};

class NetTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames until `done` holds; false when it still does not after `maxFrames`. The frames take no
    // game time by default, so waiting for the network never runs a time-out out; the bound is large
    // because the loopback exchange takes as many frames as the machine's load makes it take.
    static bool Until(const std::function<bool()>& done, int maxFrames = 100000, double dt = 0);
    // Steps `n` frames of `dt`.
    static void Step(int n, double dt);

    // A group of `socketType` pumped every frame, with a socket-error callback that counts.
    std::shared_ptr<WebClientGroup> Group(int32_t socketType = 0);
    // Runs the socket manager's pump every frame, as the game manager does.
    static void PumpManager();
    // A connect-result callback that notes "<tag>:<isConnect>" in `results`.
    WebClientGroup::GroupAction Result(const std::string& tag);

    std::vector<std::shared_ptr<WebClientGroup>> groups;
    std::vector<std::string> results;
    int socketErrors = 0;
};

class ScriptNetTest : public NetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the scripts (Main.lua and Global/LGameMgr, plus `extra` lines run at the end of Main) and
    // starts the game: one frame runs GameMgr's start.
    void StartGame(const std::string& extra = "");
};

}  // namespace gh::test
