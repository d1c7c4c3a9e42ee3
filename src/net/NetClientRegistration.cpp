/*
 * Makes the network client usable from Lua by describing its classes to the LuaState. Most members
 * are bound straight to the C++ methods; lambdas stand in where a script value needs converting,
 * such as byte strings to payload vectors, numbers to enSocketType, or a nil message to an
 * exception. Nothing here keeps state: each Publish function writes only into the LuaState it is
 * given.
 */
#include "net/NetClientRegistration.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "net/NetPacketCenter.h"
#include "net/TCPClientMgr.h"
#include "net/WebClientGroup.h"
#include "net/WebClientUnit.h"

namespace gh {

namespace {

// Copies the whole range, so zero bytes inside the payload survive. A message without a payload
// gives a default LuaBytes instead of dereferencing null.
LuaBytes ToLuaBytes(const std::shared_ptr<std::vector<uint8_t>>& bytes) {
    return bytes ? LuaBytes(std::string(bytes->begin(), bytes->end())) : LuaBytes();
}

// The result is never null: an empty byte string becomes an empty vector, which keeps "empty
// payload" apart from the SendPacket form that has none.
std::shared_ptr<std::vector<uint8_t>> ToPayload(const LuaBytes& bytes) {
    return std::make_shared<std::vector<uint8_t>>(bytes.data.begin(), bytes.data.end());
}

// Guards the bindings that take a message by pointer. Null becomes an exception naming the called
// member, before the reference the C++ methods expect is formed.
const PacketInfo& Require(const PacketInfo* p, const char* member) {
    if (!p) throw std::invalid_argument(std::string(member) + ": the message is nil");
    return *p;
}

// PacketInfo is described before the functions that handle it. Its properties are given getters
// only, so a waiter is offered a message to read, not to change.
void PublishPacketCenter(LuaState& lua) {
    using C = NetPacketCenter;
    // A message as waiters receive it. No global and no constructor: scripts meet messages only as
    // arguments of waiters (their receive function gets three plain values instead).
    lua.Class<PacketInfo>("NetPacketCenter.PacketInfo")
        .Property("TimeStamp", [](const PacketInfo& p) { return p.TimeStamp; })
        .Property("CmdID", [](const PacketInfo& p) { return p.CmdID; })
        .Property("SocketType", [](const PacketInfo& p) { return p.SocketType; })
        // The payload as a byte string (every byte).
        .Property("PacketBytes", [](const PacketInfo& p) { return ToLuaBytes(p.PacketBytes); })
        .Method("ToString", [](const PacketInfo& p) { return p.ToString(); })
        .ToString([](const PacketInfo& p) { return p.ToString(); });

    // RegisterRequest and UnRegisterRequest both take the callback by value; removal compares it
    // with the stored ones, so a script must pass the function it registered. RegistLuaClass
    // accepts its argument and does nothing.
    lua.Class<C>("NetPacketCenter")
        .Constant("CMD_MULT", C::CMD_MULT)
        // NetPacketCenter.PostReceiveBytes(func [, self]): func(cmdID, socketType, bytes) with the payload
        // as one byte string.
        .Callback<C::PostReceiveBytes>("PostReceiveBytes")
        // NetPacketCenter.RequestCallback(func [, self]): a waiter, func(message).
        .Callback<C::PacketAction>("RequestCallback")
        // NetPacketCenter.RegistLuaReceiveFunc(f): the receive function; nil removes it.
        .Static("RegistLuaReceiveFunc", &C::RegistLuaReceiveFunc)
        .Static("RegistLuaClass", [](const LuaValue&) {})
        // NetPacketCenter.RegisterRequest(cmdID, f) / UnRegisterRequest(cmdID, f): waiters of a command id.
        .Static("RegisterRequest",
                [](int32_t id, C::PacketAction cb) { C::RegisterRequest(id, std::move(cb)); })
        .Static("UnRegisterRequest", [](int32_t id, C::PacketAction cb) { C::UnRegisterRequest(id, cb); })
        // NetPacketCenter.GetPacketRegister(cmdID): the waiters as one callback, or nil.
        .Static("GetPacketRegister", &C::GetPacketRegister)
        .Static("MessageDispatch",
                [](PacketInfo* p) { C::MessageDispatch(&Require(p, "NetPacketCenter.MessageDispatch")); })
        .Static("RemoveReflect",
                [](int32_t id, int32_t socketType) {
                    // The number is cast without a range check. A socket type with no table is
                    // ignored, but an unknown command id under a known type throws
                    // std::out_of_range.
                    C::RemoveReflect(id, static_cast<enSocketType>(socketType));
                })
        // NetPacketCenter.GetPacketType(cmdID, subCmdID, socketType): the record type's name, or nil.
        .Static("GetPacketType",
                [](int32_t id, int32_t sub, int32_t socketType) -> std::optional<std::string> {
                    // The sub command id is passed on but has no influence:
                    // NetPacketCenter::GetPacketType looks up by socket type and command id alone.
                    auto t = C::GetPacketType(id, sub, static_cast<enSocketType>(socketType));
                    if (!t) return std::nullopt;
                    // This is the type_info name, whose spelling depends on the compiler, so
                    // scripts should not compare it with a fixed text.
                    return std::string(t->name());
                })
        // NetPacketCenter.GetPacketID(packet, socketType) -> found, cmdID, subCmdID. Script values are
        // never registered records.
        .Static("GetPacketID", [](const LuaValue& packet, LuaOut<int32_t>&, LuaOut<int32_t>&, int32_t) {
            // Only nil is an error. Other values give false, with both output ids left unassigned.
            if (packet.IsNil()) throw std::invalid_argument("NetPacketCenter.GetPacketID: packet is nil");
            return false;
        });
}

// IPInfo comes first because BeginConnect of the unit takes one. It has no constructor here.
void PublishUnit(LuaState& lua) {
    using U = WebClientUnit;
    lua.Class<IPInfo>("WebClientGroup.IPInfo")
        .Property("index", [](const IPInfo& e) { return e.index; })
        .Property("ip", [](const IPInfo& e) { return e.ip; })
        .Property("port", [](const IPInfo& e) { return e.port; })
        .Property("ipUsed", [](const IPInfo& e) { return e.ipUsed; });

    // Built through make_shared, so script and C++ code can share ownership of a unit. SendPacket
    // goes through Require because the C++ method takes a reference and could not express nil.
    lua.Class<U>("WebClientUnit")
        .Constructor([](int32_t socketType) { return std::make_shared<U>(socketType); })
        .Field("socketGroupIPInfo", &U::socketGroupIPInfo)
        .Field("sendHeatBeat", &U::sendHeatBeat)
        .Property("isConnect", &U::isConnect)
        .Property("socketType", &U::socketType)
        .Method("Update", &U::Update)
        .Method("ClearIPInfo", &U::ClearIPInfo)
        .Method("SetSocketErrorCallBack", &U::SetSocketErrorCallBack)
        .Method("SetCbOnReceiveProto", &U::SetCbOnReceiveProto)
        .Method("SetCbOnSendProto", &U::SetCbOnSendProto)
        .Method("BeginConnect", [](U& u, std::shared_ptr<IPInfo> entry,
                                   U::UnitAction cb) { u.BeginConnect(entry, std::move(cb)); })
        .Method("SendPacket",
                [](U& u, PacketInfo* p) { u.SendPacket(Require(p, "WebClientUnit.SendPacket")); })
        .Method("Close", &U::Close);
}

// Mirrors the unit's binding one level up: the same numeric socket type in the constructor and the
// same nil check on SendPacket.
void PublishGroup(LuaState& lua) {
    using G = WebClientGroup;
    // The status enum is handed out as its integer value, so renumbering the enumerators changes
    // what scripts compare against.
    lua.Class<G>("WebClientGroup")
        .Constructor([](int32_t socketType) { return std::make_shared<G>(socketType); })
        .Property("socketType", &G::socketType)
        .Property("status", [](const G& g) { return static_cast<int32_t>(g.status()); })
        .Property("isConnect", &G::isConnect)
        .Method("Clone", &G::Clone)
        .Method("ClearIpPool", &G::ClearIpPool)
        .Method("AddIPToPool", &G::AddIPToPool)
        .Method("SetAliveCount", &G::SetAliveCount)
        .Method("SetCbOnSocketError", &G::SetCbOnSocketError)
        .Method("BeginConnect", &G::BeginConnect)
        .Method("StartHeatBeat", &G::StartHeatBeat)
        .Method("SendPacket",
                [](G& g, PacketInfo* p) { g.SendPacket(Require(p, "WebClientGroup.SendPacket")); })
        .Method("Update", &G::Update)
        .Method("CloseAll", &G::CloseAll);
}

// Two methods have a pair of forms. ClearIpPool takes either nothing or a socket type; SendPacket
// differs in whether a byte string follows the command id.
void PublishManager(LuaState& lua) {
    using M = TCPClientMgr;
    lua.Class<M>("TCPClientMgr")
        // TCPClientMgr.New(): a manager of its own (scripts normally use Singletion_TCPClientMgr.Instance).
        .Constructor([] { return std::make_shared<M>(); })
        .Callback<M::DelegateSocketError>("DelegateSocketError")
        .Callback<M::DelegateSocketConnect>("DelegateSocketConnect")
        .Field("OnSocketHasError", &M::OnSocketHasError)
        .Field("OnSocketConnectResult", &M::OnSocketConnectResult)
        .Method(
            "ClearIpPool", [](M& m) { m.ClearIpPool(); }, [](M& m, int32_t type) { m.ClearIpPool(type); })
        .Method("AddIpToPool", &M::AddIpToPool)
        .Method("ConnectSocket", &M::ConnectSocket)
        .Method("CloseSocket", &M::CloseSocket)
        // mgr:SendPacket(cmdID, [payload,] socketType, replyID...): the payload is a byte string.
        .Method(
            "SendPacket",
            [](M& m, int32_t cmd, const LuaBytes& payload, int32_t socketType, LuaVarArgs<int32_t> ids) {
                // For example SendPacket(7, "ab", 1, 20, 21) sends two payload bytes for command 7
                // on socket type 1 with reply ids 20 and 21. The payload is copied, so it does not
                // depend on the script's string.
                m.SendPacket(cmd, ToPayload(payload), socketType, ids.values);
            },
            [](M& m, int32_t cmd, int32_t socketType, LuaVarArgs<int32_t> ids) {
                // Here SendPacket(7, 1, 20) means command 7, socket type 1, reply id 20. The
                // overload without a payload is called, rather than one with an empty vector.
                m.SendPacket(cmd, socketType, ids.values);
            })
        .Method("Update", &M::Update)
        .Method("StartHeatBeat", &M::StartHeatBeat)
        .Method("SocketConnected", &M::SocketConnected)
        .Method("OnDestroy", &M::OnDestroy);
}

}  // namespace

// The packet center goes first, so PacketInfo is already described when the unit and group
// bindings that accept it are added.
void PublishNetClient(LuaState& lua) {
    PublishPacketCenter(lua);
    PublishUnit(lua);
    PublishGroup(lua);
    PublishManager(lua);
}

}  // namespace gh
