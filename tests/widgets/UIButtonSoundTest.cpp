/*
 * Checks the sound a button plays when clicked. SetUp writes two WAV files into a temporary
 * resource folder and points Resources at it. A tap on the button then makes the component play
 * the clip named by soundName as a one-shot on the AudioManager's source, and the test reads that
 * source's list back.
 */
#include "widgets/UIButtonSound.h"

#include <gtest/gtest.h>

#include "WidgetsIIFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scene/AudioManager.h"

namespace gh {
namespace {

class UIButtonSoundTest : public test::WidgetsIITest {
protected:
    void SetUp() override {
        WidgetsIITest::SetUp();
        Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
        for (const char* path : {"Music/sfx_ui_button_in", "Music/sfx_other"}) {
            AudioClip* c = AudioClip::Create("c", 50, 1, 100);
            dir.Write(std::string("app/Resources/") + path + ".wav", c->EncodeToWAV());
            // This clip just supplies the bytes of the file. The one that plays is loaded by path,
            // which is why the test expects the file's name and not "c".
            Object::DestroyImmediate(c);
        }
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
    }
    void TearDown() override {
        // The resource root is static and points into dir, so it is changed before the fixture and
        // its folder are destroyed.
        Resources::SetRoot("");
        WidgetsIITest::TearDown();
    }
    void Tap(Vector2 world) {
        Input::QueuePointer(Input::PointerKind::Down, ScreenOf(world));
        Input::QueuePointer(Input::PointerKind::Up, ScreenOf(world));
        Frames(1);
    }
    static std::vector<AudioSource::OneShot> OneShots() {
        return AudioManager::Instance()->ShotMusicSource()->OneShots();
    }

    test::TempDir dir;
};

TEST_F(UIButtonSoundTest, EveryClickPlaysTheClickSoundOnceAtScaleOne) {
    SceneObject* go = Rect("Btn", nullptr, {200, 80});
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    auto* sound = go->AddComponent<UIButtonSound>();
    EXPECT_EQ(sound->soundName, "Music/sfx_ui_button_in");

    Tap({0, 0});
    Tap({0, 0});
    Tap({400, 200});  // beside the button: no click, no sound
    EXPECT_EQ(clicks, 2);
    std::vector<AudioSource::OneShot> shots = OneShots();
    ASSERT_EQ(shots.size(), 2u);
    for (const AudioSource::OneShot& s : shots) {
        ASSERT_TRUE(s.clip);
        EXPECT_EQ(s.clip->GetName(), "sfx_ui_button_in");
        EXPECT_EQ(s.volumeScale, 1);
    }

    sound->soundName = "Music/sfx_other";
    // The list still holds the first two shots, so this tap makes three. The new name takes effect
    // although the component was added before it was set.
    Tap({0, 0});
    shots = OneShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots.back().clip->GetName(), "sfx_other");
}

}  // namespace
}  // namespace gh
