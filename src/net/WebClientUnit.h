#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bind/LuaCallback.h"
#include "net/IPInfo.h"
#include "net/NetPacketCenter.h"
#include "net/PacketInfo.h"

namespace gh {

class WebSocket;

// One WebSocket connection to a game server, "ws://{ip}:{port}" of a pool entry. Every outgoing message
// becomes one binary frame (the command id as 4 bytes little-endian, then the payload) and every
// incoming binary frame a PacketInfo; text frames from the server are only logged.
//
// It reports to its owner through three callbacks: the connect result (opened, or could not open), a
// socket error (an open connection failed or closed; a failure is reported at the next Update, a close
// at once), and each received message. A unit serves one connection: its group makes a new one for
// every connection. Units are owned through std::shared_ptr.
class WebClientUnit : public std::enable_shared_from_this<WebClientUnit> {
public:
    enum class ConnectState : int32_t {
        None = 0,            // idle: never connected, or closed
        Connecting = 1,      // open requested, no answer yet
        ConnectSuccess = 2,  // the connection opened
        ConnectFail = 3,     // the connection could not be opened
        ConnectError = 4,    // failed after opening; reported at the next Update
    };

    using UnitAction = LuaCallback<void(std::shared_ptr<WebClientUnit>), struct WebClientUnitActionTag>;
    using PacketAction = NetPacketCenter::PacketAction;
    using SendAction = LuaCallback<void(const PacketInfo&, bool), struct WebClientUnitSendTag>;

    // The pool entry this connection holds.
    std::shared_ptr<IPInfo> socketGroupIPInfo;
    // Heartbeat wanted; nothing acts on it and no heartbeat message is built.
    bool sendHeatBeat = false;

    explicit WebClientUnit(int32_t socketType);
    // Closes a connection still held.
    ~WebClientUnit();
    WebClientUnit(const WebClientUnit&) = delete;
    WebClientUnit& operator=(const WebClientUnit&) = delete;

    // The connection exists and is open.
    bool isConnect() const;
    int32_t socketType() const { return m_socketType; }
    ConnectState connectState() const { return m_connectState; }
    // The connection object (tests, tools); null when there is none.
    const std::shared_ptr<WebSocket>& Socket() const { return m_socket; }

    void SetSocketErrorCallBack(UnitAction errorCall) { m_cbOnSocketError = std::move(errorCall); }
    void SetCbOnReceiveProto(PacketAction cb) { m_cbOnReceivePacket = std::move(cb); }
    // Stored only: nothing calls it.
    void SetCbOnSendProto(SendAction cb) { m_cbOnSendPacket = std::move(cb); }

    // Connects to the entry's address and marks the entry used; `callback` hears the result. A failure
    // while setting up (a port that is not a decimal number, an address the client refuses at once) is
    // logged and reported through `callback` before this returns. A null entry is std::invalid_argument.
    void BeginConnect(const std::shared_ptr<IPInfo>& ipInfo, UnitAction callback);
    // Sends one frame when the connection is open; nothing otherwise. Without a connection object it is
    // an error (std::logic_error).
    void SendPacket(const PacketInfo& packet);
    // Idle again: closes the connection (also one still connecting) and releases the pool entry. Harmless
    // twice.
    void Close();
    // Releases the pool entry, leaving the connection as it is.
    void ClearIPInfo();
    // The per-frame step (from the group): reports a failure that came after opening, then closes.
    void Update();

    // The frame of a message: command id little-endian in bytes 0..3, then the payload (none for a null one).
    static std::vector<uint8_t> CombinePacket(const PacketInfo& packet);
    // The message of a received frame, with TimeStamp 0 and a payload of its own (empty, never null, for a
    // 4-byte frame); none for a frame shorter than the command id.
    static std::optional<PacketInfo> DeserializePacket(const std::vector<uint8_t>& frame, int32_t socketType);

private:
    void BeginConnect(const std::string& ip, int32_t port, UnitAction callback);
    void FailSetUp(const std::string& why);
    void Subscribe(WebSocket& ws);
    void OnOpen(WebSocket& ws);
    void OnMessageReceived(WebSocket& ws, const std::string& text);
    void OnBinaryReceived(WebSocket& ws, const std::vector<uint8_t>& frame);
    void OnClosed(WebSocket& ws, uint16_t code, const std::string& text);
    void OnError(WebSocket& ws, const std::string* error);
    std::shared_ptr<WebClientUnit> Self();

    int32_t m_socketType;
    ConnectState m_connectState = ConnectState::None;
    std::shared_ptr<WebSocket> m_socket;
    UnitAction m_cbOnConnectResult;
    UnitAction m_cbOnSocketError;
    PacketAction m_cbOnReceivePacket;
    SendAction m_cbOnSendPacket;
    float m_heatBeatOffset = 5.0f;
    float m_heatBeatTime = 0;
};

}  // namespace gh
