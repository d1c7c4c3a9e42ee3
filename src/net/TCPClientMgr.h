#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bind/LuaCallback.h"
#include "core/Singletion.h"
#include "net/PacketInfo.h"
#include "net/WebClientGroup.h"

namespace gh {

// The scripts' way to the game servers and the owner of the connection groups, one per socket type,
// made on first mention and kept for the process. Scripts fill address pools, open and close the
// connections of a socket type, send messages, and hear of connect results and socket errors through
// their two callbacks, which receive the group (its socketType and isConnect).
//
// A send that names the command ids of the expected replies also opens the network-wait overlay
// (UINetLoading, 10 s), which waits for the first of them. The game manager pumps the manager once per
// frame (Update: the only clock of the network client) and shuts it down when the application quits.
class TCPClientMgr : public Singletion<TCPClientMgr> {
public:
    using DelegateSocketError =
        LuaCallback<void(std::shared_ptr<WebClientGroup> group), struct TCPSocketErrorTag>;
    using DelegateSocketConnect =
        LuaCallback<void(std::shared_ptr<WebClientGroup> group), struct TCPSocketConnectTag>;

    // The scripts' callbacks.
    DelegateSocketError OnSocketHasError;
    DelegateSocketConnect OnSocketConnectResult;

    TCPClientMgr();
    // The groups are closed quietly; groups that scripts still hold no longer report here.
    ~TCPClientMgr();
    TCPClientMgr(const TCPClientMgr&) = delete;
    TCPClientMgr& operator=(const TCPClientMgr&) = delete;

    // The group is made when absent. A port that is not a decimal number is std::invalid_argument.
    void AddIpToPool(int32_t socketType, const std::string& ip, const std::string& port);
    void ClearIpPool(int32_t socketType);
    // Empties the pool of every existing group.
    void ClearIpPool();
    // Logs "开始链接Socket {type}", sets the group's wanted count to `wNum` and makes one connect request:
    // OnSocketConnectResult is called once for it.
    void ConnectSocket(int32_t socketType, int32_t wNum);
    // Closes the group's connections; an unanswered connect request is dropped, nothing is reported.
    void CloseSocket(int32_t SocketType);
    // Sends a message (payload `packet`, may be null). Reply ids open the overlay first when the group
    // is connected. No group: dropped silently. Not connected: dropped and OnSocketHasError(group).
    void SendPacket(int32_t cmdID, int32_t SocketType, const std::vector<int32_t>& protoIDs = {});
    void SendPacket(int32_t cmdID, std::shared_ptr<std::vector<uint8_t>> packet, int32_t SocketType,
                    const std::vector<int32_t>& protoIDs = {});
    void StartHeatBeat(int32_t socketType);
    // The group's isConnect; false without a group.
    bool SocketConnected(int32_t socketType) const;
    // The per-frame pump: every group's Update.
    void Update();
    // Clears both script callbacks, then closes every group (no script hears of it). The groups stay.
    void OnDestroy();

    // The group of a socket type, or null (tests, tools).
    WebClientGroup* Group(int32_t socketType) const;
    // OnDestroy, then forgets every group (tests).
    void Reset();

private:
    void SendPacket(const PacketInfo& packet, int32_t SocketType, const std::vector<int32_t>& protos);
    std::shared_ptr<WebClientGroup> NewScoketGroup(int32_t socketType);
    void OnSocketError(const std::shared_ptr<WebClientGroup>& socket);
    void OnSocketConnect(const std::shared_ptr<WebClientGroup>& socket);
    template <class F>
    WebClientGroup::GroupAction Bound(F f);

    std::map<int32_t, std::shared_ptr<WebClientGroup>> m_clients;
    // Callbacks given to groups hold this weakly, so a group outliving its manager reports nowhere.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

}  // namespace gh
