// The API dump: every published class with its base and its members by kind, the global functions
// and enums, and the docs lines it writes for them.
#include "bind/BindFixture.h"
#include "bind/LuaApi.h"

namespace gh::test {
namespace {

// Checks that everything published to a Lua state can be listed again and written as documentation
// lines. The fixture publishes one class with a member of each tested kind, a derived class, a
// global function and an enum. LuaApi::Of then takes the listing from that state, so the
// publishing has to be finished first. One test looks at kinds, source places and values; the
// other compares the text built from the same listing.
struct Meter {
    int level = 0;
    int Read() const { return level; }
};
struct BigMeter : Meter {};
using MeterCallback = LuaCallback<void(int), struct MeterCallbackTag>;
enum class Unit { Volt = 1, Amp = 2 };
// The parameter has no name because only its type matters: it selects this overload for Unit,
// which lets Enum<Unit>() be called without a name or a value list.
constexpr auto DescribeEnum(Unit) {
    return MakeEnumInfo<Unit>("Unit", {{"Volt", Unit::Volt}, {"Amp", Unit::Amp}});
}

class LuaApiTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        lua->Class<Meter>("Meter")
            .Constructor([] { return Meter(); })
            .Method("Read", &Meter::Read)
            .Field("level", &Meter::level)
            .Property("twice", [](const Meter& m) { return m.level * 2; })
            .Static("Zero", [] { return Meter(); })
            .StaticProperty("count", [] { return 1; })
            .Constant("Max", 9)
            .Enum<Unit>()
            .Callback<MeterCallback>("OnRead")
            .Meta("__eq", [](const Meter& a, const Meter& b) { return a.level == b.level; });
        lua->Class<BigMeter>("BigMeter").Base<Meter>();
        lua->Function("Measure", [](const std::vector<int>& v) { return static_cast<int>(v.size()); });
        lua->Enum<Unit>();
        // Without this call the later check that number[] is not listed would pass for the wrong
        // reason, as no such array class would exist yet.
        Run("Measure({1, 2})");  // makes the array class of int
    }
};

TEST_F(LuaApiTest, ListsClassesMembersAndGlobalsWithTheirKinds) {
    LuaApi api = LuaApi::Of(*lua);
    const LuaApiClass* meter = api.FindClass("Meter");
    ASSERT_NE(meter, nullptr);
    struct Case {
        const char* member;
        LuaApiKind kind;
    } cases[] = {
        {"New", LuaApiKind::Constructor},     {"Read", LuaApiKind::Method},
        {"level", LuaApiKind::Property},      {"twice", LuaApiKind::ReadOnlyProperty},
        {"Zero", LuaApiKind::StaticFunction}, {"count", LuaApiKind::ReadOnlyStaticProperty},
        {"Max", LuaApiKind::Constant},        {"Unit", LuaApiKind::Enum},
        {"OnRead", LuaApiKind::CallbackType}, {"__eq", LuaApiKind::Operator},
    };
    // The equal count makes the table of cases exhaustive: a member listed without being expected
    // fails here, since the loop below only looks for the expected ones.
    EXPECT_EQ(meter->members.size(), std::size(cases));
    for (const Case& c : cases) {
        const LuaApiMember* m = meter->Find(c.member);
        ASSERT_NE(m, nullptr) << c.member;
        EXPECT_EQ(m->kind, c.kind) << c.member;
        // rfind with position 0 can match only at the start, so this is a prefix test. The line
        // number after the colon is left open, so edits to the file do not break it.
        EXPECT_EQ(m->Where().rfind("tests/bind/LuaApiTest.cpp:", 0), 0u) << m->Where();
    }
    EXPECT_EQ(meter->Find("Unit")->values,
              (std::vector<std::pair<std::string, int64_t>>{{"Volt", 1}, {"Amp", 2}}));
    EXPECT_EQ(api.FindClass("BigMeter")->base, "Meter");
    // Callback types are members of their class, arrays are values: neither is a class of its own.
    EXPECT_EQ(api.FindClass("Meter.OnRead"), nullptr);
    EXPECT_EQ(api.FindClass("number[]"), nullptr);
    // Every state has the engine's base classes.
    EXPECT_NE(api.FindClass("Transform"), nullptr);

    // Returns a pointer into api.globals, valid only while api lives and the list is unchanged;
    // null means the name is not listed.
    auto global = [&](const std::string& name) -> const LuaApiMember* {
        for (const LuaApiMember& g : api.globals)
            if (g.name == name) return &g;
        return nullptr;
    };
    ASSERT_NE(global("Measure"), nullptr);
    EXPECT_EQ(global("Measure")->kind, LuaApiKind::Function);
    ASSERT_NE(global("Unit"), nullptr);
    EXPECT_EQ(global("Unit")->kind, LuaApiKind::Enum);
    EXPECT_EQ(global("Unit")->values.size(), 2u);
}

TEST_F(LuaApiTest, WritesTheDocsLines) {
    LuaApi api = LuaApi::Of(*lua);
    // Members are grouped by kind, not in publishing order: the enum is published before the
    // callback type and the operator but is written last.
    EXPECT_EQ(LuaApi::DocsBlock(*api.FindClass("Meter")),
              "### class `Meter`\n"
              "- constructor: `New`\n"
              "- methods: `Read`\n"
              "- properties: `level`\n"
              "- read-only properties: `twice`\n"
              "- static functions: `Zero`\n"
              "- read-only static properties: `count`\n"
              "- constants: `Max`\n"
              "- callback types: `OnRead`\n"
              "- operators: `__eq`\n"
              "- enum `Unit`: `Volt` 1, `Amp` 2\n");
    // The block names the base and does not repeat the inherited members, so Read and level do not
    // appear here.
    EXPECT_EQ(LuaApi::DocsBlock(*api.FindClass("BigMeter")), "### class `BigMeter`\n- base: `Meter`\n");
    for (const LuaApiMember& g : api.globals) {
        if (g.name != "Unit") continue;
        EXPECT_EQ(LuaApi::DocsEnumBlock(g), "### enum `Unit`\n- values: `Volt` 1, `Amp` 2\n");
    }
    EXPECT_NE(api.DocsGlobalsBlock().find("- functions: `Measure`"), std::string::npos);
}

}  // namespace
}  // namespace gh::test
