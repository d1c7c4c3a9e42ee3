/*
 * Runs the frame as one fixed sequence of calls into the world, the scheduler and the services,
 * and keeps the phase hooks and queued platform messages between frames. The Queue methods only
 * store a message; the next Step delivers it right after the input phase. s_inFrame tells the
 * scheduler whether a wait begins inside a frame or between two.
 */
#include "engine/loop/Player.h"

#include <algorithm>

#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/loop/EngineServices.h"
#include "engine/loop/Invoker.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

void Player::Step(double dt) {
    Step(dt, dt);
}

void Player::Step(double dt, double realDt) {
    EngineServices::Install();
    // Set before any game code runs, because Scheduler::CurrentFrame reads it: left false in frame
    // 10, a wait begun there would be stamped 9 and could end in the same frame.
    s_inFrame = true;
    Time::BeginFrame(dt, realDt);  // 1
    RunPhase(Phase::Poll);         // 2
    RunPhase(Phase::Input);        // 3
    DeliverMessages();
    while (Time::NextFixedStep()) {  // 4
        World::RunFixedUpdates();
        RunPhase(Phase::FixedStep);
        Scheduler::RunFixedStep();
    }
    Time::EndFixedSteps();
    World::RunStarts();     // 5
    World::RunUpdates();    // 6
    Scheduler::RunFrame();  // 7
    Invoker::RunDue();
    RunPhase(Phase::Tween);  // 8
    World::RunLateUpdates();
    RunPhase(Phase::Render);
    ObjectRegistry::RunDeferredDestroys(Time::TimeAsDouble());  // 9
    Scheduler::RunEndOfFrame();                                 // 10
    SceneManager::ProcessPending();
    ObjectRegistry::FreeDead();  // 11
    World::Compact();
    Time::EndFrame();
    // Cleared after the count has moved on: with the count at 11, a wait begun between frames is
    // stamped 10 and may end in frame 11.
    s_inFrame = false;
}

int Player::AddPhaseHook(Phase phase, std::function<void()> fn) {
    // Ids are not reused, so removing the same id twice erases nothing the second time.
    int id = s_nextHookId++;
    s_hooks.push_back({id, phase, std::move(fn)});
    return id;
}

void Player::RemovePhaseHook(int id) {
    s_hooks.erase(std::remove_if(s_hooks.begin(), s_hooks.end(), [id](const Hook& h) { return h.id == id; }),
                  s_hooks.end());
}

void Player::RunPhase(Phase phase) {
    EngineServices::Run(phase);
    // By index: a hook may add hooks.
    for (size_t i = 0; i < s_hooks.size(); ++i)
        if (s_hooks[i].phase == phase) {
            // Copied because a hook that adds or removes hooks can move or destroy the stored
            // function while it runs.
            auto fn = s_hooks[i].fn;
            World::CallHook(fn);
        }
}

void Player::QueueMessage(std::string objectName, std::string method, std::string text) {
    s_messages.push_back({Message::Text, std::move(objectName), std::move(method), std::move(text)});
}
void Player::QueueFocus(bool hasFocus) {
    s_messages.push_back({Message::Focus, {}, {}, {}, hasFocus});
}
void Player::QueuePause(bool paused) {
    s_messages.push_back({Message::Pause, {}, {}, {}, paused});
}

void Player::DeliverMessages() {
    if (s_messages.empty()) return;
    std::vector<Message> batch;
    // Messages queued by the handlers below land in the emptied queue and wait for the next frame.
    batch.swap(s_messages);
    for (const Message& m : batch) {
        if (m.kind == Message::Focus) {
            Application::SetFocused(m.flag);
            World::BroadcastFocus(m.flag);
            continue;
        }
        if (m.kind == Message::Pause) {
            World::BroadcastPause(m.flag);
            continue;
        }
        SceneObject* go = SceneObject::Find(m.object);
        if (!go) {
            Log::Warning("Platform message: no active object '" + m.object + "'");
            continue;
        }
        bool received = false;
        // Iterates over its own copy, as a called method may add or remove components; the IsAlive
        // check skips those destroyed meanwhile.
        std::vector<Component*> comps = go->Components();
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            const ComponentType* type = ComponentRegistry::Find(c->GetType());
            const MethodInfo* method = type ? type->FindMethod(m.method) : nullptr;
            if (!method) continue;
            // Finding the method counts as receipt, and the loop goes on, so each live component
            // that has it is called.
            received = true;
            World::CallHook([&] { method->call(*c, FieldValue(m.text)); });
        }
        if (!received) Log::Warning("Platform message: no component of '" + m.object + "' takes " + m.method);
    }
}

void Player::Shutdown() {
    World::BroadcastQuit();
    World::DestroySceneObjects(true);
    EngineServices::Shutdown();
    // Nothing runs after the quit: let go of the routines still parked, and free the loaded assets
    // (templates, textures, archives), which have no hooks, with the rest.
    Scheduler::Reset();
    // Follows the scheduler's reset, since stopping a routine still calls DetachRoutine on its
    // owner.
    ObjectRegistry::FreeAll();
}

void Player::ResetEngine() {
    EngineServices::Reset();
    // Cleared after the services, so messages queued by destroy hooks during the reset are dropped
    // too. Phase hooks stay registered.
    s_messages.clear();
    s_inFrame = false;
}

}  // namespace gh
