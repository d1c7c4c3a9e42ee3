/*
 * Checks how controller JSON becomes layers, states and transitions, and which documents are
 * refused. State names are resolved to indices and hashes while parsing, so later lookups work
 * with numbers. One valid document serves both the parser test and the loading test, which takes
 * it from a resource folder and from an archive. The refusal test wraps small broken layers in a
 * valid document and looks for the telling part of each error.
 */
#include <gtest/gtest.h>

#include "ArchivePacker.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class AnimatorControllerTest : public test::EngineTest {};

// The first layer has no name and lists Attack before its default state Idle, so the default name
// and the default index can both be told from plain fallbacks. The second layer leaves out nearly
// everything, to show the defaults.
constexpr const char* kHero = R"({"format": "gamehost.controller/1", "layers": [
  {"defaultState": "Idle",
   "states": [{"name": "Attack", "length": 0.5}, {"name": "Idle", "length": 2, "loop": true, "speed": 1.5}],
   "transitions": [{"from": "Idle", "to": "Attack", "trigger": "attack", "duration": 0.25},
                   {"to": "Idle", "trigger": "reset"},
                   {"from": "Attack", "to": "Idle", "exitTime": 1}]},
  {"name": "Face", "states": [{"name": "Blink"}]}]})";

TEST_F(AnimatorControllerTest, AFileGivesLayersStatesAndTransitionsInOrder) {
    std::string error;
    AnimatorController* c = AnimatorController::FromJson(kHero, "Hero", &error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->GetName(), "Hero");
    ASSERT_EQ(c->layerCount(), 2);
    const auto& base = c->layers()[0];
    EXPECT_EQ(base.name, "Base Layer");
    // "Idle" is the second state listed, so the name is stored as index 1.
    EXPECT_EQ(base.defaultState, 1);
    EXPECT_FLOAT_EQ(base.states[0].length, 0.5f);
    // Attack gives neither "loop" nor "speed" and so gets false and 1.
    EXPECT_FALSE(base.states[0].loop);
    EXPECT_FLOAT_EQ(base.states[0].speed, 1);
    EXPECT_TRUE(base.states[1].loop);
    EXPECT_FLOAT_EQ(base.states[1].speed, 1.5f);
    // Two hashes are kept for each state, one of the bare name and one of the layer name, a dot
    // and the state name, so that callers may use either.
    EXPECT_EQ(base.states[1].nameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(base.states[1].fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    ASSERT_EQ(base.transitions.size(), 3u);
    // Transitions refer to states by index too: 1 is Idle.
    EXPECT_EQ(base.transitions[0].from, 1);
    EXPECT_EQ(base.transitions[0].trigger, "attack");
    EXPECT_FLOAT_EQ(base.transitions[0].duration, 0.25f);
    EXPECT_EQ(base.transitions[1].from, -1) << "no source: from any state";
    // A flag tells whether an exit time was given, so a transition started by a trigger is not
    // mistaken for one with a time to wait for.
    EXPECT_TRUE(base.transitions[2].hasExitTime);
    EXPECT_FALSE(base.transitions[1].hasExitTime);

    const auto& face = c->layers()[1];
    EXPECT_EQ(face.name, "Face");
    EXPECT_EQ(face.defaultState, 0) << "the first state without a default";
    EXPECT_FLOAT_EQ(face.states[0].length, 1) << "a state lasts 1 s unless told";

    // Either hash finds a state, but only in the layer asked for: Attack is unknown on layer 1. A
    // layer number past the end gives -1 as well, not an error.
    EXPECT_EQ(c->FindState(0, Animator::StringToHash("Attack")), 0);
    EXPECT_EQ(c->FindState(1, Animator::StringToHash("Face.Blink")), 0);
    EXPECT_EQ(c->FindState(1, Animator::StringToHash("Attack")), -1);
    EXPECT_EQ(c->FindState(2, Animator::StringToHash("Blink")), -1);
    Object::DestroyImmediate(c);
}

TEST_F(AnimatorControllerTest, MachinesThatBreakTheRulesAreRefused) {
    // Puts one layer into an otherwise valid document, so that the refusal can only come from that
    // layer.
    auto doc = [](const std::string& layer) {
        return R"({"format": "gamehost.controller/1", "layers": [)" + layer + "]}";
    };
    const std::string a = R"({"name": "A"})";
    // Transitions must lead to and from known states and need something to start them. An exit
    // time will do when the source is named; from any state a trigger is required, so "exitTime"
    // alone is refused there.
    struct Case {
        std::string json;
        const char* why;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"format": "gamehost.controller/2", "layers": []})", "\"format\""},
        {R"({"format": "gamehost.controller/1"})", "\"layers\""},
        {doc("{}"), "\"states\""},
        {doc(R"({"states": [{"length": 1}]})"), "\"name\""},
        {doc(R"({"states": [{"name": "A", "length": 0}]})"), "\"length\""},
        {doc(R"({"states": [{"name": "A", "length": "long"}]})"), "\"length\""},
        {doc(R"({"states": [{"name": "A", "loop": 1}]})"), "\"loop\""},
        {doc(R"({"states": [{"name": "A", "speed": "x"}]})"), "\"speed\""},
        {doc(R"({"states": [{"name": "A"}, {"name": "A"}]})"), "two states are named \"A\""},
        {doc(R"({"states": [)" + a + R"(], "defaultState": "B"})"), "\"defaultState\""},
        {doc(R"({"states": [)" + a + R"(], "transitions": [{"to": "B", "trigger": "t"}]})"), "goes to \"B\""},
        {doc(R"({"states": [)" + a + R"(], "transitions": [{"from": "B", "to": "A", "trigger": "t"}]})"),
         "comes from \"B\""},
        {doc(R"({"states": [)" + a + R"(], "transitions": [{"from": "A", "to": "A"}]})"),
         "no trigger and no exit"},
        {doc(R"({"states": [)" + a + R"(], "transitions": [{"to": "A", "exitTime": 1}]})"), "has no trigger"},
        {doc(R"({"states": [)" + a + R"(], "transitions": [{"to": "A", "trigger": "t", "duration": -1}]})"),
         "\"duration\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(c.json, "Bad", &error), nullptr);
        // Only a part of the message is compared, so the wording around the named member or state
        // may change without breaking the test.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST_F(AnimatorControllerTest, ControllersLoadFromResourcesAndArchives) {
    test::TempDir dir;
    dir.Write("Anim/Hero.controller", kHero);
    dir.Write("Anim/Broken.controller", "{");
    Resources::SetRoot(dir.str());
    // The asset is named after the file, "Hero", and not after the lower-case path it was asked
    // for by.
    AnimatorController* fromFile = Resources::Load<AnimatorController>("anim/hero");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetName(), "Hero");
    // Asking again, in other letter case and for the base type, must give the same object and not
    // a second copy, so the pointers are compared.
    EXPECT_EQ(Resources::Load("Anim/Hero", Object::StaticType()), fromFile) << "any object: the controller";
    // A file that does not parse gives null and a line in the log, which names the asset and
    // carries the parser's reason.
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Broken"), nullptr);
    EXPECT_TRUE(
        log.ContainsSubstring("Resources: cannot load animator controller Broken: not a JSON object"));
    Resources::SetRoot("");

    ArchivePacker p;
    // The entry's type text tells the archive what to build from the same JSON as before, and its
    // name is what LoadAsset looks for.
    p.Add("Hero", "AnimatorController", "hero.controller", kHero);
    AssetArchive* archive = AssetArchive::LoadFromMemory(p.Build());
    ASSERT_NE(archive, nullptr);
    AnimatorController* fromArchive = archive->LoadAsset<AnimatorController>("Hero");
    ASSERT_NE(fromArchive, nullptr);
    EXPECT_EQ(fromArchive->layerCount(), 2);
    archive->Unload(true);
}

}  // namespace
}  // namespace gh
