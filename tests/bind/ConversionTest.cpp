// Values across the script boundary: texts, byte strings, integers, int64 objects, arrays and the
// value objects.
#include <cmath>
#include <limits>

#include "BindFixture.h"
#include "engine/math/Vector.h"

namespace gh::test {

namespace {

// Records what several of the bound methods received, so a test can check the value on the host
// side as well as what the script got back.
struct Probe {
    std::string text;
    int32_t i32 = 0;
    uint8_t u8 = 0;
    int64_t i64 = 0;
};

class ConversionTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        // Bytes() applies to the method registered just before it, which is why HostText and
        // HostBytes, or TakeText and TakeBytes, have the same body and differ in that one call:
        // without it a string crosses as text and ends at its first NUL.
        lua->Class<Probe>("Probe")
            .Constructor([] { return std::make_shared<Probe>(); })
            .Method("HostText", [](Probe&) { return std::string("ab\0cd", 5); })
            .Method("HostBytes", [](Probe&) { return std::string("ab\0cd", 5); })
            .Bytes()
            .Method("TakeText",
                    [](Probe& p, const std::string& s) {
                        p.text = s;
                        return s.size();
                    })
            .Method("TakeBytes",
                    [](Probe& p, const std::string& s) {
                        p.text = s;
                        return s.size();
                    })
            .Bytes()
            .Method("TakeLuaBytes", [](Probe&, const LuaBytes& b) { return b.data.size(); })
            .Method("Int",
                    [](Probe& p, int32_t v) {
                        p.i32 = v;
                        return v;
                    })
            .Method("Byte",
                    [](Probe& p, uint8_t v) {
                        p.u8 = v;
                        return static_cast<int>(v);
                    })
            .Method("Long",
                    [](Probe& p, int64_t v) {
                        p.i64 = v;
                        return v;
                    })
            .Method("Numbers",
                    [](Probe&) {
                        return std::vector<int>{10, 20, 30};
                    })
            .Method("SumArray",
                    [](Probe&, const std::vector<int>& v) {
                        int s = 0;
                        for (int x : v) s += x;
                        return s;
                    })
            .Method("Point", [](Probe&, Vector3 v) { return v.x + v.y + v.z; });
        // The script's global p and the fixture's probe refer to the same object, so what a method
        // stores through p can be read here in C++.
        Run("p = Probe.New()");
        probe = lua->GetGlobal("p").AsShared<Probe>();
        ASSERT_TRUE(probe);
    }
    std::shared_ptr<Probe> probe;
};

TEST_F(ConversionTest, TextsStopAtTheirFirstNulUnlessPassedAsBytes) {
    auto r =
        Run("return #p:HostText(), #p:HostBytes(), p:TakeText('ab\\0cd'), p:TakeBytes('ab\\0cd'), "
            "p:TakeLuaBytes('ab\\0cd')");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsNumber(), 2);
    EXPECT_EQ(r[1].AsNumber(), 5);
    EXPECT_EQ(r[2].AsNumber(), 2);
    EXPECT_EQ(r[3].AsNumber(), 5);
    EXPECT_EQ(r[4].AsNumber(), 5);
    // Both TakeText and TakeBytes write this field; TakeBytes runs second, so its five bytes are
    // what remains, with the NUL kept.
    EXPECT_EQ(probe->text, std::string("ab\0cd", 5));
}

TEST_F(ConversionTest, NumbersBecomeIntegersByTruncationWithSaturation) {
    // The lua member is source text placed inside the call to p:Int, so expressions such as 0/0
    // and 1/0 are computed by the script before the conversion.
    struct Case {
        const char* lua;
        int32_t want;
    };
    const Case cases[] = {
        {"3.9", 3},
        {"-3.9", -3},
        {"0/0", 0},  // NaN
        {"1e20", std::numeric_limits<int32_t>::max()},
        {"-1e20", std::numeric_limits<int32_t>::min()},
        {"1/0", std::numeric_limits<int32_t>::max()},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"-2147483648.5", std::numeric_limits<int32_t>::min()},
        {"int64.new('-5')", -5},
    };
    for (const Case& c : cases) {
        auto r = Run(std::string("return p:Int(") + c.lua + ")");
        ASSERT_EQ(r.size(), 1u) << c.lua;
        EXPECT_EQ(probe->i32, c.want) << c.lua;
        EXPECT_EQ(r[0].AsNumber(), c.want) << c.lua;
    }
    // Narrower types saturate at their own range.
    Run("p:Byte(300)");
    // Wrapping would have given 300 - 256 = 44 here and 255 for the -1 below.
    EXPECT_EQ(probe->u8, 255);
    Run("p:Byte(-1)");
    EXPECT_EQ(probe->u8, 0);
}

TEST_F(ConversionTest, Int64Arithmetic) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a trip through one would come
    // back ending in 992; it and the largest int64 are therefore written as strings.
    auto r = Run(R"(
        local big = int64.new("9223372036854775807")
        return tostring(big), tostring(big + 1), tostring(int64.new(-7) / 2), tostring(int64.new(-7) % 3),
               int64.new(5) == int64.new(5), int64.new(4) < int64.new(5), tostring(-int64.new(3)),
               "n=" .. int64.new(12), p:Long(int64.new("9007199254740993")), int64.new(2.9):ToNumber(),
               tostring(int64.new(1) * 3))");
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0].AsString(), "9223372036854775807");
    EXPECT_EQ(r[1].AsString(), "-9223372036854775808");  // wraps like the host's integers
    // Division truncates toward zero, so -7 / 2 gives -3, whereas % follows the floor: -7 = 3 * -3
    // + 2. Quotient and remainder therefore do not belong together when the signs differ.
    EXPECT_EQ(r[2].AsString(), "-3");
    EXPECT_EQ(r[3].AsString(), "2");  // the sign of the divisor, as Lua's %
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsString(), "-3");
    EXPECT_EQ(r[7].AsString(), "n=12");
    EXPECT_EQ(r[8].GetType(), LuaValue::Type::Int64);
    EXPECT_EQ(probe->i64, 9007199254740993LL);
    EXPECT_EQ(r[9].AsNumber(), 2);
    EXPECT_EQ(r[10].AsString(), "3");
    EXPECT_NE(Fails("return int64.new(1) / 0").find("division by zero"), std::string::npos);
    EXPECT_NE(Fails("return int64.new('12x')").find("not a decimal integer"), std::string::npos);
}

TEST_F(ConversionTest, HostArraysAreIndexedFromZero) {
    // a[1] is the second element, so the array becomes 10, 25, 30 and sums to 65. The same
    // parameter also takes a plain table, counted from 1, and nil, which sums to 0 like an empty
    // array.
    auto r = Run(R"(
        local a = p:Numbers()
        a[1] = 25
        return a.Length, #a, a[0], a[1], a[2], p:SumArray(a), p:SumArray({1, 2, 3}), p:SumArray(nil))");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsNumber(), 3);
    EXPECT_EQ(r[1].AsNumber(), 3);
    EXPECT_EQ(r[2].AsNumber(), 10);
    EXPECT_EQ(r[3].AsNumber(), 25);
    EXPECT_EQ(r[4].AsNumber(), 30);
    EXPECT_EQ(r[5].AsNumber(), 65);
    EXPECT_EQ(r[6].AsNumber(), 6);
    EXPECT_EQ(r[7].AsNumber(), 0);
    // Valid indexes of the three elements are 0 to 2, so 3 is the first one refused; a wrong
    // element type is refused both on assignment and when a table is converted.
    EXPECT_NE(Fails("return p:Numbers()[3]").find("out of range"), std::string::npos);
    EXPECT_NE(Fails("local a = p:Numbers(); a[0] = 'x'").find("invalid value"), std::string::npos);
    EXPECT_NE(Fails("return p:SumArray({1, 'x'})").find("invalid arguments"), std::string::npos);
}

TEST_F(ConversionTest, VectorsAreValueObjectsWithArithmetic) {
    // c works out as ((1, 2, 3) + (1, 1, 1)) * 2 = (4, 6, 8), less (1, 1, 1), giving (3, 5, 7),
    // with a itself left unchanged. The colour check shows that alpha defaults to 1 and is scaled
    // with the other channels.
    auto r = Run(R"(
        local a = Vector3(1, 2, 3)
        local b = a            -- a value: changing a copy read from a property leaves the source alone
        local c = (a + Vector3.one) * 2 - Vector3(1, 1, 1) / 1
        local moved = Vector3.New(1, 0, 0)
        moved.x = 5
        return c.x, c.y, c.z, a == Vector3(1, 2, 3), moved.x, tostring(Vector2(1, 2)), p:Point(Vector2(1, 2)),
               (-a).z, (2 * Vector2(1, 3)).y, Color(1, 0, 0) * 0.5 == Color(0.5, 0, 0, 0.5), Vector3.Distance(a, a))");
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0].AsNumber(), 3);
    EXPECT_EQ(r[1].AsNumber(), 5);
    EXPECT_EQ(r[2].AsNumber(), 7);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsNumber(), 5);
    EXPECT_EQ(r[5].AsString(), "(1.00, 2.00)");
    // The missing z counts as 0: 1 + 2 + 0 = 3.
    EXPECT_EQ(r[6].AsNumber(), 3);  // a Vector2 fits a Vector3 parameter
    EXPECT_EQ(r[7].AsNumber(), -3);
    EXPECT_EQ(r[8].AsNumber(), 6);
    EXPECT_TRUE(r[9].AsBool());
    EXPECT_EQ(r[10].AsNumber(), 0);
    // Generic values read a copy out.
    Run("v = Vector3(4, 5, 6)");
    LuaValue held = lua->GetGlobal("v");
    Vector3* v = held.AsHost<Vector3>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, Vector3(4, 5, 6));
}

TEST_F(ConversionTest, DynamicValuesRoundTrip) {
    LuaPtr<LuaFunction> echo;
    Run("function echo(...) return ... end");
    echo = lua->GetFunction("echo");
    // The nil in the middle must keep its place, so that the result count still matches and the
    // vector stays at index 6.
    std::vector<LuaValue> in = {LuaValue(true),
                                LuaValue(2.5),
                                LuaValue("text"),
                                LuaValue(LuaBytes(std::string("a\0b", 3))),
                                LuaValue::Int64(1LL << 60),
                                LuaValue(),
                                LuaValue::Copy(Vector2(1, 2))};
    auto out = echo->CallValues(in);
    ASSERT_EQ(out.size(), in.size());
    // The bound i + 1 < size leaves out the last entry, the vector, which is compared below by its
    // content through AsHost.
    for (size_t i = 0; i + 1 < in.size(); ++i) EXPECT_TRUE(out[i] == in[i]) << i;
    ASSERT_NE(out[6].AsHost<Vector2>(), nullptr);
    EXPECT_EQ(*out[6].AsHost<Vector2>(), Vector2(1, 2));
    // A text with a NUL pushed as text stops there.
    auto cut = echo->CallValues({LuaValue(std::string("ab\0cd", 5))});
    EXPECT_EQ(cut[0].AsString(), "ab");
}

}  // namespace

}  // namespace gh::test
