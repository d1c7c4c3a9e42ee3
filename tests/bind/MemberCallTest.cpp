// Calls of published members from scripts: what the object of a method may be, and the C functions
// of one-form members (slot functions while there are free slots, closures beyond).
#include <optional>
#include <stdexcept>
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

// ---- errors: the message of a call no form takes, and exceptions of any type

struct Timers {};
struct OwnFailure {};
lua_State* g_raiseState = nullptr;

int Twice(int v) {
    return 2 * v;
}

class MemberErrorTest : public MemberCallTest {
protected:
    void SetUp() override {
        MemberCallTest::SetUp();
        g_raiseState = lua->L();
        lua->Class<Timers>("Timers")
            .Static("SetTimer", [](const std::string&, float, LuaPtr<LuaFunction>) { return 1; })
            .Static("Twice", Fn<&Twice>)
            .Static("Named", WithDefaults([](std::optional<std::string>, bool) { return 0; }, true))
            .Static("ThrowInt", []() -> int { throw 7; })
            .Static("ThrowOwn", [] { throw OwnFailure{}; })
            .Static("ThrowStd", [] { throw std::runtime_error("out of range"); })
            // A script error raised by the runtime inside a member (LuaJIT unwinds it as an
            // exception through the member's frames; no handler there may keep it).
            .Static("RaiseLua", [] { luaL_error(g_raiseState, "raised inside"); })
            .StaticProperty("broken", []() -> int { throw OwnFailure{}; });
        lua->Class<Counter>("Counter").Property(
            "failing", [](const Counter&) -> int { throw 3; }, [](Counter&, int) { throw OwnFailure{}; });
    }
};

TEST_F(MemberErrorTest, InvalidArgumentsNameWhatWasPassedAndTheForms) {
    const struct {
        const char* chunk;
        const char* message;
    } cases[] = {
        {"Timers.SetTimer('a', nil)",
         "test:1: invalid arguments to method: Timers.SetTimer (got string, nil; expected (string, number, "
         "function))"},
        {"Timers.Twice()",
         "test:1: invalid arguments to method: Timers.Twice (got no arguments; expected (number))"},
        {"Timers.Named(1)",
         "test:1: invalid arguments to method: Timers.Named (got number; expected (string or nil, "
         "[boolean]))"},
        {"c:Take('x')",
         "test:1: invalid arguments to method: Counter.Take (got Counter, string; expected (Counter, Other) "
         "or "
         "(Counter, number))"},
        {"c:Add(other)",
         "test:1: invalid arguments to method: Counter.Add (got Counter, Other; expected (Counter, number))"},
        // The line of the calling script.
        {"local x = 1\nc:Add({})",
         "test:2: invalid arguments to method: Counter.Add (got Counter, table; expected (Counter, number))"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fails(c.chunk), c.message) << c.chunk;
}

TEST_F(MemberErrorTest, ExceptionsOfAnyTypeReachTheScriptAsErrors) {
    const struct {
        const char* chunk;
        const char* message;
    } cases[] = {
        {"return pcall(Timers.ThrowInt)",
         "Timers.ThrowInt raised an exception of a type of its own (no std::exception)"},
        {"return pcall(function() Timers.ThrowOwn() end)",
         "test:1: Timers.ThrowOwn raised an exception of a type of its own (no std::exception)"},
        {"return pcall(function() Timers.ThrowStd() end)", "test:1: out of range"},
        {"return pcall(function() return c.failing end)",
         "test:1: Counter.failing raised an exception of a type of its own (no std::exception)"},
        {"return pcall(function() c.failing = 1 end)",
         "test:1: Counter.failing raised an exception of a type of its own (no std::exception)"},
        {"return pcall(function() return Timers.broken end)",
         "test:1: Timers.broken raised an exception of a type of its own (no std::exception)"},
        {"return xpcall(function() Timers.RaiseLua() end, function(m) return m end)",
         "test:1: raised inside"},
    };
    for (const auto& c : cases) {
        auto r = Run(c.chunk);
        ASSERT_EQ(r.size(), 2u) << c.chunk;
        EXPECT_FALSE(r[0].AsBool()) << c.chunk;
        EXPECT_EQ(r[1].AsString(), c.message) << c.chunk;
    }
    EXPECT_EQ(Run("return Timers.Twice(21)")[0].AsNumber(), 42) << "the state goes on";
}

// ---- inheritance: what a class's own tables hold

struct Animal {
    int legs = 4;
    std::string Sound() const { return "..."; }
};
struct Dog : Animal {
    std::string Sound() const { return "woof"; }
};
struct Puppy : Dog {};

TEST_F(BindTest, InheritedMembersWhicheverOrderTheyArePublishedIn) {
    // Puppy -> Dog -> Animal, the classes published before most of their members.
    lua->Class<Animal>("Animal").Constructor([] { return std::make_shared<Animal>(); });
    lua->Class<Dog>("Dog").Base<Animal>().Constructor([] { return std::make_shared<Dog>(); });
    lua->Class<Puppy>("Puppy").Base<Dog>().Constructor([] { return std::make_shared<Puppy>(); });
    lua->Class<Animal>("Animal")
        .Method<&Animal::Sound>("Sound")
        .Field("legs", &Animal::legs)
        .Method("Name", [](const Animal&) { return std::string("animal"); });
    // Dog's own Sound, published after Animal's reached Puppy: the nearer one wins there.
    lua->Class<Dog>("Dog").Method("Sound", Fn<&Dog::Sound>);
    auto r = Run(R"(
        local a, d, p = Animal(), Dog(), Puppy()
        p.legs = 3
        return a:Sound(), d:Sound(), p:Sound(), p:Name(), p.legs, d.legs)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "...");
    EXPECT_EQ(r[1].AsString(), "woof");
    EXPECT_EQ(r[2].AsString(), "woof");
    EXPECT_EQ(r[3].AsString(), "animal");
    EXPECT_EQ(r[4].AsNumber(), 3);
    EXPECT_EQ(r[5].AsNumber(), 4);
    EXPECT_NE(Fails("return Puppy().wings").find("field or property 'wings' does not exist in Puppy"),
              std::string::npos);
}

}  // namespace

}  // namespace gh::test
