// The engine's content module for scripts: text assets. Each member has a one-line comment that
// docs/scripting.md follows.
#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/content/TextAsset.h"

namespace gh {

void PublishEngineContent(LuaState& s) {
    s.Class<TextAsset>("TextAsset")
        // asset.text: the file's bytes as a text (up to its first NUL, as every text)
        .Property("text", &TextAsset::text)
        // asset.bytes: every byte of the file, as a Lua string
        .Property("bytes", &TextAsset::bytes)
        .Bytes();
}

}  // namespace gh
