#pragma once

namespace gh {

class LuaState;

// What the assets subsystem publishes to scripts: the asset manager (class ResourceMgr).
void PublishAssets(LuaState& lua);

}  // namespace gh
