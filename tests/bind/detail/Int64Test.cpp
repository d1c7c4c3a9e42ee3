// The 64-bit integer classes: uint64 beside int64, and how either crosses the script boundary.
#include <cstdint>
#include <limits>

#include "bind/BindFixture.h"

namespace gh::test {

namespace {

// Publishes a Holder whose methods take integers of different width and sign, so a test sees both
// what a script gets back and what value arrived in the C++ parameter.
class UInt64Test : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        lua->Start();  // the base scripts' tonumber64
        lua->Class<Holder>("Holder")
            .Constructor([] { return std::make_shared<Holder>(); })
            .Method("Take",
                    [](Holder& h, uint64_t v) {
                        h.u = v;
                        return v;
                    })
            .Method("TakeSigned", [](Holder& h, int64_t v) { h.s = v; })
            .Method("TakeSmall", [](Holder& h, uint16_t v) { h.small = v; });
        // The script makes the object and the fixture fetches the same one back from the global,
        // so what h:Take and its siblings store can be read through holder.
        Run("h = Holder.New()");
        holder = lua->GetGlobal("h").AsShared<Holder>();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use holder
        // without checking it again.
        ASSERT_TRUE(holder);
    }
    struct Holder {
        uint64_t u = 0;
        int64_t s = 0;
        uint16_t small = 0;
    };
    std::shared_ptr<Holder> holder;
};

TEST_F(UInt64Test, ArithmeticWrapsAsUnsignedAndTostringIsDecimal) {
    struct Case {
        const char* lua;
        const char* text;
    };
    // Arithmetic is modulo 2^64. 9223372036854775808 is 2^63: doubled it gives 2^64, which wraps
    // to 0, and with int64.max (2^63 - 1) added it gives 2^64 - 1, the maximum. Read as signed,
    // 2^63 + 1 becomes -2^63 + 1, hence -9223372036854775807.
    const Case cases[] = {
        {"uint64.new('18446744073709551615')", "18446744073709551615"},
        {"uint64.new('+42')", "42"},
        {"uint64.max", "18446744073709551615"},
        {"uint64.min", "0"},
        {"uint64.max + 1", "0"},
        {"uint64.new(0) - 1", "18446744073709551615"},
        {"uint64.new('9223372036854775808') * 2", "0"},
        {"uint64.new('9223372036854775808') + int64.max", "18446744073709551615"},
        {"uint64.max / 2", "9223372036854775807"},  // unsigned division, not -1 / 2
        {"uint64.max % 10", "5"},
        {"-uint64.new(1)", "18446744073709551615"},
        {"uint64.new(5.9)", "5"},  // numbers truncate toward zero and saturate
        {"uint64.new(-3)", "0"},
        {"uint64.new(1e30)", "18446744073709551615"},
        {"uint64.new(2^63)", "9223372036854775808"},
        {"uint64.new(int64.new(-1))", "18446744073709551615"},  // 64-bit objects convert by their bits
        {"uint64.max:ToInt64()", "-1"},
        {"int64.new(uint64.new('9223372036854775809'))", "-9223372036854775807"},
        {"'u=' .. uint64.new(7) .. '!'", "u=7!"},
        {"uint64.max:ToString()", "18446744073709551615"},
    };
    for (const Case& c : cases) {
        // The value becomes text inside the script, so large results are compared digit by digit
        // and not as rounded doubles.
        auto r = Run(std::string("return tostring(") + c.lua + ")");
        ASSERT_EQ(r.size(), 1u) << c.lua;
        EXPECT_EQ(r[0].AsString(), c.text) << c.lua;
    }
}

TEST_F(UInt64Test, ComparesWithItsOwnKindAsUnsigned) {
    auto r = Run(R"(
        local big, one = uint64.max, uint64.new(1)
        return one < big, big <= big, big > one, uint64.new(3) == uint64.new(3), uint64.new(3) == int64.new(3),
               big:Equals(uint64.new('18446744073709551615')), one:Equals(1),
               uint64.isuint64(one), uint64.isuint64(int64.new(1)), int64.isint64(one), uint64.isuint64(1),
               big:ToNumber() == 2^64, tonumber64(uint64.new(9)), uint64.tonumber(uint64.new(2^53)) == 2^53)");
    // These line up with the first twelve results. Across the two kinds == is false even for 3 and
    // 3, while Equals(1) accepts a plain number. The last true rests on rounding: 2^64 - 1 has no
    // exact double, so ToNumber gives 2^64.
    const bool want[] = {true, true, true, true, false, true, true, true, false, false, false, true};
    ASSERT_EQ(r.size(), 14u);
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(r[i].AsBool(), want[i]) << "result " << i;
    EXPECT_EQ(r[12].AsNumber(), 9);
    EXPECT_TRUE(r[13].AsBool());
    // Against the other kind, order is an error (as between any two userdata of different classes).
    Fails("return uint64.new(1) < int64.new(2)");
}

TEST_F(UInt64Test, BadTextsAndZeroDivisorsAreScriptErrors) {
    struct Case {
        const char* lua;
        const char* message;
    };
    // Text has to fit exactly: 18446744073709551616 is one past the maximum and is refused, where
    // arithmetic would wrap and a plain number would saturate.
    const Case cases[] = {
        {"uint64.new('-1')", "not a decimal integer"},
        {"uint64.new('18446744073709551616')", "not a decimal integer"},
        {"uint64.new('12x')", "not a decimal integer"},
        {"uint64.new('')", "not a decimal integer"},
        {"uint64.new(1) / 0", "uint64 division by zero"},
        {"uint64.new(1) % uint64.new(0)", "uint64 modulo by zero"},
        {"uint64.new(1) .. {}", "concatenate"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Fails(std::string("return ") + c.lua).find(c.message), std::string::npos) << c.lua;
}

TEST_F(UInt64Test, HostUnsignedIntegersCrossAsUInt64Objects) {
    // The arguments are evaluated left to right, so holder->u ends with 2^53 from the last call.
    // The bits of -2 read as unsigned are 2^64 - 2, one below the maximum.
    auto r = Run("return h:Take(uint64.max), h:Take(int64.new(-2)), h:Take(2^53)");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].GetType(), LuaValue::Type::UInt64);
    EXPECT_EQ(r[0].AsUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(r[1].AsUInt64(), std::numeric_limits<uint64_t>::max() - 1);
    EXPECT_EQ(holder->u, uint64_t{1} << 53);
    // Signed parameters take the bits; narrower ones saturate.
    Run("h:TakeSigned(uint64.max) h:TakeSmall(uint64.new(70000))");
    // All 64 bits set read as -1 in a signed parameter. 70000 is clamped to 65535; keeping only
    // its low 16 bits would have left 4464.
    EXPECT_EQ(holder->s, -1);
    EXPECT_EQ(holder->small, 65535);
    // Dynamic values keep the kind both ways.
    lua->SetGlobal("g", LuaValue::UInt64(uint64_t{1} << 63));
    auto g = Run("return uint64.isuint64(g), tostring(g), g");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_TRUE(g[0].AsBool());
    EXPECT_EQ(g[1].AsString(), "9223372036854775808");
    EXPECT_EQ(g[2], LuaValue::UInt64(uint64_t{1} << 63));
    // The smallest int64 has the same bits as 2^63 in a uint64, so this holds only if comparing
    // two values takes their kind into account.
    EXPECT_NE(g[2], LuaValue::Int64(std::numeric_limits<int64_t>::min()));
}

}  // namespace

}  // namespace gh::test
