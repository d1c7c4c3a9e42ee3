/*
 * Pins down the results of LuaUtil's helpers: number conversion, text, time, random and digest
 * functions, and lookups and edits on scene objects. The plain TEST cases call them directly,
 * often with a table of inputs and expected results. The LuaUtilObjects cases share a small tree
 * built in SetUp. Where they destroy objects or components, they run Player::Step before they
 * check, so that the removal has been carried out by then.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/LuaUtil.h"
#include "engine/device/Application.h"
#include "engine/loop/Player.h"
#include "engine/object/Object.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/HookRecorder.h"

namespace gh::test {
namespace {

using Convertible = LuaUtil::Convertible;

TEST(LuaUtilConversions, IntAndLongRoundHalvesToEvenAndReadTexts) {
    struct Case {
        Convertible in;
        int64_t out;
    };
    // A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. An empty value counts as
    // 0, and 2147483647.4 still fits because it rounds down to the largest 32-bit value.
    const Case cases[] = {
        {Convertible{}, 0},
        {true, 1},
        {false, 0},
        {int64_t{-7}, -7},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {2.4999, 2},
        {std::string(" 42 "), 42},
        {std::string("+8"), 8},
        {std::string("-2147483648"), -2147483648LL},
        {2147483647.4, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(LuaUtil::Int(c.in), c.out);
        EXPECT_EQ(LuaUtil::Long(c.in), c.out);
    }
    EXPECT_EQ(LuaUtil::Long(int64_t{std::numeric_limits<int64_t>::max()}),
              std::numeric_limits<int64_t>::max());
    // This is 2^53 + 1, which a double cannot hold, so the text must be read as an integer and not
    // by way of floating point.
    EXPECT_EQ(LuaUtil::Long(std::string("9007199254740993")), 9007199254740993LL);
}

TEST(LuaUtilConversions, ValuesThatDoNotFitOrDoNotReadAreRefused) {
    EXPECT_THROW(LuaUtil::Int(2147483647.5), std::overflow_error);  // rounds to 2^31
    EXPECT_THROW(LuaUtil::Int(int64_t{1} << 31), std::overflow_error);
    EXPECT_THROW(LuaUtil::Int(std::nan("")), std::overflow_error);
    // Well-formed digits that are too large count as overflow; text that is no whole decimal
    // number, such as "1.5" or "0x10", is an invalid argument.
    EXPECT_THROW(LuaUtil::Int(std::string("99999999999")), std::overflow_error);
    EXPECT_THROW(LuaUtil::Long(9.3e18), std::overflow_error);
    EXPECT_THROW(LuaUtil::Long(std::string("99999999999999999999")), std::overflow_error);
    for (const char* bad : {"", "  ", "12a", "1.5", "0x10", "--1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(LuaUtil::Int(std::string(bad)), std::invalid_argument);
    }
    EXPECT_THROW(LuaUtil::Float(std::string("abc")), std::invalid_argument);
}

TEST(LuaUtilConversions, FloatRoundsToTwoDecimalsHalvesToEven) {
    struct Case {
        Convertible in;
        float out;
    };
    // 2.125 and 2.375 are exact in binary, so they are true halves: 212.5 goes to 212 and 237.5 to
    // 238. 0.015625 is no half, as 1.5625 rounds up to 2.
    const Case cases[] = {
        {2.125, 2.12f},   {2.375, 2.38f},        {-2.125, -2.12f},
        {1.0 / 3, 0.33f}, {int64_t{5}, 5.0f},    {std::string("0.015625"), 0.02f},
        {true, 1.0f},     {Convertible{}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(LuaUtil::Float(c.in), c.out);
    }
    // A value beyond the float range becomes infinity here, where Int and Long would throw.
    EXPECT_TRUE(std::isinf(LuaUtil::Float(1e300)));
}

TEST(LuaUtilText, UidIsTheTextAfterTheLastUnderscore) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Without an underscore the whole text is the uid; with one at the end it is empty.
    const Case cases[] = {{"room_12_345", "345"}, {"345", "345"}, {"tail_", ""}, {"", ""}, {"_x", "x"}};
    for (const Case& c : cases) EXPECT_EQ(LuaUtil::Uid(c.in), c.out) << c.in;
}

TEST(LuaUtilText, GetTimeIsMillisecondsSince1970) {
    using namespace std::chrono;
    int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    int64_t t = LuaUtil::GetTime();
    int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
}

TEST(LuaUtilText, RandomStaysInItsRange) {
    for (int i = 0; i < 200; ++i) {
        int32_t n = LuaUtil::Random(3, 6);
        // The upper bound is excluded for integers but allowed for floats; the argument types pick
        // the overload. The empty integer range (4, 4) below gives 4 instead of failing.
        EXPECT_TRUE(n >= 3 && n < 6) << n;
        float f = LuaUtil::Random(0.5f, 0.75f);
        EXPECT_TRUE(f >= 0.5f && f <= 0.75f) << f;
    }
    EXPECT_EQ(LuaUtil::Random(4, 4), 4);
}

TEST(LuaUtilDigests, Md5OfTextsAndFiles) {
    EXPECT_EQ(LuaUtil::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LuaUtil::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The digest is taken over the UTF-8 bytes, which the second literal spells out.
    EXPECT_EQ(LuaUtil::md5("友情提示"), LuaUtil::md5("\xe5\x8f\x8b\xe6\x83\x85\xe6\x8f\x90\xe7\xa4\xba"));

    TempDir dir;
    std::string abc = dir.Write("abc.txt", "abc");
    EXPECT_EQ(LuaUtil::md5file(abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LuaUtil::md5fileByHashAlgorithm(abc), "900150983CD24FB0D6963F7D28E17F72");

    // Longer than one read block, with bytes of every value.
    std::string big;
    // As 7 is odd, each run of 256 bytes holds each value once. The first byte is zero, so code
    // that stopped at a NUL would give another digest.
    for (int i = 0; i < 40000; ++i) big += static_cast<char>(i * 7 % 256);
    std::string bigPath = dir.Write("big.bin", big);
    EXPECT_EQ(LuaUtil::md5file(bigPath), LuaUtil::md5(big));
    std::string upper = LuaUtil::md5(big);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(LuaUtil::md5fileByHashAlgorithm(bigPath), upper);
}

TEST(LuaUtilDigests, UnreadableFilesFailWithTheirMessages) {
    TempDir dir;
    std::string missing = dir.str() + "/none.txt";
    // A directory exists but can't be read as a file, so it must fail like a missing path.
    for (const std::string& path : {missing, dir.str()}) {
        SCOPED_TRACE(path);
        try {
            LuaUtil::md5file(path);
            // ADD_FAILURE lets the loop go on to the remaining checks, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
        }
        try {
            LuaUtil::md5fileByHashAlgorithm(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "<" + path + ">, 不存在");
        }
        EXPECT_THROW(LuaUtil::GetFileText(path), std::runtime_error);
    }
    EXPECT_EQ(LuaUtil::GetFileText(dir.Write("t.txt", "line1\nline2")), "line1\nline2");
}

// The tree is root with children a and b, in that order, and an inactive leaf below b that carries
// the one recorder.
class LuaUtilObjects : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<HookRecorder>();
        root = SceneObject::Create("root");
        a = SceneObject::Create("a");
        b = SceneObject::Create("b");
        leaf = SceneObject::Create("leaf");
        a->transform()->SetParent(root->transform());
        b->transform()->SetParent(root->transform());
        leaf->transform()->SetParent(b->transform());
        leaf->SetActive(false);
        leaf->AddComponent<HookRecorder>()->tag = "leaf";
    }
    SceneObject *root, *a, *b, *leaf;
};

TEST_F(LuaUtilObjects, ChildPeerAndGetFollowPaths) {
    EXPECT_EQ(LuaUtil::Child(root, "b/leaf"), leaf);  // inactive objects count
    EXPECT_EQ(LuaUtil::Child(root->transform(), "a"), a);
    EXPECT_EQ(LuaUtil::Child(root, "c"), nullptr);
    // The cast picks the SceneObject overload; a bare nullptr would fit the transform one as well.
    EXPECT_EQ(LuaUtil::Child(static_cast<SceneObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(LuaUtil::Peer(a, "b/leaf"), leaf);
    EXPECT_EQ(LuaUtil::Peer(a->transform(), "b"), b);
    EXPECT_EQ(LuaUtil::Peer(root, "a"), nullptr);  // at the root: no parent to look under

    HookRecorder* r = LuaUtil::Get<HookRecorder>(root, "b/leaf");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tag, "leaf");
    EXPECT_EQ(LuaUtil::Get<HookRecorder>(b->transform(), "leaf"), r);
    EXPECT_EQ(LuaUtil::Get<HookRecorder>(root, "a"), nullptr);
    EXPECT_EQ(LuaUtil::Get<HookRecorder>(root, "nothing"), nullptr);
    EXPECT_EQ(LuaUtil::Get<HookRecorder>(static_cast<SceneObject*>(nullptr), "a"), nullptr);
}

TEST_F(LuaUtilObjects, AddReplacesTheComponentsOfItsType) {
    HookRecorder* old1 = b->AddComponent<HookRecorder>();
    HookRecorder* old2 = b->AddComponent<HookRecorder>();
    // Ref turns false once its component is destroyed, whereas the raw pointers would dangle after
    // the step.
    Ref<HookRecorder> r1(old1), r2(old2);
    HookRecorder* added = LuaUtil::Add<HookRecorder>(b->transform());
    ASSERT_NE(added, nullptr);
    Player::Step(0.1);
    EXPECT_FALSE(r1 || r2);
    EXPECT_EQ(b->GetComponents<HookRecorder>(), std::vector<HookRecorder*>{added});
    EXPECT_EQ(LuaUtil::Add<HookRecorder>(static_cast<SceneObject*>(nullptr)), nullptr);
}

TEST_F(LuaUtilObjects, ClearChildDestroysEveryChildLastFirst) {
    std::vector<std::string> journal;
    // The journal pointer is static and aims at a local vector, so it is reset below before the
    // test ends; otherwise later hooks would write to a dead vector.
    HookRecorder::journal = &journal;
    a->AddComponent<HookRecorder>()->tag = "a";
    b->AddComponent<HookRecorder>()->tag = "b";
    journal.clear();
    LuaUtil::ClearChild(root->transform());
    Player::Step(0.1);
    HookRecorder::journal = nullptr;
    EXPECT_EQ(root->transform()->childCount(), 0);
    std::vector<std::string> destroys;
    for (auto& j : journal)
        if (j.ends_with(".OnDestroy")) destroys.push_back(j);
    // The three are a, b and b's leaf, so destroying a child takes its descendants along, inactive
    // ones too.
    ASSERT_EQ(destroys.size(), 3u);
    EXPECT_EQ(destroys.back(), "a.OnDestroy");  // the last child went first
    LuaUtil::ClearChild(nullptr);
}

TEST_F(LuaUtilObjects, LogAndEnvironmentHelpers) {
    LuaUtil::Log("i");
    LuaUtil::LogWarning("w");
    LuaUtil::LogError("e");
    EXPECT_EQ(log.Formatted(), (std::vector<std::string>{"[I] i", "[W] w", "[E] e"}));

    struct Case {
        NetworkReachability r;
        bool available, wifi;
    };
    // A carrier network counts as available but not as wifi.
    const Case cases[] = {{NetworkReachability::NotReachable, false, false},
                          {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
                          {NetworkReachability::ReachableViaLocalAreaNetwork, true, true}};
    for (const Case& c : cases) {
        Application::SetInternetReachability(c.r);
        EXPECT_EQ(LuaUtil::NetAvailable(), c.available);
        EXPECT_EQ(LuaUtil::IsWifi(), c.wifi);
    }

    Application::SetPaths("/apps/demo", "/data");
    EXPECT_EQ(LuaUtil::AppContentPath(), "jar:file:///apps/demo!/assets/");
    EXPECT_EQ(LuaUtil::CheckRuntimeFile(), 0);
    EXPECT_TRUE(LuaUtil::CheckEnvironment());
}

}  // namespace
}  // namespace gh::test
