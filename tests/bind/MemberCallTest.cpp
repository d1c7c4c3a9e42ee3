// Calls of published members from scripts: what the object of a method may be, and the C functions
// of one-form members (slot functions while there are free slots, closures beyond).
#include <string>

#include "BindFixture.h"

namespace gh::test {

namespace {

struct Counter {
    int total = 0;
    int Add(int v) { return total += v; }
};
struct Other {};

class MemberCallTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        lua->Class<Counter>("Counter")
            .Method("Add", &Counter::Add)
            // Two forms of one count: the object check of the first must leave a number as it is.
            .Method(
                "Take", [](Counter&, const Other&) { return std::string("other"); },
                [](Counter&, int v) { return "int:" + std::to_string(v); });
        lua->Class<Other>("Other").Constructor([] { return std::make_shared<Other>(); });
        lua->SetGlobal("c", LuaValue::Shared(counter));
        Run("other = Other()");
    }
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(MemberCallTest, ObjectOfAMethodMustBeOneOfItsClass) {
    // A light userdata at the very address of c's box: only the userdata itself is the object.
    lua_State* L = lua->L();
    lua_getglobal(L, "c");
    lua_pushlightuserdata(L, lua_touserdata(L, -1));
    lua_setglobal(L, "light");
    lua_pop(L, 1);
    const char* cases[] = {
        "Counter.Add(nil, 1)",
        "Counter.Add(5, 1)",
        "Counter.Add('c', 1)",
        "Counter.Add({}, 1)",
        "Counter.Add(other, 1)",
        "Counter.Add(light, 1)",
        "Counter.Add(newproxy(), 1)",  // a userdata of no bytes
        "Counter.Add(io.stdout, 1)",   // a userdata of another library
        "c.Add(1)",
        "c:Add('1')",
        "c:Add()",
        "c:Add(1, 2)",
        "c:Take(light)",
    };
    for (const char* code : cases) {
        std::string e = Fails(code);
        EXPECT_NE(e.find("invalid arguments to method: Counter."), std::string::npos) << code << " -> " << e;
    }
    EXPECT_EQ(counter->total, 0) << "no failed call reached the host";
    EXPECT_EQ(Run("return Counter.Add(c, 2), c:Add(3)")[1].AsNumber(), 5);
}

TEST_F(MemberCallTest, ObjectCheckLeavesOtherArgumentsAsTheyAre) {
    // The object form is tried first: asking a number for its length would turn it into a text,
    // which the number form then no longer takes.
    auto r = Run("return c:Take(5), c:Take(other)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "int:5");
    EXPECT_EQ(r[1].AsString(), "other");
}

// More one-form members than slot functions, each with its own host function; then a new state
// whose members take the slots the old one gave back.
TEST_F(MemberCallTest, EveryMemberCallsItsOwnFunction) {
    const int count = detail::kSlotFunctions + 16;
    auto more = lua->Class<Counter>("Counter");  // published again: the members join the class
    for (int i = 0; i < count; ++i)
        more.Method(std::string("M").append(std::to_string(i)), [i](Counter&) { return i; });
    auto wrong = Run("local bad = {} for i = 0, " + std::to_string(count - 1) +
                     " do if c['M' .. i](c) ~= i then bad[#bad + 1] = i end end return #bad, bad[1]");
    ASSERT_FALSE(wrong.empty());
    EXPECT_EQ(wrong[0].AsNumber(), 0)
        << "first wrong member: M" << (wrong.size() > 1 ? wrong[1].AsNumber() : -1);

    lua.reset();
    lua = std::make_unique<LuaState>();
    lua->Class<Counter>("Counter")
        .Method("First", [](Counter&) { return 1000; })
        .Method("Second", [](Counter&) { return 2000; });
    lua->SetGlobal("c", LuaValue::Shared(counter));
    auto r = Run("return c:First(), c:Second()");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsNumber(), 1000);
    EXPECT_EQ(r[1].AsNumber(), 2000);
    EXPECT_NE(Fails("return c:M0()").find("does not exist in Counter"), std::string::npos);
}

}  // namespace

}  // namespace gh::test
