/*
 * Exercises the GameUtils helpers for bits, screen captures, texture rotation, animated text,
 * factories and touch tests on a running engine fixture. The capture tests draw a small known
 * picture with KnownScreen, and Rows turns textures into letters, so a wrong pixel can be read
 * straight from the failure. Screen and texture coordinates start at the bottom left, whereas Rows
 * lists the top row first. Tweens and queued input take effect only when the player steps, so
 * those tests step it before they look. Textures the helpers return are destroyed by the test once
 * checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/io/FileUtil.h"
#include "engine/io/ImageCodec.h"
#include "engine/loop/Player.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ByteBuffer.h"
#include "support/EngineFixture.h"
#include "util/GameUtils.h"

namespace gh {
namespace {

// Channels are only 0 or 255, which become exactly 0 and 1 as floats, so the colours can be
// compared for equality after drawing.
constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class GameUtilsMisc : public test::EngineTest {
protected:
    // A 4 x 3 screen whose overlay canvas draws one unit per pixel: red in the left half of the bottom
    // row, green over the two pixels above its right end, the rest black.
    void KnownScreen() {
        // The size is set before the canvas exists and the canvas is updated before the boxes are
        // added, so they are laid out on a 4 x 3 surface.
        Screen::SetSize(4, 3);
        SceneObject* canvasGo = SceneObject::Create("Canvas", true);
        canvasGo->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
        Canvas::ForceUpdateCanvases();
        // Rectangles are x, y, width, height: red covers (0,0) and (1,0), green (1,1) and (1,2).
        // From the top the screen reads ".G..", ".G..", "RR..", which looks different when
        // mirrored or turned upside down, so a flipped capture cannot pass.
        Box(canvasGo, {0, 0, 2, 1}, kRed);
        Box(canvasGo, {1, 1, 1, 2}, kGreen);
    }
    static void Box(SceneObject* canvas, Rect r, Color32 c) {
        SceneObject* go = SceneObject::Create("Box", true);
        go->transform()->SetParent(canvas->transform(), false);
        // With the three leading points at zero, the position counts from the canvas's bottom left
        // corner.
        go->rectTransform()->SetLayout({0, 0}, {0, 0}, {0, 0}, r.size(), r.min());
        go->AddComponent<Image>()->SetColor(c.ToColor());
    }
    // Rows from the top, one letter a pixel.
    static std::vector<std::string> Rows(const Texture2D& t) {
        std::vector<std::string> rows;
        // Row 0 is the bottom one, so counting down puts the top row first.
        for (int y = t.height() - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < t.width(); ++x) {
                Color32 c = t.GetPixel32(x, y);
                // Any other colour, such as a blended edge, shows as '?' and matches no expected
                // row.
                row += c == kRed ? 'R' : c == kGreen ? 'G' : c == kBlue ? 'B' : c == kBlack ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    test::TempDir dir;
};

TEST_F(GameUtilsMisc, BitsCountFromTheLeastSignificant) {
    struct Case {
        int32_t from, index;
        bool set;
    } reads[] = {{1, 0, true},  {1, 1, false},  {INT32_MIN, 31, true},
                 {2, 33, true}, {2, 32, false}, {INT32_MIN, -1, true}};
    // Reading uses only the low five bits of the index: 33 reads bit 1 of 2, which is set, 32
    // reads bit 0, which is not, and -1 reads bit 31.
    for (const Case& c : reads)
        EXPECT_EQ(GameUtils::GetBitValue(c.from, c.index), c.set) << c.from << " " << c.index;

    EXPECT_EQ(GameUtils::SetBitValue(0, 0, true), 1);
    EXPECT_EQ(GameUtils::SetBitValue(0, 31, true), INT32_MIN);
    EXPECT_EQ(GameUtils::SetBitValue(-1, 31, false), INT32_MAX);
    // 5 is binary 101, so clearing bit 2 leaves 1.
    EXPECT_EQ(GameUtils::SetBitValue(5, 2, false), 1);
    // Unlike reading, writing does not wrap the index: 32 is refused instead of changing bit 0.
    try {
        GameUtils::SetBitValue(0, 32, true);
        ADD_FAILURE() << "index 32 was taken";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "GameUtils.SetBitValue: index is out of range 0 .. 31 (parameter 'index')");
    }
}

TEST_F(GameUtilsMisc, CaptureReadsTheScreenFromTheBottomLeftAndClipsToIt) {
    KnownScreen();
    // Clipping shrinks the texture instead of padding it. The rectangle from (-1,-1) of size 3 x 3
    // keeps columns and rows 0 and 1, and the one at (3,2) keeps a single pixel, the top right
    // corner.
    struct Case {
        Rect r;
        std::vector<std::string> rows;  // from the top
    } cases[] = {
        {{0, 0, 2, 2}, {".G", "RR"}},
        {{1, 1, 2, 2}, {"G.", "G."}},
        {{0, 0, 4, 3}, {".G..", ".G..", "RR.."}},
        // Sizes are truncated; whatever lies off the screen is left out.
        {{0, 0, 2.9f, 1.9f}, {"RR"}},
        {{-1, -1, 3, 3}, {".G", "RR"}},
        {{3, 2, 5, 5}, {"."}},
    };
    for (const Case& c : cases) {
        Texture2D* t = GameUtils::CaptureScreen(c.r.x, c.r.y, c.r.width, c.r.height);
        EXPECT_EQ(t->format(), TextureFormat::RGB24);
        EXPECT_EQ(Rows(*t), c.rows) << c.r.x << " " << c.r.y << " " << c.r.width << " " << c.r.height;
        Object::DestroyImmediate(t);
    }
    // Nothing on the screen: no texture.
    for (Rect r : {Rect(0, 0, 0, 2), Rect(4, 0, 2, 2), Rect(0, -3, 2, 3), Rect(0, 0, 0.9f, 5),
                   Rect(std::nanf(""), 0, 2, 2)}) {
        // The rectangles fail for different reasons: zero width, a start just right of the last
        // column 3, rows -3 to -1 only, a width of 0.9 that truncates to 0, and a position that is
        // not a number.
        try {
            GameUtils::CaptureScreen(r.x, r.y, r.width, r.height);
            ADD_FAILURE() << r.x << " " << r.y << " " << r.width << " " << r.height;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "GameUtils.CaptureScreen: the rectangle has no pixel on the 4 x 3 screen");
        }
    }
}

TEST_F(GameUtilsMisc, RotatingTurnsThePictureAQuarterClockwise) {
    // 3 x 2, rows from the bottom: (0,0)=R (1,0)=G (2,0)=B, top row black but (0,1) blue.
    // Engine objects live on the heap, destroyed through the engine.
    auto& src = *new Texture2D(3, 2, TextureFormat::RGB24);
    src.SetPixel32(0, 0, kRed);
    src.SetPixel32(1, 0, kGreen);
    src.SetPixel32(2, 0, kBlue);
    src.SetPixel32(0, 1, kBlue);
    // The result is a new texture with width and height swapped, and RGBA32 although the source is
    // RGB24. The source stays intact, as the loop below still compares against it.
    Texture2D* r = GameUtils::RotateTexture(&src);
    ASSERT_EQ(r->width(), 2);
    ASSERT_EQ(r->height(), 3);
    EXPECT_EQ(r->format(), TextureFormat::RGBA32);
    // Pixel (x, y) moves to (y, width - 1 - x), here (y, 2 - x): the red one at (0,0) goes to
    // (0,2), the top left corner.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(r->GetPixel32(y, 2 - x), src.GetPixel32(x, y)) << x << " " << y;
    // The source's top edge is now the right edge.
    EXPECT_EQ(Rows(*r), (std::vector<std::string>{"RB", "G.", "B."}));
    Object::DestroyImmediate(r);
    EXPECT_THROW(GameUtils::RotateTexture(nullptr), std::invalid_argument);
}

TEST_F(GameUtilsMisc, CapturesAreSavedAsJpegsOfTheirSize) {
    KnownScreen();
    const std::string plain = (dir.path() / "shot.jpg").string(),
                      turned = (dir.path() / "turned.jpg").string();
    GameUtils::CaptureScreenAndSave(0, 0, 3, 2, plain);
    GameUtils::CaptureScreenAndRotateSave(0, 0, 3, 2, turned);
    // Only the sizes are compared, since JPEG is lossy; the turned picture must be 2 x 3 where the
    // plain one is 3 x 2.
    for (auto [path, w, h] : {std::tuple{plain, 3, 2}, std::tuple{turned, 2, 3}}) {
        std::optional<std::string> bytes = FileUtil::ReadAll(path);
        ASSERT_TRUE(bytes) << path;
        ASSERT_GE(bytes->size(), 3u);
        EXPECT_EQ(bytes->substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
        Texture2D* back = Texture2D::FromImage(*bytes, "back");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width(), w);
        EXPECT_EQ(back->height(), h);
        Object::DestroyImmediate(back);
    }
    // A failed write is logged, not raised.
    GameUtils::CaptureScreenAndSave(0, 0, 1, 1, (dir.path() / "no" / "folder.jpg").string());
    // The count covers the whole test, so it also shows that the two saves above logged no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(GameUtilsMisc, DoNumberShowsWholeNumbersAndEndsAtTheTarget) {
    auto* text = SceneObject::Create("Score", true)->AddComponent<Text>();
    text->SetText("before");
    // Lasts one second. The twelve steps of 0.1 s run past its end, so rounding in the summed time
    // cannot leave it unfinished.
    Tween* tween = GameUtils::DoNumber(text, 0, 100, 1);
    EXPECT_EQ(tween->target(), text);
    EXPECT_EQ(text->text(), "before") << "written at the first step";
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Player::Step(0.1);
        seen.push_back(text->text());
    }
    // The pattern must match the whole text, so a sign or a decimal point would fail.
    for (const std::string& s : seen) EXPECT_THAT(s, ::testing::MatchesRegex("[0-9]+")) << s;
    EXPECT_EQ(seen.back(), "100");
    // After 0.4 s the target must not have been reached, which rules out a jump straight to the
    // end.
    EXPECT_NE(seen[3], "100");
    EXPECT_THROW(GameUtils::DoNumber(nullptr, 0, 1, 1), std::invalid_argument);

    GameUtils::DoTxtColor(text, 1, 0, 0, 0.5f);
    for (int i = 0; i < 6; ++i) Player::Step(0.1);
    EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
}

TEST_F(GameUtilsMisc, FactoriesAndSmallMembers) {
    std::set<std::string> guids;
    // The fixed 4 and the [89ab] are the version and variant digits of a random (version 4) UUID.
    for (int i = 0; i < 50; ++i) {
        std::string g = GameUtils::NewGuid();
        ASSERT_THAT(g, ::testing::MatchesRegex(
                           "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
        guids.insert(g);
    }
    EXPECT_EQ(guids.size(), 50u);

    for (int i = 0; i < 100; ++i) {
        float r = GameUtils::Random(2, 3);
        EXPECT_GE(r, 2);
        EXPECT_LE(r, 3);
    }

    EXPECT_EQ(GameUtils::NewByteBuffer()->ToBytes().size(), 0u);
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 0, 0, 0});
    // The lowest byte comes first: 1, 0, 0, 0 reads as 1, where the opposite order would give
    // 16777216.
    EXPECT_EQ(GameUtils::NewByteBuffer(bytes)->ReadInt(), 1);
    EXPECT_THROW(GameUtils::NewByteBuffer(nullptr), std::invalid_argument);

    // Cleared so that the comparison sees only what DelayShow logs. No step follows, so the line
    // must come from the call itself.
    log.Clear();
    GameUtils::DelayShow(nullptr, 3);
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[I] !!!!!"});

    auto request = GameUtils::NewHttpRequest("http://127.0.0.1:9/none", nullptr);
    EXPECT_EQ(request->url(), "http://127.0.0.1:9/none");
    EXPECT_EQ(request->state(), HttpRequestState::Initial) << "not sent";
    // A malformed address is refused on creation, before anything is sent.
    EXPECT_THROW(GameUtils::NewHttpRequest("not a url", nullptr), std::invalid_argument);
}

TEST_F(GameUtilsMisc, TheTouchIsOverTheUiWhenARayCastHitsAGraphic) {
    KnownScreen();
    // The centre of the red pixel (0,0). The second position, in the bottom right pixel, lies on
    // the canvas but on no box, so the canvas alone does not count as UI.
    Input::QueuePointer(Input::PointerKind::Move, {0.5f, 0.5f});
    Player::Step(0.1);
    EXPECT_TRUE(GameUtils::IsInputTouchOverUI());
    Input::QueuePointer(Input::PointerKind::Move, {3.5f, 0.5f});
    Player::Step(0.1);
    EXPECT_FALSE(GameUtils::IsInputTouchOverUI());
}

}  // namespace
}  // namespace gh
