#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bind/LuaCallback.h"
#include "net/IPInfo.h"
#include "net/PacketInfo.h"
#include "net/WebClientUnit.h"

namespace gh {

// All WebSocket connections of one socket type: an address pool of (address, port) texts, a wanted
// number of parallel connections, the units being opened and those open, a connect time-out of 3 s of
// game time, and the owner's callbacks.
//
// A connect request (BeginConnect) is answered once through its own callback: when the first
// connection opens, or when the time-out runs out without one (then every connection is closed). A
// group in use (NormalUse: a connection opened while connecting, and not closed since) answers at once
// and opens nothing more. Losing the last open connection closes the group and calls the socket-error
// callback; losing one of several opens a replacement. A SocketType_Short group does neither.
//
// Every outgoing message goes to each open connection; every received one goes at once to
// NetPacketCenter::MessageDispatch. The group has no clock of its own: Update (the socket manager's
// per-frame pump) counts the time-out and reports failures that came after opening. Groups are owned
// through std::shared_ptr; the owner's callbacks may call back into the group.
class WebClientGroup : public std::enable_shared_from_this<WebClientGroup> {
public:
    enum class SocketGroupStatus : int32_t {
        WaitForAwake = 0,  // idle: never connected, or closed
        StartConnect = 1,  // connecting; connect results are pending
        NormalUse = 2,     // in use until closed or timed out
        TimeOut = 3,       // only within the update that set it
    };
    using IPInfo = gh::IPInfo;
    using GroupAction = LuaCallback<void(std::shared_ptr<WebClientGroup>), struct WebClientGroupActionTag>;

    explicit WebClientGroup(int32_t socketType);
    ~WebClientGroup();
    WebClientGroup(const WebClientGroup&) = delete;
    WebClientGroup& operator=(const WebClientGroup&) = delete;

    int32_t socketType() const { return m_socketType; }
    SocketGroupStatus status() const { return m_status; }
    // At least one open unit, and every open unit's connection open.
    bool isConnect() const;

    // Appends an entry (its index is the pool's size before); texts are not checked here. A port that is
    // not a decimal number fails the one connection made to the entry, like a refused one.
    void AddIPToPool(const std::string& ip, const std::string& port);
    // Empties the pool; units keep the entries they hold, and the search index stays.
    void ClearIpPool();
    // A new idle group of `socketType` with a copy of this pool (indexes from 0, none used).
    std::shared_ptr<WebClientGroup> Clone(int32_t socketType) const;
    // Wanted number of parallel connections, from the next count check on.
    void SetAliveCount(int32_t count) { m_aliveCount = count; }
    void SetCbOnSocketError(GroupAction onSocketError) { m_cbOnSocketError = std::move(onSocketError); }
    void BeginConnect(GroupAction onSocketResult);
    // Sends on every open connection when connected; otherwise drops the message without a report.
    void SendPacket(const PacketInfo& packet);
    // Only sets flags: no heartbeat message is ever sent.
    void StartHeatBeat();
    void Update();
    // Closes every connection, drops the unanswered connect requests and disarms the connect time-out:
    // back to WaitForAwake, and the next request gets the whole 3 s.
    void CloseAll();

    // Inspection (tests, tools).
    const std::vector<std::shared_ptr<IPInfo>>& IpPool() const { return m_IPPool; }
    size_t ConnectedCount() const { return m_socketConnected.size(); }
    size_t ConnectingCount() const { return m_socketConnecting.size(); }
    size_t PendingConnectCount() const { return m_cbOnConnectResult.size(); }
    bool ConnectTimeOutArmed() const { return m_checkConnectTimeOut; }
    float ConnectTime() const { return m_connectTime; }
    int32_t AliveCount() const { return m_aliveCount; }

private:
    using UnitPtr = std::shared_ptr<WebClientUnit>;

    void CheckConnectCount();
    int32_t GetNextIp();
    void IncreaseIPIndex();
    void OnSocketConnectResult(const UnitPtr& unit);
    void OnSocketError(const UnitPtr& unit);
    void _OnReceivePacket(const PacketInfo& packet);
    void CheckConnectTimeOut();
    void ConnectTimeOut();
    // The socket-error callback, when one is set.
    void ReportSocketError();
    // Calls the pending connect-result callbacks, each once; requests made during the calls stay pending.
    void AnswerPending();
    std::shared_ptr<WebClientGroup> Self();

    int32_t m_socketType;
    SocketGroupStatus m_status = SocketGroupStatus::WaitForAwake;
    std::vector<std::shared_ptr<IPInfo>> m_IPPool;
    int32_t m_IpIndexNow = 0;
    std::vector<UnitPtr> m_socketConnected;
    std::vector<UnitPtr> m_socketConnecting;
    int32_t m_aliveCount = 1;
    std::vector<GroupAction> m_cbOnConnectResult;
    GroupAction m_cbOnSocketError;
    bool m_checkConnectTimeOut = false;
    float m_maxTimeOut = 3.0f;
    float m_connectTime = 0;
    bool m_NeedHeatBeat = false;
};

}  // namespace gh
