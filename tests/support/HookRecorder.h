/*
 * Records the order in which the engine calls a behaviour's hooks. A hook is noted before its
 * optional action runs, so whatever that action sets off appears later in the journal. The journal
 * is one static pointer shared by all recorders, and the tag tells their entries apart.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace gh::test {

// A behaviour that writes "<tag>.<Hook>" to a shared journal for every hook, and runs an optional
// action inside a chosen hook.
class HookRecorder : public Behaviour {
    GH_OBJECT(HookRecorder, Behaviour)
public:
    // Not owned: the vector must outlive the recorders that write to it, or this must be set back
    // to null, which turns noting off.
    static inline std::vector<std::string>* journal = nullptr;
    std::string tag = "r";
    std::function<void(HookRecorder&)> onAwake, onEnable, onStart, onUpdate, onDestroy;
    int updates = 0;

    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        // Counted even when no journal is set.
        ++updates;
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

    template <class B>
    static void Reflect(B& t) {
        t.Field("tag", &HookRecorder::tag);
    }

private:
    void Note(const char* hook) {
        if (journal) journal->push_back(tag + "." + hook);
    }
};

}  // namespace gh::test
