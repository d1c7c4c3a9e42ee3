/*
 * Runs the per-module publishing functions in two fixed batches on the state passed in; a module
 * whose classes derive from another module's must come after it.
 */
#include "bind/EnginePublishing.h"

namespace gh {

void PublishEngineBase(LuaState& state) {
    PublishEngineObject(state);
    PublishEngineContent(state);
    PublishEngineScene(state);
    PublishEngineMath(state);
    PublishEngineLoop(state);
    PublishEngineDevice(state);
    PublishEngineLog(state);
}

void PublishEngineModules(LuaState& state) {
    PublishEngineRender(state);
    PublishEngineUI(state);
    PublishEngineTween(state);
    PublishEngineAudio(state);
    PublishEngineAnim(state);
    PublishEnginePhysics(state);
}

}  // namespace gh
