/*
 * Runs one WebSocket connection from address to close, and turns messages into frames and back.
 * BeginConnect takes a pool entry, builds the URL, subscribes the handlers and opens the socket;
 * from then on the socket's events move m_connectState, and that state decides which callback is
 * told. Failures before opening go to the connect-result callback, failures and closes after it to
 * the socket-error callback. Events that change the state or deliver a packet must come from the
 * socket currently held, so late ones from a released socket do no more than log.
 */
#include "net/WebClientUnit.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/net/WebSocket.h"
#include "net/IPv6SupportMidleware.h"

namespace gh {

namespace {

// The whole text must be the number: "8080" gives 8080, while "8080x", " 8080", an empty text or a
// value too large for int32_t fail.
bool ParsePort(const std::string& text, int32_t& port) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, port);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

WebClientUnit::WebClientUnit(int32_t socketType) : m_socketType(socketType) {}

WebClientUnit::~WebClientUnit() {
    // For a unit owned by a shared_ptr the weak handles have expired by now, so a close event
    // raised here only logs.
    if (m_socket) m_socket->Close();
}

std::shared_ptr<WebClientUnit> WebClientUnit::Self() {
    if (auto p = weak_from_this().lock()) return p;
    // Not owned by a shared_ptr: hand out a non-owning one.
    return std::shared_ptr<WebClientUnit>(std::shared_ptr<void>(), this);
}

bool WebClientUnit::isConnect() const {
    return m_socket && m_socket->IsOpen();
}

void WebClientUnit::BeginConnect(const std::shared_ptr<IPInfo>& ipInfo, UnitAction callback) {
    if (!ipInfo) throw std::invalid_argument("WebClientUnit.BeginConnect: the pool entry is null");
    // A connection still held goes first, so closing it cannot release the entry taken here.
    if (m_socket) Close();
    socketGroupIPInfo = ipInfo;
    // Marked before the port is parsed, so GetNextIp passes over the entry until ClearIPInfo
    // releases it, even when the set-up fails.
    ipInfo->ipUsed = true;
    int32_t port = 0;
    if (!ParsePort(ipInfo->port, port)) {
        m_cbOnConnectResult = std::move(callback);
        FailSetUp("the port '" + ipInfo->port + "' is not a decimal number");
        return;
    }
    BeginConnect(ipInfo->ip, port, std::move(callback));
}

void WebClientUnit::BeginConnect(const std::string& ip, int32_t port, UnitAction callback) {
    m_cbOnConnectResult = std::move(callback);
    try {
        std::string address;
        AddressFamily family = AddressFamily::InterNetwork;
        IPv6SupportMidleware::getIPType(ip, std::to_string(port), address, family);
        // Set before Open, so that an error raised inside Open counts in OnError as a failed
        // connect.
        m_connectState = ConnectState::Connecting;
        std::string host = address.empty() ? ip : address;
        // An IPv6 address goes in brackets, so its colons cannot be read as the port's.
        if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
        std::string url = "ws://" + host + ":" + std::to_string(port);
        m_socket = WebSocket::Create(url);
        // Handlers go in before Open, or an event raised during it would be lost.
        Subscribe(*m_socket);
        m_socket->Open();
    } catch (const std::exception& e) {
        FailSetUp(e.what());
    }
}

// Shared end of set-up failures. The group's callback tells failure from success by isConnect,
// which is false here when no socket was made.
void WebClientUnit::FailSetUp(const std::string& why) {
    Log::Error("连接服务器失败!!!" + why);
    m_connectState = ConnectState::ConnectFail;
    if (m_cbOnConnectResult) {
        // Called through a copy, so the callable outlives a call that replaces the member; the
        // callbacks below do the same.
        UnitAction cb = m_cbOnConnectResult;
        cb(Self());
    }
}

// The handlers hold the unit weakly: a connection that outlives its unit (closing after the group let
// the unit go) only logs, as an idle unit would.
void WebClientUnit::Subscribe(WebSocket& ws) {
    std::weak_ptr<WebClientUnit> weak = weak_from_this();
    WebClientUnit* raw = weak.expired() ? this : nullptr;  // a unit not owned by a shared_ptr
    // Runs a handler on the unit if it still exists. The locked pointer holds the unit until the
    // handler returns, even if a callback makes the group drop it.
    auto with = [weak, raw](auto&& fn) {
        if (raw) return fn(*raw);
        if (auto u = weak.lock()) fn(*u);
    };
    ws.OnOpen = [with](WebSocket& s) { with([&](WebClientUnit& u) { u.OnOpen(s); }); };
    ws.OnMessage = [with, weak, raw](WebSocket& s, const std::string& text) {
        if (!raw && weak.expired()) return Log::Info("Text Message received from server: " + text);
        with([&](WebClientUnit& u) { u.OnMessageReceived(s, text); });
    };
    ws.OnBinary = [with](WebSocket& s, const std::vector<uint8_t>& frame) {
        with([&](WebClientUnit& u) { u.OnBinaryReceived(s, frame); });
    };
    ws.OnClosed = [with, weak, raw](WebSocket& s, uint16_t code, const std::string& text) {
        if (!raw && weak.expired())
            return Log::Info("WebSocket Closed! code" + std::to_string(code) + ", " + text);
        with([&](WebClientUnit& u) { u.OnClosed(s, code, text); });
    };
    ws.OnError = [with](WebSocket& s, const std::string* error) {
        with([&](WebClientUnit& u) { u.OnError(s, error); });
    };
}

void WebClientUnit::OnOpen(WebSocket& ws) {
    // Close resets m_socket, so an open that arrives after it no longer matches and cannot revive
    // the unit.
    if (&ws != m_socket.get()) return;
    m_connectState = ConnectState::ConnectSuccess;
    if (m_cbOnConnectResult) {
        UnitAction cb = m_cbOnConnectResult;
        cb(Self());
    }
}

void WebClientUnit::OnMessageReceived(WebSocket&, const std::string& text) {
    Log::Info("Text Message received from server: " + text);
}

void WebClientUnit::OnBinaryReceived(WebSocket& ws, const std::vector<uint8_t>& frame) {
    if (&ws != m_socket.get()) return;
    // A 10-byte frame yields the command id and a 6-byte payload.
    std::optional<PacketInfo> packet = DeserializePacket(frame, m_socketType);
    if (!packet) {
        // No command id: nothing to dispatch.
        Log::Info("WebClientUnit: dropped a binary message of " + std::to_string(frame.size()) +
                  " bytes (shorter than a command id)");
        return;
    }
    if (m_cbOnReceivePacket) {
        PacketAction cb = m_cbOnReceivePacket;
        cb(*packet);
    }
}

void WebClientUnit::OnClosed(WebSocket& ws, uint16_t code, const std::string& text) {
    Log::Info("WebSocket Closed! code" + std::to_string(code) + ", " + text);
    // A connection this unit has already let go of changes nothing.
    if (&ws != m_socket.get()) return;
    // After an error the state is ConnectError, so the close that may follow is not reported here
    // as well; Update makes the single report.
    if (m_connectState == ConnectState::ConnectSuccess) {
        auto self = Self();
        if (m_cbOnSocketError) {
            UnitAction cb = m_cbOnSocketError;
            cb(self);
        }
        // Still needed after the callback: the group's handler takes this unit off its list before
        // closing the others, so its CloseAll does not reach it.
        Close();
    }
}

void WebClientUnit::OnError(WebSocket& ws, const std::string* error) {
    std::string status;
    if (ws.HasResponse())
        status = "Status Code from Server: " + std::to_string(ws.StatusCode()) +
                 " and Message: " + ws.StatusMessage();
    Log::Info("WebSocket onError: " + (error ? *error : "Unknown: " + status));
    if (&ws != m_socket.get()) return;
    // Keeps the unit alive past the callback, in which the group removes it from its connecting
    // list.
    auto self = Self();
    if (m_connectState == ConnectState::Connecting) {
        m_connectState = ConnectState::ConnectFail;
        if (!m_cbOnConnectResult) return;
        UnitAction cb = m_cbOnConnectResult;
        cb(self);
    }
    // Reported at the next Update, not inside the event.
    if (m_connectState == ConnectState::ConnectSuccess) m_connectState = ConnectState::ConnectError;
}

// Second half of OnError for an opened connection: the callback, which may open a replacement or
// close the group, runs here instead of within the socket's event.
void WebClientUnit::Update() {
    if (m_connectState != ConnectState::ConnectError) return;
    auto self = Self();
    if (m_cbOnSocketError) {
        UnitAction cb = m_cbOnSocketError;
        cb(self);
    }
    Close();
}

void WebClientUnit::Close() {
    // Reset before the socket closes: a close event raised inside that call finds no
    // ConnectSuccess and is not reported as a socket error.
    m_connectState = ConnectState::None;
    // Also an attempt still connecting: left alone it would open later with no one to use it.
    if (m_socket) m_socket->Close();
    m_socket = nullptr;
    ClearIPInfo();
}

void WebClientUnit::ClearIPInfo() {
    if (socketGroupIPInfo) socketGroupIPInfo->ipUsed = false;
    // Dropping the pointer makes a second call do nothing; otherwise it could clear the mark of
    // another unit that has since taken the entry.
    socketGroupIPInfo = nullptr;
}

std::vector<uint8_t> WebClientUnit::CombinePacket(const PacketInfo& packet) {
    const size_t n = packet.PacketBytes ? packet.PacketBytes->size() : 0;
    std::vector<uint8_t> frame(4 + n);
    // Unsigned, so the shifts also hold for negative ids: 258 becomes the bytes 02 01 00 00, and
    // -1 becomes FF FF FF FF.
    const auto cmd = static_cast<uint32_t>(packet.CmdID);
    frame[0] = static_cast<uint8_t>(cmd);
    frame[1] = static_cast<uint8_t>(cmd >> 8);
    frame[2] = static_cast<uint8_t>(cmd >> 16);
    frame[3] = static_cast<uint8_t>(cmd >> 24);
    if (n) std::copy(packet.PacketBytes->begin(), packet.PacketBytes->end(), frame.begin() + 4);
    return frame;
}

std::optional<PacketInfo> WebClientUnit::DeserializePacket(const std::vector<uint8_t>& frame,
                                                           int32_t socketType) {
    if (frame.size() < 4) return std::nullopt;
    // Each byte is widened to unsigned before shifting, as a fourth byte of 0x80 or more would not
    // fit a signed int; FF FF FF FF reads back as -1.
    const auto cmd =
        static_cast<int32_t>(static_cast<uint32_t>(frame[0]) | static_cast<uint32_t>(frame[1]) << 8 |
                             static_cast<uint32_t>(frame[2]) << 16 | static_cast<uint32_t>(frame[3]) << 24);
    // The payload is copied out of the frame, so a receiver may keep it after the event ends.
    return PacketInfo(cmd, 0, std::make_shared<std::vector<uint8_t>>(frame.begin() + 4, frame.end()),
                      socketType);
}

void WebClientUnit::SendPacket(const PacketInfo& packet) {
    // The group checks isConnect on each unit before sending, so its own sends do not reach this
    // throw.
    if (!m_socket) throw std::logic_error("WebClientUnit.SendPacket: the unit has no connection");
    if (!m_socket->IsOpen()) return;
    m_socket->Send(CombinePacket(packet));
}

}  // namespace gh
