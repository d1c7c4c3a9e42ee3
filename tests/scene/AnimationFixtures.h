#pragma once
#include "engine/anim/AnimatorController.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh::test {

// Idle loops for 2 s; Attack lasts 1 s; "attack" leads from Idle to Attack at once.
constexpr const char* kHeroController = R"({"format": "gamehost.controller/1", "layers": [
  {"defaultState": "Idle",
   "states": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Attack", "length": 1}],
   "transitions": [{"from": "Idle", "to": "Attack", "trigger": "attack"}]}]})";
// One state, Sit.
constexpr const char* kSeatedController = R"({"format": "gamehost.controller/1", "layers": [
  {"states": [{"name": "Sit", "length": 4, "loop": true}]}]})";

// The scene's components registered, and the hero controller made for each test.
class HeroControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSceneComponents();
        hero = AnimatorController::FromJson(kHeroController, "Hero");
    }
    void TearDown() override {
        Object::DestroyImmediate(hero);
        EngineTest::TearDown();
    }

    AnimatorController* hero = nullptr;
};

}  // namespace gh::test
