#pragma once

namespace gh {

class LuaState;

// What the network client publishes to scripts: the byte buffer, with the memory-stream members it
// inherits (MemoryStream, SeekOrigin).
void PublishNet(LuaState& lua);

}  // namespace gh
