#pragma once

namespace gh {

class LuaState;

// Publishes the network client to a new Lua state: NetPacketCenter, WebClientUnit, WebClientGroup and
// TCPClientMgr (the singleton accessor Singletion_TCPClientMgr is published with the others in the
// system's ordered list).
void PublishNetClient(LuaState& lua);

}  // namespace gh
