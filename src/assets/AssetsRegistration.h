#pragma once

namespace gh {

class LuaState;

// The assets subsystem's component types: the avatar cache and the remote image loader.
void RegisterAssetsComponents();

// What the assets subsystem publishes to scripts: the asset manager (class ResourceMgr), the HTTP
// request manager (class HttpRequestMgr) and the avatar and share-QR cache (class WXHeadsMgr).
void PublishAssets(LuaState& lua);

}  // namespace gh
