/*
 * Steps an AudioSource through frames of fixed length and compares its state, position and
 * one-shots with values worked out by hand. The fixture puts one source on an object and makes
 * clips of one and two seconds; a test starts playback, moves the clock with Frames and looks at
 * the result through Expect. Positions add up over a whole test, so adding or removing a Frames
 * call shifts the numbers expected after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/loop/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using State = AudioSource::State;

// Quarter-second frames keep every position exact in binary.
constexpr double kDt = 0.25;

class AudioSourceTest : public test::EngineTest {
protected:
    void SetUp() override {
        // Base set-up runs first and base tear-down last, so the clips are made and destroyed
        // while the base fixture is up.
        test::EngineTest::SetUp();
        go = SceneObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
        // At 100 samples a second, 100 samples last one second and a position of 0.5 is sample 50.
        oneSecond = AudioClip::Create("one", 100, 1, 100);
        twoSeconds = AudioClip::Create("two", 200, 1, 100);
    }
    void TearDown() override {
        for (AudioClip* c : {oneSecond, twoSeconds}) Object::DestroyImmediate(c);
        test::EngineTest::TearDown();
    }
    // The trace puts the label into a failure message, which would otherwise point only at this
    // helper and not at the step that failed.
    void Expect(State state, float time, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(source->state(), state);
        EXPECT_FLOAT_EQ(source->time(), time);
    }

    SceneObject* go = nullptr;
    AudioSource* source = nullptr;
    AudioClip* oneSecond = nullptr;
    AudioClip* twoSeconds = nullptr;
};

TEST_F(AudioSourceTest, PositionFollowsTheFrameClockAndAClipEndsByItself) {
    source->SetClip(oneSecond);
    Expect(State::Stopped, 0, "assigned, not started");
    source->Play();
    Expect(State::Playing, 0, "started this frame");
    Frames(2, kDt);
    Expect(State::Playing, 0.5f, "after half a second");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 50);
    // Four frames make exactly 1.0 s. Reaching the end counts as finished, and the position goes
    // back to 0 instead of resting at 1.
    Frames(2, kDt);
    Expect(State::Stopped, 0, "at the clip's end");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), oneSecond);
    // Further frames must not start the clip again.
    Frames(2, kDt);
    Expect(State::Stopped, 0, "stays stopped");
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndGameTimeScaleDoesNotSlowIt) {
    source->SetClip(oneSecond);
    source->SetLoop(true);
    // With a time scale of 0 game time stands still, so progress below has to come from unscaled
    // time.
    Time::SetTimeScale(0);
    source->Play();
    // 5 x 0.25 = 1.25 s, which wraps to 0.25 in a one-second clip.
    Frames(5, kDt);
    Expect(State::Playing, 0.25f, "one loop and a quarter, with the game paused");

    // Turning the loop off keeps the position reached and ends at the next end of the clip.
    source->SetLoop(false);
    Frames(2, kDt);
    Expect(State::Playing, 0.75f, "no longer looping");
    // 0.75 + 0.25 reaches the end, which no longer wraps.
    Frames(1, kDt);
    Expect(State::Stopped, 0, "ended");
}

TEST_F(AudioSourceTest, PauseHoldsPlayResumesOrRestartsStopRewinds) {
    source->SetClip(twoSeconds);
    source->Play();
    Frames(2, kDt);
    source->Pause();
    // A whole second passes while paused, and the position stays at 0.5.
    Frames(4, kDt);
    Expect(State::Paused, 0.5f, "paused holds the position");
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Frames(1, kDt);
    Expect(State::Playing, 0.75f, "Play on a paused source resumes");

    // Resuming would give 1.0 after the next frame; restarting gives 0.25.
    source->Play();
    Frames(1, kDt);
    Expect(State::Playing, 0.25f, "Play on a playing source restarts");

    // Pausing and resuming within one frame loses no time: 0.25 + 0.25 = 0.5.
    source->Pause();
    source->UnPause();
    Frames(1, kDt);
    Expect(State::Playing, 0.5f, "UnPause resumes");

    source->Stop();
    Expect(State::Stopped, 0, "Stop rewinds");
    // UnPause resumes only a paused source, so here it must not act like Play.
    source->UnPause();
    source->Pause();
    Frames(1, kDt);
    Expect(State::Stopped, 0, "Pause and UnPause leave a stopped source alone");

    source->SetTime(1.5f);
    source->Play();
    Frames(1, kDt);
    Expect(State::Playing, 1.75f, "a stopped source starts where its time was set");
    // Far beyond the two-second clip: the next frame ends playback.
    source->SetTime(99);
    Frames(1, kDt);
    Expect(State::Stopped, 0, "a time past the end is the end");
}

TEST_F(AudioSourceTest, AssigningAnotherClipStopsTheOldOne) {
    source->SetClip(oneSecond);
    source->Play();
    Frames(1, kDt);
    // Setters may be called again with the value already held, so this must not interrupt
    // playback.
    source->SetClip(oneSecond);
    Expect(State::Playing, 0.25f, "the same clip again changes nothing");

    source->SetClip(twoSeconds);
    Expect(State::Stopped, 0, "another clip");
    source->Play();
    // 1.25 s is past the end of the old one-second clip, so the length in use has to be the new
    // one.
    Frames(5, kDt);
    Expect(State::Playing, 1.25f, "the new clip plays its own length");

    source->SetClip(nullptr);
    Expect(State::Stopped, 0, "no clip");
    source->Play();
    Expect(State::Stopped, 0, "Play without a clip");
}

TEST_F(AudioSourceTest, ADestroyedClipStopsThePlayback) {
    // A clip of the test's own, since TearDown destroys the fixture's clips. It lasts five
    // seconds, so after one frame only its destruction can have stopped it.
    AudioClip* doomed = AudioClip::Create("doomed", 500, 1, 100);
    source->SetClip(doomed);
    source->Play();
    // The same clip is also a one-shot, so both uses have to be dropped.
    source->PlayOneShot(doomed);
    Frames(1, kDt);
    Object::DestroyImmediate(doomed);
    Expect(State::Stopped, 0, "clip destroyed");
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_EQ(source->OneShotCount(), 0u);
    EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapEndOnTheirOwnAndFollowPauseAndStop) {
    source->SetVolume(0.5f);
    source->PlayOneShot(twoSeconds, 0.5f);
    Frames(2, kDt);
    // Started half a second after the first shot, so each shot needs its own position.
    source->PlayOneShot(oneSecond);
    // A negative scale is clamped to 0; the shot is still added and counted.
    source->PlayOneShot(oneSecond, -3);
    std::vector<AudioSource::OneShot> shots = source->OneShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, twoSeconds);
    EXPECT_FLOAT_EQ(shots[0].time, 0.5f);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 1.0f);
    EXPECT_FLOAT_EQ(shots[2].volumeScale, 0.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f) << "one-shots leave the voice volume alone";
    EXPECT_EQ(source->state(), State::Stopped) << "one-shots are not the assigned clip";

    source->Pause();
    // Two seconds would finish all three shots if pausing did not hold them.
    Frames(8, kDt);
    EXPECT_EQ(source->OneShotCount(), 3u) << "paused one-shots hold";
    source->UnPause();
    // One second ends both short shots and takes the long one from 0.5 to 1.5.
    Frames(4, kDt);
    shots = source->OneShots();
    ASSERT_EQ(shots.size(), 1u) << "the one-second ones have ended";
    EXPECT_FLOAT_EQ(shots[0].time, 1.5f);

    // Leaves one new and one older shot running, so Stop has to clear both.
    source->PlayOneShot(oneSecond);
    source->Stop();
    EXPECT_EQ(source->OneShotCount(), 0u);

    log.Clear();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->OneShotCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource.PlayOneShot: no clip given (Speaker)"));
}

TEST_F(AudioSourceTest, ADisabledSourceIsSilentAndPlaysOnAwakeWhenEnabled) {
    source->SetClip(oneSecond);
    source->PlayOneShot(twoSeconds);
    source->Play();
    Frames(1, kDt);
    go->SetActive(false);
    Expect(State::Stopped, 0, "object deactivated");
    EXPECT_EQ(source->OneShotCount(), 0u);

    // Clearing the log makes the count below cover just the two refused calls, one line from Play
    // and one from PlayOneShot.
    log.Clear();
    source->Play();
    source->PlayOneShot(twoSeconds);
    Expect(State::Stopped, 0, "Play refused while inactive");
    EXPECT_EQ(source->OneShotCount(), 0u);
    std::vector<std::string> lines = log.Formatted();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[W] AudioSource: cannot play a disabled audio source (Speaker)"),
              2);

    // playOnAwake has not been touched so far, so this relies on its default being true.
    go->SetActive(true);
    Frames(1, kDt);
    Expect(State::Playing, 0.25f, "playOnAwake plays it on enable");

    source->playOnAwake = false;
    // Switches the component off and on instead of its object.
    source->SetEnabled(false);
    source->SetEnabled(true);
    Expect(State::Stopped, 0, "without playOnAwake it stays stopped");
}

TEST_F(AudioSourceTest, VolumeAndTimeStayInRange) {
    // The order matters: NaN follows -1, so the volume kept is 0. Clamping NaN to 0 would pass
    // here too, which is why the check after the loop repeats it from 0.5.
    struct Case {
        float set, expected;
    } cases[] = {{0.25f, 0.25f}, {2, 1}, {-1, 0}, {NAN, 0}, {1, 1}};
    for (const Case& c : cases) {
        source->SetVolume(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.expected) << c.set;
    }
    source->SetVolume(0.5f);
    source->SetVolume(NAN);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f) << "NaN is ignored";

    source->SetTime(0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0) << "no clip, no position";
    source->SetClip(oneSecond);
    // A negative time is clamped to 0, while NaN below leaves the position as it was.
    source->SetTime(-2);
    EXPECT_FLOAT_EQ(source->time(), 0);
    source->SetTime(0.5f);
    source->SetTime(NAN);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_EQ(source->timeSamples(), 50);
}

TEST_F(AudioSourceTest, SettingsAreRegisteredFieldsCopiedByInstantiate) {
    source->playOnAwake = true;
    source->SetClip(oneSecond);
    source->SetVolume(0.3f);
    source->SetLoop(true);
    source->mute = true;
    go->SetActive(false);  // so the copy is made inactive and plays when activated

    SceneObject* copy = SceneObject::Instantiate(go);
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    // The copy refers to the same clip object and does not duplicate it.
    EXPECT_EQ(copied->clip(), oneSecond);
    EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
    EXPECT_TRUE(copied->loop());
    EXPECT_TRUE(copied->mute);
    EXPECT_FALSE(copied->isPlaying());
    // No Play call is made on the copy; activation starts it through the copied playOnAwake.
    copy->SetActive(true);
    EXPECT_TRUE(copied->isPlaying());

    const ComponentType* type = ComponentRegistry::Find("AudioSource");
    ASSERT_NE(type, nullptr);
    // The methods are looked up by name, so renaming one in the registration fails here.
    for (const char* m : {"Play", "Stop", "Pause", "UnPause"}) EXPECT_NE(type->FindMethod(m), nullptr) << m;
}

}  // namespace
}  // namespace gh
