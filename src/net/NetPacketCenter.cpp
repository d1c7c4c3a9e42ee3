/*
 * Routes received messages to whoever asked for them. Waiters are kept per command id, and
 * MessageDispatch calls them first, then the Lua dispatch function, then the receive function. Two
 * further tables, held per socket type, translate between command ids and record types in both
 * directions.
 */
#include "net/NetPacketCenter.h"

#include <string>

namespace gh {

void NetPacketCenter::RegisterRequest(int32_t CmdID, PacketAction callBack) {
    // Duplicates are kept: a callback registered twice is called twice per message and needs two
    // removals.
    RegisterRequestList[CmdID].push_back(std::move(callBack));
}

void NetPacketCenter::UnRegisterRequest(int32_t CmdID, const PacketAction& callBack) {
    auto it = RegisterRequestList.find(CmdID);
    if (it == RegisterRequestList.end()) return;
    auto& list = it->second;
    // Searches from the end and removes one match: A, B, A becomes A, B. A list that runs empty
    // stays in the map, hence the empty() tests elsewhere.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == callBack) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

NetPacketCenter::PacketAction NetPacketCenter::GetPacketRegister(int32_t CmdID) {
    auto it = RegisterRequestList.find(CmdID);
    if (it == RegisterRequestList.end() || it->second.empty()) return {};
    // A copy, so the combined callback keeps calling these waiters in registration order, whatever
    // is registered or removed later.
    std::vector<PacketAction> list = it->second;
    if (list.size() == 1) return list.front();
    return PacketAction(std::function<void(const PacketInfo&)>([list](const PacketInfo& p) {
        for (const PacketAction& a : list) a(p);
    }));
}

void NetPacketCenter::MessageDispatch(const PacketInfo* data) {
    if (!data) return;
    auto it = RegisterRequestList.find(data->CmdID);
    if (it != RegisterRequestList.end() && !it->second.empty()) {
        // The list as it is now: waiters that unregister during the calls change later messages only.
        std::vector<PacketAction> waiters = it->second;
        for (const PacketAction& w : waiters) w(*data);
    }
    // Reached for any command id, with or without waiters.
    if (m_luaDispatch && m_luaDispatch->IsAlive()) {
        // A missing payload shortens the call to two arguments here, whereas the receive function
        // below gets an empty byte string in that case.
        if (data->PacketBytes)
            m_luaDispatch->Call(data->CmdID, data->SocketType, *data->PacketBytes);
        else
            m_luaDispatch->Call(data->CmdID, data->SocketType);
    }
    if (m_postReceiveBytes) {
        const std::vector<uint8_t>* bytes = data->PacketBytes.get();
        // Copied so the receive function can replace itself while it runs.
        PostReceiveBytes receive = m_postReceiveBytes;
        receive(data->CmdID, data->SocketType,
                LuaBytes(bytes ? std::string(bytes->begin(), bytes->end()) : std::string()));
    }
}

void NetPacketCenter::RegistLuaReceiveFunc(PostReceiveBytes luaFunc) {
    // An empty function switches delivery off, since MessageDispatch tests it before calling.
    m_postReceiveBytes = std::move(luaFunc);
}

void NetPacketCenter::RemoveReflect(int32_t msgID, enSocketType socketType) {
    auto byId = m_CmdID2Type.find(socketType);
    auto byType = m_CmdType2ID.find(socketType);
    if (byId == m_CmdID2Type.end() || byType == m_CmdType2ID.end()) return;
    auto entry = byId->second.find(msgID);
    if (entry == byId->second.end())
        throw std::out_of_range("NetPacketCenter.RemoveReflect: no record type for command id " +
                                std::to_string(msgID));
    // The reverse entry goes first because its key is read through `entry`, which the next line
    // invalidates.
    byType->second.erase(entry->second);
    byId->second.erase(entry);
}

std::optional<std::type_index> NetPacketCenter::GetPacketType(int32_t CmdId, int32_t,
                                                              enSocketType socketType) {
    auto byId = m_CmdID2Type.find(socketType);
    if (byId == m_CmdID2Type.end()) return std::nullopt;
    auto entry = byId->second.find(CmdId);
    if (entry == byId->second.end()) return std::nullopt;
    return entry->second;
}

// CmdID is written only on success; on false it keeps the caller's value.
bool NetPacketCenter::FindPacketID(std::type_index type, int32_t& CmdID, enSocketType socketType) {
    auto byType = m_CmdType2ID.find(socketType);
    if (byType == m_CmdType2ID.end()) return false;
    auto entry = byType->second.find(type);
    if (entry == byType->second.end()) return false;
    CmdID = entry->second;
    return true;
}

// Drops waiters, both type tables and both Lua functions together, so no callback registered here
// is called for later messages.
void NetPacketCenter::Reset() {
    RegisterRequestList.clear();
    m_CmdID2Type.clear();
    m_CmdType2ID.clear();
    m_luaDispatch.Reset();
    m_postReceiveBytes = {};
}

}  // namespace gh
