/*
 * Checks the single manager that plays background music and sound effects, using clips written as
 * WAV files into a temporary app folder. Music has a voice of its own, while effects and one-shots
 * share a second one, and the tests read both voices directly after stepping frames. Two rules run
 * through the cases: a music request is skipped when its name is already recorded in prevBgMusic,
 * and the on/off flags hold back music and effects but not one-shots.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bind/EnginePublishing.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "scene/AudioManager.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using State = AudioSource::State;

// Quarter-second frames keep every position exact in binary.
constexpr double kDt = 0.25;

// An app folder whose built-in resources hold clips of 100 sample frames a second: two 2-second
// tunes, a half-second click and a top-level 1-second tune; the download folder is empty.
class AudioManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
        Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
        PutClip("Music/bgm_a", 200);
        PutClip("Music/bgm_b", 200);
        PutClip("Music/click", 50);
        PutClip("bgm_top", 100);
        // The scene that the load test switches to. Its single root keeps the number of root
        // objects after the load predictable.
        dir.Write("app/Resources/scenes/Other.json",
                  R"({"format": "gamehost.template/1", "roots": [{"name": "Stage"}]})");
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
    }
    void TearDown() override {
        // The root is process-wide, so it is cleared here to keep the next test from searching
        // this test's folder.
        Resources::SetRoot("");
        test::EngineTest::TearDown();
    }

    // Uses a short-lived clip to get valid WAV bytes, with one channel at 100 sample frames a
    // second. Its name "c" is lost on the way: a clip loaded from the file is named after the
    // file, such as "bgm_a".
    void PutClip(const std::string& path, int samples) {
        AudioClip* c = AudioClip::Create("c", samples, 1, 100);
        dir.Write("app/Resources/" + path + ".wav", c->EncodeToWAV());
        Object::DestroyImmediate(c);
    }
    // Asks the manager on each call instead of keeping a pointer, so the voice belongs to the
    // manager that is current at that moment. The first call in a test also builds the manager.
    static AudioSource* Music() { return AudioManager::Instance()->BgMusicSource(); }
    static AudioSource* Effects() { return AudioManager::Instance()->ShotMusicSource(); }
    static std::string ClipName(AudioSource* s) { return s->clip() ? s->clip()->GetName() : "<none>"; }
    static void ExpectMusic(State state, const std::string& clip, float time, const char* what) {
        // Adds the description to a failure below, where the reported line would be the same for
        // each caller.
        SCOPED_TRACE(what);
        EXPECT_EQ(Music()->state(), state);
        EXPECT_EQ(ClipName(Music()), clip);
        EXPECT_FLOAT_EQ(Music()->time(), time);
    }

    test::TempDir dir;
};

TEST_F(AudioManagerTest, InstanceBuildsItsObjectsOnceAndKeepsThemAcrossASceneLoad) {
    AudioManager* am = AudioManager::Instance();
    EXPECT_EQ(AudioManager::Instance(), am);
    SceneObject* root = SceneObject::Find("AudioManager");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(am->gameObject(), root);
    // The object of the effects voice hangs below the manager's, so it does not count as a second
    // root.
    EXPECT_EQ(World::RootObjects().size(), 1u);
    Transform* child = root->transform()->Find("OneShot");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(am->BgMusicSource(), root->GetComponent<AudioSource>());
    EXPECT_EQ(am->ShotMusicSource(), child->gameObject()->GetComponent<AudioSource>());
    EXPECT_TRUE(am->isOpenBgMusic && am->isOpenSoundEffect);
    EXPECT_FLOAT_EQ(am->GetBgAudioVolume(), 1);
    EXPECT_FLOAT_EQ(am->GetShotAudioVolume(), 1);

    am->PlayBgMusic("Music/bgm_a");
    // Two frames put the music at 0.5 s. With the one frame after the load it must stand at 0.75
    // s, so a restart during the load would show as 0.25 s.
    Frames(2, kDt);
    ASSERT_TRUE(SceneManager::LoadScene("Other"));
    ASSERT_NE(SceneObject::Find("Stage"), nullptr);
    EXPECT_EQ(AudioManager::Instance(), am);
    EXPECT_EQ(World::RootObjects().size(), 2u) << "the manager's objects and the new scene";
    EXPECT_EQ(SceneObject::Find("AudioManager"), root);
    EXPECT_EQ(SceneObject::Find("AudioManager/OneShot"), child->gameObject())
        << "the effects voice's object too";
    Frames(1, kDt);
    ExpectMusic(State::Playing, "bgm_a", 0.75f, "the music goes on through the load");

    // Destroyed from outside: the next access builds a fresh manager with the defaults.
    am->SoundPow(false);
    // Flags, volume and cache are all moved away from their defaults first, so anything carried
    // over would show in the fresh manager.
    am->SetShotAudioVolume(0.2f);
    am->PlayOneShot("Music/click");
    Object::DestroyImmediate(root);
    AudioManager* fresh = AudioManager::Instance();
    ASSERT_NE(fresh, nullptr);
    // Only the addresses are compared; am must not be used once its object has been destroyed.
    EXPECT_NE(fresh, am);
    EXPECT_TRUE(fresh->isOpenBgMusic && fresh->isOpenSoundEffect);
    EXPECT_FLOAT_EQ(fresh->GetShotAudioVolume(), 1);
    EXPECT_TRUE(fresh->CacheAudio().empty());
    EXPECT_FALSE(fresh->prevBgMusic);
    // The new root needs the mark as well, or the next scene load would take it away.
    EXPECT_TRUE(SceneObject::Find("AudioManager")->IsKeptAcrossLoads());
}

TEST_F(AudioManagerTest, MusicSwitchesLoopsStopsAndResumes) {
    AudioManager* am = AudioManager::Instance();
    // Without a clip there is nothing to pause, so the voice stays Stopped and does not turn to
    // Paused.
    am->PauseBgMusic();
    am->ReSumeBgMusic();
    ExpectMusic(State::Stopped, "<none>", 0, "pause and resume before any music");

    am->PlayBgMusic("Music/bgm_a");
    EXPECT_TRUE(Music()->loop());
    EXPECT_EQ(am->prevBgMusic, "bgm_a");
    Frames(2, kDt);
    // The same tune is requested by path and then by the clip itself. Neither call restarts it, so
    // two frames before and one after add up to 0.75 s.
    am->PlayBgMusic("Music/bgm_a");
    am->PlayBgMusic(Music()->clip());
    Frames(1, kDt);
    ExpectMusic(State::Playing, "bgm_a", 0.75f, "the same music again does not restart");

    am->PlayBgMusic("Music/bgm_b");
    EXPECT_EQ(am->prevBgMusic, "bgm_b");
    // Nine frames are 2.25 s on a tune of 2 s, so a looping voice stands at 0.25 s.
    Frames(9, kDt);
    ExpectMusic(State::Playing, "bgm_b", 0.25f, "the new tune plays and loops");

    am->StopBgMusic();
    ExpectMusic(State::Stopped, "<none>", 0, "stopped: the clip is dropped");
    EXPECT_FALSE(am->prevBgMusic);
    // Works only because the stop cleared the recorded name; otherwise this request would count as
    // a repeat and be skipped.
    am->PlayBgMusic("Music/bgm_b");
    ExpectMusic(State::Playing, "bgm_b", 0, "the forgotten name plays again");

    Frames(2, kDt);
    am->PauseBgMusic();
    // A full second passes during the pause, and the position must stay at the 0.5 s reached
    // before it.
    Frames(4, kDt);
    ExpectMusic(State::Paused, "bgm_b", 0.5f, "paused");
    am->ReSumeBgMusic();
    Frames(1, kDt);
    ExpectMusic(State::Playing, "bgm_b", 0.75f, "resumed where it was");
    am->ReSumeBgMusic();
    ExpectMusic(State::Playing, "bgm_b", 0.75f, "resuming playing music does not restart it");

    // A paused voice is not playing: stopping keeps its clip paused and forgets the name, so the same
    // request resumes it.
    am->PauseBgMusic();
    am->StopBgMusic();
    ExpectMusic(State::Paused, "bgm_b", 0.75f, "stop while paused");
    EXPECT_FALSE(am->prevBgMusic);
    am->PlayBgMusic("Music/bgm_b");
    ExpectMusic(State::Playing, "bgm_b", 0.75f, "requested again");
    // This pause is not followed by a stop, so the name bgm_b is still recorded. A different name
    // gets past that check and replaces the paused clip.
    am->PauseBgMusic();
    am->PlayBgMusic("Music/bgm_a");
    ExpectMusic(State::Playing, "bgm_a", 0, "another tune while paused starts from its beginning");
}

TEST_F(AudioManagerTest, SwitchesGateRequestsButNotOneShots) {
    AudioManager* am = AudioManager::Instance();
    am->PlayBgMusic("Music/bgm_a");
    am->PlaySoundEffect("Music/click");
    Frames(1, kDt);

    // The master switch clears both flags and pauses the music, but it does not touch the effects
    // voice.
    am->SoundPow(false);
    EXPECT_FALSE(am->isOpenBgMusic || am->isOpenSoundEffect);
    ExpectMusic(State::Paused, "bgm_a", 0.25f, "master switch off");
    EXPECT_TRUE(Effects()->isPlaying()) << "an effect already sounding goes on";

    am->PlayBgMusic("Music/bgm_b");
    ExpectMusic(State::Paused, "bgm_a", 0.25f, "music request while off");
    EXPECT_EQ(am->prevBgMusic, "bgm_a");
    // Emptied by hand, because the click assigned earlier would otherwise look the same as a
    // request that got through.
    Effects()->SetClip(nullptr);
    am->PlaySoundEffect("Music/click");
    EXPECT_EQ(ClipName(Effects()), "<none>") << "effect request while off";
    am->PlayOneShot("Music/click");
    EXPECT_EQ(Effects()->OneShotCount(), 1u) << "one-shots ignore the switch";

    // Half a second goes by while the switch is off. The music waits at 0.25 s, so one frame after
    // switching on it stands at 0.5 s.
    Frames(2, kDt);
    am->SoundPow(true);
    Frames(1, kDt);
    ExpectMusic(State::Playing, "bgm_a", 0.5f, "master switch on resumes");
    EXPECT_TRUE(Music()->loop());

    // The fields set the flags only.
    am->isOpenBgMusic = false;
    am->isOpenSoundEffect = false;
    // A changed flag matters at the next request, whereas SoundPow also pauses or resumes the
    // music at once.
    EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(AudioManagerTest, AClipRequestedWithMusicOffIsRecordedButNotPlayed) {
    AudioManager* am = AudioManager::Instance();
    // The clip form of PlayBgMusic records the name even with music off. The path form does not:
    // in the test above bgm_a stayed recorded after a refused request for bgm_b.
    AudioClip* tune = Resources::Load<AudioClip>("Music/bgm_b");
    ASSERT_NE(tune, nullptr);
    am->isOpenBgMusic = false;
    am->PlayBgMusic(tune);
    EXPECT_EQ(am->prevBgMusic, "bgm_b");
    ExpectMusic(State::Stopped, "<none>", 0, "nothing assigned");

    am->isOpenBgMusic = true;
    // The flag is on again, but the name recorded while it was off equals the one requested, so
    // the call counts as a repeat and nothing starts. Clearing the name with StopBgMusic is what
    // makes the next request work.
    am->PlayBgMusic("Music/bgm_b");
    ExpectMusic(State::Stopped, "<none>", 0, "the recorded name is skipped");
    am->StopBgMusic();
    am->PlayBgMusic("Music/bgm_b");
    ExpectMusic(State::Playing, "bgm_b", 0, "after the name is cleared");
}

TEST_F(AudioManagerTest, VolumesApplyToThePlayingVoices) {
    AudioManager* am = AudioManager::Instance();
    am->PlayBgMusic("Music/bgm_a");
    am->PlayOneShot("Music/click", 0.5f);
    am->SetBgAudioVolume(0.25f);
    am->SetShotAudioVolume(0.75f);
    EXPECT_FLOAT_EQ(Music()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(Effects()->volume(), 0.75f);
    EXPECT_FLOAT_EQ(am->GetBgAudioVolume(), 0.25f);
    EXPECT_FLOAT_EQ(am->GetShotAudioVolume(), 0.75f);
    EXPECT_TRUE(Music()->isPlaying());
    ASSERT_EQ(Effects()->OneShotCount(), 1u);
    // The scale stays with the one-shot and is not overwritten by the later volume change: with
    // the voice at 0.75, this click sounds at 0.375.
    EXPECT_FLOAT_EQ(Effects()->OneShots()[0].volumeScale, 0.5f) << "relative to the voice volume";
    // Values above the range are cut: 3 is read back as 1.
    am->SetBgAudioVolume(3);
    EXPECT_FLOAT_EQ(am->GetBgAudioVolume(), 1);
}

TEST_F(AudioManagerTest, OneShotsOverlapAndLoadOncePerExactPath) {
    AudioManager* am = AudioManager::Instance();
    am->PlayOneShot("Music/click");
    // Gives the first click a lead of 0.25 s, still inside its half second, so both are sounding
    // when they are read.
    Frames(1, kDt);
    am->PlayOneShot("Music/click");
    std::vector<AudioSource::OneShot> shots = Effects()->OneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0].time, 0.25f);
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 1);
    // The same clip object serves both, so the second request did not load the file again.
    EXPECT_EQ(shots[0].clip, shots[1].clip);
    ASSERT_EQ(am->CacheAudio().size(), 1u);
    EXPECT_EQ(am->CacheAudio().at("Music/click").clip, shots[0].clip);

    // Differs only in the case of one letter. It gets a cache entry of its own, and the file is
    // found all the same: the count of three one-shots below includes it.
    am->PlayOneShot("music/click");
    EXPECT_EQ(am->CacheAudio().size(), 2u) << "the key is the path exactly as passed";

    // A miss is remembered: the clip appearing later is not loaded for that path.
    am->PlayOneShot("Music/late");
    EXPECT_EQ(Effects()->OneShotCount(), 3u);
    ASSERT_EQ(am->CacheAudio().count("Music/late"), 1u);
    // An entry without a clip is how a remembered miss differs from a path that was not requested
    // yet, which has no entry.
    EXPECT_FALSE(am->CacheAudio().at("Music/late").clip);
    PutClip("Music/late", 50);
    Resources::SetRoot((dir.path() / "app" / "Resources").string());  // unloads the loaded clips too
    am->PlayOneShot("Music/late");
    // The three one-shots from before are gone too, because their clips were unloaded with the
    // change of root.
    EXPECT_EQ(Effects()->OneShotCount(), 0u) << "nothing plays for the remembered miss";

    // A cached clip destroyed since (its resources unloaded) is loaded again.
    am->PlayOneShot("Music/click");
    // The cache tells a dead clip from a remembered miss: the first is loaded again, the second is
    // not retried.
    ASSERT_EQ(Effects()->OneShotCount(), 1u);
    EXPECT_TRUE(am->CacheAudio().at("Music/click").clip);

    am->StopOneShot();
    EXPECT_EQ(Effects()->OneShotCount(), 0u);
}

TEST_F(AudioManagerTest, AnEffectReplacesTheAssignedEffectClip) {
    AudioManager* am = AudioManager::Instance();
    am->PlayOneShot("Music/click");
    am->PlaySoundEffect("Music/click");
    // One frame is half the length of the click, so its one-shot is still sounding when the next
    // effect arrives.
    Frames(1, kDt);
    am->PlaySoundEffect("Music/bgm_a");
    EXPECT_EQ(ClipName(Effects()), "bgm_a");
    EXPECT_TRUE(Effects()->isPlaying());
    EXPECT_FALSE(Effects()->loop());
    EXPECT_EQ(Effects()->OneShotCount(), 1u) << "one-shots go on";
    EXPECT_TRUE(am->CacheAudio().count("Music/click")) << "only one-shots are cached";
    EXPECT_FALSE(am->CacheAudio().count("Music/bgm_a"));
    // Stops the whole effects voice: bgm_a, assigned through PlaySoundEffect, ends along with the
    // one-shots.
    am->StopOneShot();
    EXPECT_FALSE(Effects()->isPlaying());
}

TEST_F(AudioManagerTest, MissingClipsDoNothingAndAMissingPathFailsOncePastTheSwitch) {
    AudioManager* am = AudioManager::Instance();
    am->PlayBgMusic("Music/none");
    am->PlaySoundEffect("Music/none");
    // The casts pick the overloads that take a clip; the path overloads get their missing value in
    // the table below.
    am->PlayBgMusic(static_cast<AudioClip*>(nullptr));
    am->PlaySoundEffect(static_cast<AudioClip*>(nullptr));
    am->PlayOneShot(static_cast<AudioClip*>(nullptr));
    EXPECT_FALSE(am->prevBgMusic);
    EXPECT_FALSE(Music()->clip() || Effects()->clip());
    EXPECT_TRUE(log.Lines().empty()) << "a missing clip logs nothing of the manager's own";

    struct Case {
        const char* what;
        bool switchOn;
        // The parameter type selects the path overload, so the rows can write
        // &AudioManager::PlayBgMusic without a cast.
        void (AudioManager::*call)(const std::optional<std::string>&);
        const char* error;  // null: no error
    } cases[] = {
        {"music on", true, &AudioManager::PlayBgMusic, "AudioManager.PlayBgMusic: the clip path is nil"},
        {"music off", false, &AudioManager::PlayBgMusic, nullptr},
        {"effects on", true, &AudioManager::PlaySoundEffect,
         "AudioManager.PlaySoundEffect: the clip path is nil"},
        {"effects off", false, &AudioManager::PlaySoundEffect, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch is tested before the path: with it off, a nil path returns quietly, and with
        // it on the same call throws.
        am->SoundPow(c.switchOn);
        if (c.error) {
            // Written out as a try block because the message is compared as well as the type;
            // reaching the line after the call means that nothing was thrown.
            try {
                (am->*c.call)(std::nullopt);
                ADD_FAILURE() << "no error";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            EXPECT_NO_THROW((am->*c.call)(std::nullopt));
        }
    }
    am->SoundPow(false);
    EXPECT_THROW(am->PlayOneShot(std::nullopt), std::invalid_argument) << "one-shots have no switch";
}

TEST_F(AudioManagerTest, AssetNameIsTheTextAfterTheLastSlash) {
    // Without a slash the whole path is the name, and a slash at the end leaves an empty one.
    // Music requests are compared by this name, so "x/bgm_a" would count as a repeat of
    // "Music/bgm_a".
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"Music/sfx_ui_button_in", "sfx_ui_button_in"},
                 {"bgm_top", "bgm_top"},
                 {"a/b/c", "c"},
                 {"Music/", ""}};
    for (const Case& c : cases) EXPECT_EQ(AudioManager::AssetName(c.path), c.name) << c.path;

    AudioManager* am = AudioManager::Instance();
    am->PlayBgMusic("bgm_top");
    ExpectMusic(State::Playing, "bgm_top", 0, "a path without a folder");
    EXPECT_EQ(am->prevBgMusic, "bgm_top");
}

TEST_F(AudioManagerTest, VoicesDestroyedFromOutsideMakeRequestsDoNothing) {
    AudioManager* am = AudioManager::Instance();
    // For the effects the whole child object goes, but for the music only the component.
    // Destroying the object of the music voice would take the manager with it, since both sit on
    // the root.
    Object::DestroyImmediate(Effects()->gameObject());
    Object::DestroyImmediate(Music());
    EXPECT_EQ(AudioManager::Instance(), am) << "the manager itself still lives";
    // From here on each call has to find out for itself that its voice is gone and return without
    // an error.
    am->PlayBgMusic("Music/bgm_a");
    am->PlaySoundEffect("Music/click");
    am->PlayOneShot("Music/click");
    am->StopOneShot();
    am->PauseBgMusic();
    am->ReSumeBgMusic();
    am->SoundPow(true);
    am->SetBgAudioVolume(0.5f);
    // The volume is kept in the voice, not in the manager, so the 0.5 just set is lost and both
    // getters answer 0.
    EXPECT_FLOAT_EQ(am->GetBgAudioVolume(), 0);
    EXPECT_FLOAT_EQ(am->GetShotAudioVolume(), 0);
    am->StopBgMusic();
    EXPECT_FALSE(am->prevBgMusic);
}

// What the scripts' forms hand over that a whole-run scenario cannot see: the default volume scale and
// a clip destroyed while the script held it.
TEST_F(AudioManagerTest, ScriptCallsPassTheDefaultScaleAndTreatADestroyedClipAsNone) {
    // Declared before the Lua state, so it is destroyed after it.
    LuaFileLoader loader;
    LuaState lua;
    // The script can use names such as AudioManager and AudioClip only after these two calls.
    PublishEngineAudio(lua);
    PublishScene(lua);
    lua.DoString(R"(
        local am = AudioManager.Instance
        am:PlayOneShot("Music/click")
        am:PlayOneShot("Music/click", 0.5)
        local gone = AudioClip.Create("gone", 10, 1, 100)
        Object.DestroyImmediate(gone)
        am:PlayBgMusic(gone)
        am:PlaySoundEffect(gone)
        am:PlayOneShot(gone)
    )");
    // Two of the three one-shot calls count, since the third passed the destroyed clip. The first
    // left out the scale and must arrive with 1.
    std::vector<AudioSource::OneShot> shots = Effects()->OneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1);
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.5f);
    EXPECT_FALSE(AudioManager::Instance()->prevBgMusic);
    EXPECT_FALSE(Music()->clip() || Effects()->clip());
}

}  // namespace
}  // namespace gh
