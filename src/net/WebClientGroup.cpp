#include "net/WebClientGroup.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "net/NetPacketCenter.h"
#include "net/enSocketType.h"

namespace gh {

namespace {

void Remove(std::vector<std::shared_ptr<WebClientUnit>>& list, const std::shared_ptr<WebClientUnit>& unit) {
    auto it = std::find(list.begin(), list.end(), unit);
    if (it != list.end()) list.erase(it);
}

// Update walks a list from the last unit to the first, reading it again at every step: units that
// leave the list during their update do not disturb the walk.
void UpdateBackwards(const std::vector<std::shared_ptr<WebClientUnit>>& list) {
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        std::shared_ptr<WebClientUnit> unit = list[i];
        unit->Update();
    }
}

}  // namespace

WebClientGroup::WebClientGroup(int32_t socketType) : m_socketType(socketType) {}

// The units go with the group; their connections are closed.
WebClientGroup::~WebClientGroup() {
    for (auto& u : m_socketConnected) u->Close();
    for (auto& u : m_socketConnecting) u->Close();
}

std::shared_ptr<WebClientGroup> WebClientGroup::Self() {
    if (auto p = weak_from_this().lock()) return p;
    return std::shared_ptr<WebClientGroup>(std::shared_ptr<void>(), this);
}

bool WebClientGroup::isConnect() const {
    if (m_socketConnected.empty()) return false;
    for (const auto& u : m_socketConnected)
        if (!u->isConnect()) return false;
    return true;
}

void WebClientGroup::AddIPToPool(const std::string& ip, const std::string& port) {
    m_IPPool.push_back(std::make_shared<IPInfo>(static_cast<int32_t>(m_IPPool.size()), ip, port));
}

void WebClientGroup::ClearIpPool() {
    m_IPPool.clear();
}

std::shared_ptr<WebClientGroup> WebClientGroup::Clone(int32_t socketType) const {
    auto copy = std::make_shared<WebClientGroup>(socketType);
    for (const auto& e : m_IPPool)
        copy->m_IPPool.push_back(
            std::make_shared<IPInfo>(static_cast<int32_t>(copy->m_IPPool.size()), e->ip, e->port));
    return copy;
}

void WebClientGroup::BeginConnect(GroupAction onSocketResult) {
    auto self = Self();
    if (m_status == SocketGroupStatus::NormalUse) {
        onSocketResult(self);
        return;
    }
    m_cbOnConnectResult.push_back(std::move(onSocketResult));
    if (m_status != SocketGroupStatus::StartConnect) {
        m_status = SocketGroupStatus::StartConnect;
        CheckConnectCount();
    }
}

void WebClientGroup::CheckConnectCount() {
    const auto open = static_cast<int32_t>(m_socketConnected.size());
    const auto opening = static_cast<int32_t>(m_socketConnecting.size());
    // The bound takes the wanted count anew after each unit (a report may change it) against the counts
    // taken here; a unit that fails at once reports inside its BeginConnect.
    for (int32_t made = 0; made < m_aliveCount - (open + opening); ++made) {
        int32_t index = GetNextIp();
        if (index == -1) {
            Log::Info("没有可用ip用于链接... " + std::to_string(m_socketType));
            break;
        }
        auto unit = std::make_shared<WebClientUnit>(m_socketType);
        unit->SetSocketErrorCallBack(
            WebClientUnit::UnitAction(std::function<void(std::shared_ptr<WebClientUnit>)>(
                [this](std::shared_ptr<WebClientUnit> u) { OnSocketError(u); })));
        unit->SetCbOnReceiveProto(WebClientUnit::PacketAction(
            std::function<void(const PacketInfo&)>([this](const PacketInfo& p) { _OnReceivePacket(p); })));
        m_socketConnecting.push_back(unit);
        std::shared_ptr<IPInfo> entry = m_IPPool[static_cast<size_t>(index)];
        unit->BeginConnect(entry,
                           WebClientUnit::UnitAction(std::function<void(std::shared_ptr<WebClientUnit>)>(
                               [this](std::shared_ptr<WebClientUnit> u) { OnSocketConnectResult(u); })));
    }
    if (!m_checkConnectTimeOut && m_socketConnected.empty()) {
        m_checkConnectTimeOut = true;
        m_connectTime = 0;
    }
}

int32_t WebClientGroup::GetNextIp() {
    if (m_IPPool.empty()) return -1;
    // A pool refilled with fewer entries than the index restarts at its first entry.
    if (m_IpIndexNow < 0 || static_cast<size_t>(m_IpIndexNow) >= m_IPPool.size()) m_IpIndexNow = 0;
    const int32_t start = m_IpIndexNow;
    while (m_IPPool[static_cast<size_t>(m_IpIndexNow)]->ipUsed) {
        IncreaseIPIndex();
        if (m_IpIndexNow == start) return -1;
    }
    return m_IpIndexNow;
}

void WebClientGroup::IncreaseIPIndex() {
    ++m_IpIndexNow;
    if (static_cast<size_t>(m_IpIndexNow) == m_IPPool.size()) m_IpIndexNow = 0;
}

void WebClientGroup::AnswerPending() {
    auto self = Self();
    // Taken out before the calls: a request made inside one (a reconnect after a time-out) is pending
    // for the next open or time-out, not dropped with these.
    std::vector<GroupAction> taken = std::move(m_cbOnConnectResult);
    m_cbOnConnectResult.clear();
    for (const GroupAction& cb : taken) cb(self);
}

void WebClientGroup::OnSocketConnectResult(const UnitPtr& unit) {
    auto self = Self();
    UnitPtr keep = unit;
    // Whatever a callback does, the unit leaves the list of units being opened.
    struct Leave {
        std::vector<UnitPtr>& list;
        const UnitPtr& unit;
        ~Leave() { Remove(list, unit); }
    } leave{m_socketConnecting, keep};

    if (unit->isConnect()) {
        unit->sendHeatBeat = m_NeedHeatBeat;
        m_socketConnected.push_back(unit);
        m_checkConnectTimeOut = false;
        m_connectTime = 0;
        if (m_status == SocketGroupStatus::StartConnect) {
            Log::Info("服务器连接成功 " + std::to_string(m_socketType));
            m_status = SocketGroupStatus::NormalUse;
            AnswerPending();
        }
    } else {
        unit->ClearIPInfo();
        // The failed unit still counts as being opened: a replacement only when the group was short.
        CheckConnectCount();
    }
}

void WebClientGroup::OnSocketError(const UnitPtr& unit) {
    auto self = Self();
    UnitPtr keep = unit;
    keep->ClearIPInfo();
    Remove(m_socketConnected, keep);
    if (m_socketType == static_cast<int32_t>(enSocketType::SocketType_Short)) return;
    if (!m_socketConnected.empty()) {
        CheckConnectCount();
        return;
    }
    Log::Info("网络错误 连接数为0 需要关闭");
    CloseAll();
    ReportSocketError();
}

void WebClientGroup::ReportSocketError() {
    // A group without a socket-error callback reports nowhere.
    if (!m_cbOnSocketError) return;
    GroupAction cb = m_cbOnSocketError;
    cb(Self());
}

void WebClientGroup::_OnReceivePacket(const PacketInfo& packet) {
    NetPacketCenter::MessageDispatch(packet);
}

void WebClientGroup::SendPacket(const PacketInfo& packet) {
    if (!isConnect()) return;
    std::vector<UnitPtr> units = m_socketConnected;
    for (const UnitPtr& u : units)
        if (u->isConnect()) u->SendPacket(packet);
}

void WebClientGroup::StartHeatBeat() {
    m_NeedHeatBeat = true;
    for (const UnitPtr& u : m_socketConnected) u->sendHeatBeat = true;
}

void WebClientGroup::Update() {
    if (m_status == SocketGroupStatus::WaitForAwake) return;
    auto self = Self();
    UpdateBackwards(m_socketConnected);
    UpdateBackwards(m_socketConnecting);
    CheckConnectTimeOut();
    if (m_status == SocketGroupStatus::TimeOut) CloseAll();
}

void WebClientGroup::CheckConnectTimeOut() {
    if (!m_checkConnectTimeOut) return;
    m_connectTime += Time::deltaTime();
    if (m_connectTime < m_maxTimeOut) return;
    m_checkConnectTimeOut = false;
    m_connectTime = 0;
    ConnectTimeOut();
}

void WebClientGroup::ConnectTimeOut() {
    auto self = Self();
    const SocketGroupStatus was = m_status;
    m_status = SocketGroupStatus::TimeOut;
    if (was == SocketGroupStatus::NormalUse) {
        ReportSocketError();
    } else if (was == SocketGroupStatus::StartConnect) {
        Log::Info("服务器连接超时 " + std::to_string(m_socketType));
        AnswerPending();
    }
}

void WebClientGroup::CloseAll() {
    Log::Info("关闭连接 " + std::to_string(m_socketType));
    std::vector<UnitPtr> connected = std::move(m_socketConnected);
    std::vector<UnitPtr> connecting = std::move(m_socketConnecting);
    m_socketConnected.clear();
    m_socketConnecting.clear();
    for (const UnitPtr& u : connected) u->Close();
    for (const UnitPtr& u : connecting) u->Close();
    m_cbOnConnectResult.clear();
    m_status = SocketGroupStatus::WaitForAwake;
    // A new request always gets the whole time-out.
    m_checkConnectTimeOut = false;
    m_connectTime = 0;
}

}  // namespace gh
