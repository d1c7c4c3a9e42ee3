#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include "bind/LuaCallback.h"
#include "bind/LuaRef.h"
#include "bind/LuaTypes.h"
#include "net/PacketInfo.h"
#include "net/enSocketType.h"

namespace gh {

// The one place where every message received from a game server is delivered, at once, on the main
// thread, from inside the WebSocket client's receive event (nothing is queued). MessageDispatch calls
// the waiters registered for the message's command id, in registration order, then the script receive
// function. A waiter does not consume the message: the scripts see every reply too.
//
// Also keeps, per socket type, tables from command ids to record types of the fixed-record codec and
// back; nothing in the system fills them.
//
// Everything is static and lives for the process; nothing is reset when the Lua state is rebuilt. A
// receive function of a closed Lua state is never called (its callback does nothing).
class NetPacketCenter {
public:
    // A waiter. Host waiters compare equal when they are the same callback object (keep one per
    // registrant and pass it to both RegisterRequest and UnRegisterRequest); script ones when they hold
    // the same function and self.
    using PacketAction = LuaCallback<void(const PacketInfo&), struct NetPacketActionTag>;
    // The script receive function: (command id, socket type, payload as a byte string).
    using PostReceiveBytes =
        LuaCallback<void(int32_t cmdID, int32_t socketID, LuaBytes bytes), struct PostReceiveBytesTag>;

    // Published to the scripts; nothing in the host reads it.
    static constexpr int32_t CMD_MULT = 10000;

    // The waiters of each command id. Entries are emptied, never removed.
    static inline std::map<int32_t, std::vector<PacketAction>> RegisterRequestList;
    static inline std::map<enSocketType, std::map<int32_t, std::type_index>> m_CmdID2Type;
    static inline std::map<enSocketType, std::map<std::type_index, int32_t>> m_CmdType2ID;
    // A second script receiver that nothing sets.
    static inline LuaPtr<LuaFunction> m_luaDispatch;
    static inline PostReceiveBytes m_postReceiveBytes;

    // Appends a waiter of `CmdID` (the same one twice runs twice per message).
    static void RegisterRequest(int32_t CmdID, PacketAction callBack);
    // Removes the last waiter of `CmdID` equal to `callBack`; nothing when there is none.
    static void UnRegisterRequest(int32_t CmdID, const PacketAction& callBack);
    // The waiters of `CmdID` as one callback (each called in order), or none.
    static PacketAction GetPacketRegister(int32_t CmdID);
    // Delivers one message; null does nothing. An exception of a waiter or of the receive function ends
    // the delivery of that message and passes to the caller.
    static void MessageDispatch(const PacketInfo* data);
    static void MessageDispatch(const PacketInfo& data) { MessageDispatch(&data); }
    // Installs the script receive function, replacing the previous one; an empty one removes it.
    static void RegistLuaReceiveFunc(PostReceiveBytes luaFunc);
    static void RegistLuaClass(const LuaPtr<LuaTable>&) {}

    // Record type T for command id `CmdId` under `socketType`, both ways (earlier entries overwritten).
    template <class T>
    static void AddReflect(int32_t CmdId, enSocketType socketType) {
        auto& byId = m_CmdID2Type[socketType];
        auto& byType = m_CmdType2ID[socketType];
        const std::type_index type(typeid(T));
        byId.insert_or_assign(CmdId, type);
        byType.insert_or_assign(type, CmdId);
    }
    // Removes `msgID` and its record type when `socketType` has tables; an id missing from them is
    // std::out_of_range.
    static void RemoveReflect(int32_t msgID, enSocketType socketType);
    // The record type of `CmdId` under `socketType`; `SubCmdId` plays no part.
    static std::optional<std::type_index> GetPacketType(int32_t CmdId, int32_t SubCmdId,
                                                        enSocketType socketType);
    // When the run-time type of `packet` is registered under `socketType`: its command id in `CmdID`,
    // true. `subCmdId` is never written. A null packet is std::invalid_argument.
    template <class T>
    static bool GetPacketID(const T* packet, int32_t& CmdID, int32_t& subCmdId, enSocketType socketType) {
        if (!packet) throw std::invalid_argument("NetPacketCenter.GetPacketID: packet is null");
        return FindPacketID(std::type_index(typeid(*packet)), CmdID, socketType);
    }
    static bool FindPacketID(std::type_index type, int32_t& CmdID, enSocketType socketType);

    // Forgets every waiter, record type and receiver (tests).
    static void Reset();

private:
    static void InitMessageStructMapper() {}
};

}  // namespace gh
