#pragma once
#include <functional>
#include <string>
#include <vector>

namespace gh {

// The frame loop. One Step is one frame, in this fixed order:
//  1. advance time; 2. poll the network services; 3. latch input, dispatch pointer events, deliver
//  queued platform messages and focus changes; 4. fixed steps (FixedUpdate, the physics step, then
//  their routines); 5. pending Starts; 6. Update; 7. routines (next frame, seconds, nested, async),
//  then due Invokes; 8. tweens and animation, then LateUpdate, then rendering; 9. deferred destroys;
//  10. end-of-frame waits (then a pending scene load); 11. free dead objects, frame count + 1.
//
// The engine's services do their part at the phases below, reset with ResetEngine and shut down with
// Shutdown, all from the one ordered list of EngineServices.
class Player {
public:
    // Where services join a frame: Poll (2), Input (3), Tween (8, before LateUpdate),
    // FixedStep (each fixed step of 4, after FixedUpdate), Render (8, after LateUpdate).
    enum class Phase { Poll, Input, Tween, FixedStep, Render };

    // One frame of `dt` seconds; real time advances by `realDt` (the same as dt unless given).
    static void Step(double dt);
    static void Step(double dt, double realDt);
    static bool InFrame() { return s_inFrame; }

    // For code outside the engine that comes and goes, such as the loopback servers of tools/devserver:
    // `fn` runs at every `phase`, after the engine's services of that phase, until removed. Engine
    // services are rows of the EngineServices list instead.
    static int AddPhaseHook(Phase phase, std::function<void()> fn);
    static void RemovePhaseHook(int id);

    // Delivered at the next input step: a text for a method of the named active scene object (the
    // Android bridge's way in), and focus or pause changes.
    static void QueueMessage(std::string objectName, std::string method, std::string text);
    static void QueueFocus(bool hasFocus);
    static void QueuePause(bool paused);

    // The quit sequence: OnApplicationQuit, then every scene object destroyed with its hooks, then the
    // services shut down, then every remaining object (loaded assets) freed and every parked routine
    // let go.
    static void Shutdown();
    // Forgets all engine state: every service of the list resets, in order (tests).
    static void ResetEngine();

private:
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    struct Message {
        enum Kind { Text, Focus, Pause } kind;
        std::string object, method, text;
        bool flag = false;
    };
    static void RunPhase(Phase phase);
    static void DeliverMessages();
    static inline std::vector<Hook> s_hooks;
    static inline std::vector<Message> s_messages;
    static inline bool s_inFrame = false;
    static inline int s_nextHookId = 1;
};

}  // namespace gh
