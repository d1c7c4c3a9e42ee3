// Script errors raised by host members, thousands of times, in loops hot enough for the compiler:
// every one must reach the script's pcall or xpcall, whatever the frames between (coroutines, host
// calls of script callbacks, engine objects destroyed meanwhile), and the state must stay usable.
#include <memory>
#include <stdexcept>
#include <string>

#include "BindFixture.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"

namespace gh::test {

namespace {

struct Gadget {
    int value = 0;
    int Fail(int) { throw std::invalid_argument("Gadget.Fail: refused"); }
};

void Publish(LuaState& lua) {
    lua.Class<Gadget>("Gadget")
        .Constructor([](int v) {
            if (v < 0) throw std::invalid_argument("Gadget: negative");
            auto g = std::make_shared<Gadget>();
            g->value = v;
            return g;
        })
        .Method<&Gadget::Fail>("Fail")
        .Method("Throw", [](Gadget&) { throw 1; })
        .Method(
            "Pick", [](Gadget&, int v) { return v; }, [](Gadget&, const std::string& s) { return s; })
        .Static("Refuse", [](int) -> int { throw std::runtime_error("Gadget.Refuse: refused"); })
        .Property(
            "checked", [](const Gadget&) -> int { throw std::runtime_error("checked: unreadable"); },
            [](Gadget& g, int v) { g.value = v; })
        // The host calling a script function, which may raise.
        .Method("Each", [](Gadget&, LuaPtr<LuaFunction> f, int n) {
            for (int i = 0; i < n; ++i) f->Call(i);
        });
}

// Each section counts the errors it caught; the chunk returns the total and what it expected.
const char kStress[] = R"(
local g, go = ...
local caught, expected = 0, 0
local function count(ok) if not ok then caught = caught + 1 end expected = expected + 1 end
local handler = function(m) return debug.traceback(m) end
for i = 1, 3000 do
    count(pcall(g.Fail, g, i))                        -- a method
    count(pcall(g.Throw, g))                          -- an exception of no std type
    count(pcall(Gadget.Refuse, i))                    -- a static function
    count(pcall(function() return g.checked end))     -- a property read
    count(pcall(function() g.checked = "x" end))      -- a property write of a wrong kind
    count(pcall(Gadget.New, -1))                      -- a constructor
    count(pcall(g.Pick, g, {}))                       -- no form fits
    count(xpcall(function() g:Fail(1) end, handler))
    count(pcall(go.SetActive, go, "yes"))             -- an engine object's method
end
-- Inside coroutines, each resumed while compiled loops raise.
for k = 1, 200 do
    local co = coroutine.wrap(function()
        for i = 1, 20 do
            count(pcall(g.Fail, g, i))
            count(pcall(Gadget.New, -i))
            coroutine.yield()
        end
    end)
    for i = 1, 20 do co() end
end
-- Inside script callbacks the host calls: caught there, and escaping to the host and back.
for k = 1, 300 do
    g:Each(function(i) count(pcall(g.Pick, g, {})) end, 5)
    count(pcall(g.Each, g, function(i) g:Fail(i) end, 3))
end
return caught, expected
)";

TEST_F(BindTest, HostErrorsInsideProtectedCallsReachTheScriptEveryTime) {
    // Ten runs, a fresh state and a fresh engine object each time (with their slots, traces and
    // handles from the run before gone).
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        lua.reset();
        lua = std::make_unique<LuaState>();
        Publish(*lua);
        SceneObject* go = SceneObject::Create("Target");
        lua->SetGlobal("gadget", LuaValue::Shared(std::make_shared<Gadget>()));
        lua->SetGlobal("target", LuaValue(go));
        auto r = Run("return (function(...) " + std::string(kStress) + " end)(gadget, target)");
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].AsNumber(), r[1].AsNumber()) << "every raising call was caught";
        EXPECT_GT(r[1].AsNumber(), 30000);
        // Destroyed between runs: its userdata now raises on every use, also inside pcall.
        Object::DestroyImmediate(go);
        auto dead =
            Run("local n = 0 for i = 1, 2000 do if not pcall(target.SetActive, target, true) then n = n + 1 "
                "end end return n");
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(dead[0].AsNumber(), 2000);
        lua->Collect();
    }
}

}  // namespace

}  // namespace gh::test
