// The engine's log for scripts. Each member has a one-line comment that docs/scripting.md follows.
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/log/Log.h"

namespace gh {

void PublishEngineLog(LuaState& s) {
    s.Class<Log>("Log")
        // Log.Info(text), Log.Warning(text), Log.Error(text): the engine log.
        .Static("Info", [](const std::string& t) { Log::Info(t); })
        .Static("Warning", [](const std::string& t) { Log::Warning(t); })
        .Static("Error", [](const std::string& t) { Log::Error(t); });
}

}  // namespace gh
