// The engine's loop module for scripts: time, wait descriptions and routine handles. Each member has
// a one-line comment that docs/scripting.md follows.
#include <memory>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"

namespace gh {

namespace {

void PublishTime(LuaState& s) {
    s.Class<Time>("Time")
        // Time.time, .deltaTime (scaled), .unscaledTime, .unscaledDeltaTime, .realtimeSinceStartup,
        // .fixedDeltaTime (read/write), .fixedTime, .frameCount, .timeScale (read/write)
        .StaticProperty("time", &Time::time)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("frameCount", [] { return static_cast<double>(Time::frameCount()); })
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale);
}

void PublishWaits(LuaState& s) {
    // Wait descriptions are shared host objects; the host's script wait functions take them.
    s.Class<YieldInstruction>("YieldInstruction")
        // w.seconds: the length of a seconds-wait (0 for the others)
        .Property("seconds", &YieldInstruction::Seconds)
        // YieldInstruction.Seconds(t), .Realtime(t), .EndOfFrame(), .FixedUpdate(): new wait descriptions
        .Static("Seconds",
                [](float t) {
                    return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForSeconds>(t));
                })
        .Static("Realtime",
                [](float t) {
                    return std::static_pointer_cast<YieldInstruction>(
                        std::make_shared<WaitForSecondsRealtime>(t));
                })
        .Static(
            "EndOfFrame",
            [] { return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForEndOfFrame>()); })
        .Static("FixedUpdate", [] {
            return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForFixedUpdate>());
        });
    // The concrete kinds, constructible by name (the host's wait functions may take these names over).
    s.Class<WaitForSeconds>("WaitForSeconds").Base<YieldInstruction>().Constructor([](float t) {
        return std::make_shared<WaitForSeconds>(t);
    });
    s.Class<WaitForSecondsRealtime>("WaitForSecondsRealtime")
        .Base<YieldInstruction>()
        .Constructor([](float t) { return std::make_shared<WaitForSecondsRealtime>(t); });
    s.Class<WaitForEndOfFrame>("WaitForEndOfFrame").Base<YieldInstruction>().Constructor([] {
        return std::make_shared<WaitForEndOfFrame>();
    });
    s.Class<WaitForFixedUpdate>("WaitForFixedUpdate").Base<YieldInstruction>().Constructor([] {
        return std::make_shared<WaitForFixedUpdate>();
    });
    s.Class<RoutineHandle>("RoutineHandle")
        // r:IsRunning(), r:Stop(): a host routine started for a script
        .Method("IsRunning", &RoutineHandle::IsRunning)
        .Method("Stop", &RoutineHandle::Stop)
        .Meta("__eq", [](const RoutineHandle& a, const RoutineHandle& b) { return a == b; });
}

}  // namespace

void PublishEngineLoop(LuaState& s) {
    PublishTime(s);
    PublishWaits(s);
}

}  // namespace gh
