/*
 * Keeps one WebClientGroup per socket type and passes the scripts' requests on to it. Address and
 * connect calls for a socket type create a missing group, while close, send, heartbeat and status
 * calls only look one up. Reports travel the other way: a group calls a wrapper made by Bound,
 * which leads to OnSocketConnect or OnSocketError, and these log and then call the script callback
 * if one is set.
 */
#include "net/TCPClientMgr.h"

#include "engine/log/Log.h"
#include "ui/UINetLoading.h"

namespace gh {

TCPClientMgr::TCPClientMgr() = default;

TCPClientMgr::~TCPClientMgr() {
    // Goes first: from here on each wrapper made by Bound finds its weak pointer expired and
    // leaves this half-destroyed object alone. That also silences a connect callback still waiting
    // in a group, which the loop below does not clear.
    m_alive.reset();
    OnSocketHasError = {};
    OnSocketConnectResult = {};
    for (auto& [type, group] : m_clients)
        if (group) group->SetCbOnSocketError({});
}

template <class F>
WebClientGroup::GroupAction TCPClientMgr::Bound(F f) {
    // The lambda holds a raw `this`, valid only while m_alive exists, so the weak pointer is
    // tested on each call. The test locks nothing: groups must report on the thread that destroys
    // the manager.
    std::weak_ptr<char> alive = m_alive;
    return WebClientGroup::GroupAction(std::function<void(std::shared_ptr<WebClientGroup>)>(
        [this, alive, f](std::shared_ptr<WebClientGroup> g) {
            if (!alive.expired()) (this->*f)(g);
        }));
}

std::shared_ptr<WebClientGroup> TCPClientMgr::NewScoketGroup(int32_t socketType) {
    auto it = m_clients.find(socketType);
    // A null entry counts as absent and is replaced below. The error callback is set once, when
    // the group is made; the connect callback is handed over anew with each request.
    if (it != m_clients.end() && it->second) return it->second;
    auto group = std::make_shared<WebClientGroup>(socketType);
    group->SetCbOnSocketError(Bound(&TCPClientMgr::OnSocketError));
    m_clients[socketType] = group;
    return group;
}

WebClientGroup* TCPClientMgr::Group(int32_t socketType) const {
    auto it = m_clients.find(socketType);
    return it == m_clients.end() ? nullptr : it->second.get();
}

void TCPClientMgr::AddIpToPool(int32_t socketType, const std::string& ip, const std::string& port) {
    NewScoketGroup(socketType)->AddIPToPool(ip, port);
}

void TCPClientMgr::ClearIpPool(int32_t socketType) {
    NewScoketGroup(socketType)->ClearIpPool();
}

void TCPClientMgr::ClearIpPool() {
    for (auto& [type, group] : m_clients)
        if (group) group->ClearIpPool();
}

void TCPClientMgr::ConnectSocket(int32_t socketType, int32_t wNum) {
    Log::Info("开始链接Socket " + std::to_string(socketType));
    std::shared_ptr<WebClientGroup> group = NewScoketGroup(socketType);
    group->SetAliveCount(wNum);
    group->BeginConnect(Bound(&TCPClientMgr::OnSocketConnect));
}

void TCPClientMgr::OnSocketConnect(const std::shared_ptr<WebClientGroup>& socket) {
    Log::Info("Socket " + std::to_string(socket->socketType()) +
              " connect:" + (socket->isConnect() ? "True" : "False"));
    if (OnSocketConnectResult) {
        // Runs a copy, so the callback stays alive while it executes even if the script replaces
        // or clears OnSocketConnectResult from inside it. The error callback is copied for the
        // same reason.
        DelegateSocketConnect cb = OnSocketConnectResult;
        cb(socket);
    }
}

void TCPClientMgr::OnSocketError(const std::shared_ptr<WebClientGroup>& socket) {
    Log::Error("Socket " + std::to_string(socket->socketType()) + " call error function.");
    if (OnSocketHasError) {
        DelegateSocketError cb = OnSocketHasError;
        cb(socket);
    }
}

void TCPClientMgr::CloseSocket(int32_t SocketType) {
    if (WebClientGroup* g = Group(SocketType)) g->CloseAll();
}

void TCPClientMgr::SendPacket(int32_t cmdID, int32_t SocketType, const std::vector<int32_t>& protoIDs) {
    SendPacket(PacketInfo(cmdID, 0, nullptr, SocketType), SocketType, protoIDs);
}

void TCPClientMgr::SendPacket(int32_t cmdID, std::shared_ptr<std::vector<uint8_t>> packet, int32_t SocketType,
                              const std::vector<int32_t>& protoIDs) {
    SendPacket(PacketInfo(cmdID, 0, std::move(packet), SocketType), SocketType, protoIDs);
}

void TCPClientMgr::SendPacket(const PacketInfo& packet, int32_t SocketType,
                              const std::vector<int32_t>& protos) {
    const bool expectsReplies = !protos.empty();
    auto it = m_clients.find(SocketType);
    if (it == m_clients.end() || !it->second) return;
    // Holds its own reference, so the group outlives the calls below even if they change
    // m_clients.
    std::shared_ptr<WebClientGroup> group = it->second;
    if (group->isConnect()) {
        // An overlay that cannot open fails the send: the message is not sent.
        if (expectsReplies)
            UINetLoading::StartLoading(10, std::make_shared<const std::vector<int32_t>>(protos));
        group->SendPacket(packet);
        return;
    }
    // Called directly, not through OnSocketError, so a send without a connection logs no error
    // line here.
    if (OnSocketHasError) {
        DelegateSocketError cb = OnSocketHasError;
        cb(group);
    }
}

void TCPClientMgr::StartHeatBeat(int32_t socketType) {
    if (WebClientGroup* g = Group(socketType)) g->StartHeatBeat();
}

bool TCPClientMgr::SocketConnected(int32_t socketType) const {
    WebClientGroup* g = Group(socketType);
    return g && g->isConnect();
}

void TCPClientMgr::Update() {
    // Over a copy: a report may make a group (a script connecting a new socket type); it is pumped from
    // the next frame on.
    std::vector<std::shared_ptr<WebClientGroup>> groups;
    groups.reserve(m_clients.size());
    for (auto& [type, group] : m_clients)
        if (group) groups.push_back(group);
    for (auto& g : groups) g->Update();
}

void TCPClientMgr::OnDestroy() {
    // Cleared before closing, so a report raised by CloseAll is at most logged. m_alive stays, so
    // the manager can be used again once new callbacks are set.
    OnSocketHasError = {};
    OnSocketConnectResult = {};
    std::vector<std::shared_ptr<WebClientGroup>> groups;
    for (auto& [type, group] : m_clients)
        if (group) groups.push_back(group);
    for (auto& g : groups) g->CloseAll();
}

void TCPClientMgr::Reset() {
    OnDestroy();
    // A group that a script still holds survives this and remains bound to the manager, since
    // m_alive is untouched.
    m_clients.clear();
}

}  // namespace gh
