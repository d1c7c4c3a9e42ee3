/*
 * Drives the static NetPacketCenter from host code and from Lua, and checks who hears a message
 * and in what order. MessageDispatch hands a PacketInfo first to the waiters registered for its
 * command id, then to the single receive function. Host callbacks note what they hear in the
 * fixture's journal, script callbacks in the Lua table "got", and the tests compare those lines as
 * a whole, so order and count both matter. Registrations and type tables are shared by the whole
 * process, which is why the fixtures reset them around each test.
 */
#include "net/NetPacketCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/log/Log.h"
#include "net/NetClientRegistration.h"
#include "net/NetTestUtil.h"
#include "net/TCP_Command.h"
#include "net/TCP_Head.h"

namespace gh::test {
namespace {

using C = NetPacketCenter;
using Lines = std::vector<std::string>;

class NetPacketCenterTest : public ::testing::Test {
protected:
    void SetUp() override { C::Reset(); }
    // Waiters made by this fixture capture "this", so they must be dropped before the fixture and
    // its journal are destroyed.
    void TearDown() override { C::Reset(); }

    // Each call makes a separate callback, even for an equal tag, so a test that wants to
    // unregister a waiter must keep the returned value. The journal line is written before "also"
    // runs, so a waiter that throws still leaves its line.
    C::PacketAction Waiter(const std::string& tag, std::function<void()> also = nullptr) {
        return C::PacketAction(std::function<void(const PacketInfo&)>([this, tag, also](const PacketInfo& p) {
            journal.push_back(tag + " " + p.ToString());
            if (also) also();
        }));
    }
    void HostReceiver() {
        C::RegistLuaReceiveFunc(C::PostReceiveBytes(
            std::function<void(int32_t, int32_t, LuaBytes)>([this](int32_t cmd, int32_t socket, LuaBytes b) {
                journal.push_back("recv " + std::to_string(cmd) + " " + std::to_string(socket) + " [" +
                                  Hex(std::vector<uint8_t>(b.data.begin(), b.data.end())) + "]");
            })));
    }
    static PacketInfo Msg(int32_t cmd, const std::string& hex = "", int32_t socket = 0) {
        return PacketInfo(cmd, 0, Shared(hex), socket);
    }

    Lines journal;
    LogCapture log{true};
};

TEST_F(NetPacketCenterTest, WaitersRunInOrderBeforeTheReceiveFunction) {
    HostReceiver();
    C::RegisterRequest(1001, Waiter("a"));
    C::RegisterRequest(1001, Waiter("b"));
    C::RegisterRequest(1002, Waiter("other"));
    C::MessageDispatch(Msg(1001, "01 00 02", 3));
    C::MessageDispatch(Msg(7));  // no waiters: the receive function alone
    EXPECT_EQ(journal,
              (Lines{"a Cmd:1001.Socket:3", "b Cmd:1001.Socket:3", "recv 1001 3 [01 00 02]", "recv 7 0 []"}));
    // A null message reaches neither waiters nor the receive function: the journal keeps its four
    // lines although a receive function is installed.
    C::MessageDispatch(nullptr);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(NetPacketCenterTest, RegisteringTwiceRunsTwiceAndOneUnregisterRemovesOne) {
    C::PacketAction w = Waiter("w");
    C::RegisterRequest(5, w);
    C::RegisterRequest(5, w);
    C::MessageDispatch(Msg(5));
    EXPECT_EQ(journal.size(), 2u);
    // Two registrations ran for the first message and one for the second, so the count goes from 2
    // to 3.
    C::UnRegisterRequest(5, w);
    C::MessageDispatch(Msg(5));
    EXPECT_EQ(journal.size(), 3u);
    C::UnRegisterRequest(5, w);
    C::UnRegisterRequest(5, w);  // none left: nothing
    C::UnRegisterRequest(99, w);
    EXPECT_FALSE(C::GetPacketRegister(5));
    EXPECT_EQ(C::RegisterRequestList.count(5), 1u);  // emptied, not removed
    // An equal-looking but separate host callback is another waiter.
    C::RegisterRequest(5, w);
    C::UnRegisterRequest(5, Waiter("w"));
    EXPECT_TRUE(C::GetPacketRegister(5));
}

TEST_F(NetPacketCenterTest, AWaiterThatUnregistersEverythingStillLetsTheMessageThrough) {
    HostReceiver();
    // Both are declared before they are assigned because the lambda captures them by reference. It
    // reads them only when the message is dispatched, by which time both hold their waiters.
    C::PacketAction first, second;
    first = Waiter("first", [&] {
        C::UnRegisterRequest(9, first);
        C::UnRegisterRequest(9, second);
    });
    second = Waiter("second");
    C::RegisterRequest(9, first);
    C::RegisterRequest(9, second);
    C::MessageDispatch(Msg(9));
    C::MessageDispatch(Msg(9));
    // The list taken for the first message ran whole; the second message found none.
    EXPECT_EQ(journal,
              (Lines{"first Cmd:9.Socket:0", "second Cmd:9.Socket:0", "recv 9 0 []", "recv 9 0 []"}));
}

TEST_F(NetPacketCenterTest, GetPacketRegisterCallsEveryWaiterInOrder) {
    C::RegisterRequest(3, Waiter("x"));
    C::RegisterRequest(3, Waiter("y"));
    // The waiters come back combined in one callable. For an id without waiters the result is
    // empty and must be tested before it is called.
    C::PacketAction all = C::GetPacketRegister(3);
    ASSERT_TRUE(all);
    all(Msg(3));
    EXPECT_EQ(journal, (Lines{"x Cmd:3.Socket:0", "y Cmd:3.Socket:0"}));
    EXPECT_FALSE(C::GetPacketRegister(4));
}

TEST_F(NetPacketCenterTest, AFailingWaiterEndsTheDeliveryOfThatMessage) {
    HostReceiver();
    C::RegisterRequest(1, Waiter("boom", [] { throw std::runtime_error("waiter failed"); }));
    C::RegisterRequest(1, Waiter("later"));
    // The exception passes through MessageDispatch to its caller. It skips the later waiter and
    // also the receive function, so only the failing waiter's own line is left.
    EXPECT_THROW(C::MessageDispatch(Msg(1)), std::runtime_error);
    EXPECT_EQ(journal, Lines{"boom Cmd:1.Socket:0"});
}

TEST_F(NetPacketCenterTest, AMessageNobodyWantsIsDroppedSilently) {
    C::MessageDispatch(Msg(1234, "FF"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NetPacketCenterTest, RecordTypeTablesAreEmptyUntilHostCodeFillsThem) {
    const auto login = enSocketType::SocketType_Login;
    TCP_Command command;
    // Unlikely start values make it visible whether a lookup wrote to its output arguments.
    int32_t cmd = -7, sub = -8;
    EXPECT_FALSE(C::GetPacketType(1, 0, login).has_value());
    EXPECT_FALSE(C::GetPacketID(&command, cmd, sub, login));
    EXPECT_EQ(cmd, -7);
    // Removing from a socket type that has no entries yet is accepted. Once the type has entries,
    // removing an unknown id throws, as the 12345 case below shows.
    EXPECT_NO_THROW(C::RemoveReflect(1, login));

    C::AddReflect<TCP_Command>(7, login);
    C::AddReflect<TCP_Head>(8, login);
    // The second argument plays no part in the match: 99 still finds the type added under 7. The
    // socket type does, so the same id is unknown for the room socket.
    EXPECT_EQ(*C::GetPacketType(7, 99, login), std::type_index(typeid(TCP_Command)));
    EXPECT_FALSE(C::GetPacketType(7, 0, enSocketType::SocketType_Room).has_value());
    const NetPacket* asBase = &command;  // the run-time type counts
    EXPECT_TRUE(C::GetPacketID(asBase, cmd, sub, login));
    EXPECT_EQ(cmd, 7);
    // Even a successful lookup leaves the sub id as the caller set it.
    EXPECT_EQ(sub, -8);
    // A bare nullptr has no packet type, hence the cast. With no object there is no run-time type
    // to look up, and the call throws instead of returning false.
    EXPECT_THROW(C::GetPacketID(static_cast<const NetPacket*>(nullptr), cmd, sub, login),
                 std::invalid_argument);

    C::AddReflect<TCP_Command>(70, login);  // overwrites
    EXPECT_TRUE(C::GetPacketID(&command, cmd, sub, login));
    EXPECT_EQ(cmd, 70);
    EXPECT_THROW(C::RemoveReflect(12345, login), std::out_of_range);
    C::RemoveReflect(8, login);
    EXPECT_FALSE(C::GetPacketType(8, 0, login).has_value());
    EXPECT_TRUE(C::GetPacketType(70, 0, login).has_value());
}

// The receive function as the scripts install it.
class NetPacketCenterScriptTest : public NetPacketCenterTest {
protected:
    // The classes must be published before a script names NetPacketCenter. In hex, the outer
    // parentheses drop gsub's second result, the replacement count, which would otherwise travel
    // on as an extra argument.
    void SetUp() override {
        NetPacketCenterTest::SetUp();
        lua = std::make_unique<LuaState>();
        PublishNetClient(*lua);
        lua->DoString(R"(
            got = {}
            function hex(s) return (s:gsub('.', function(c) return string.format('%02X', c:byte()) end)) end
            function receiver(tag)
                return function(cmd, socket, bytes)
                    got[#got + 1] = string.format('%s %d %d %d [%s]', tag, cmd, socket, #bytes, hex(bytes))
                end
            end)");
    }
    // The centre lets go of the script functions while their Lua state still exists; only then is
    // the state destroyed.
    void TearDown() override {
        C::Reset();
        lua.reset();
        NetPacketCenterTest::TearDown();
    }
    // Lua arrays start at 1, so the index does too. A missing table gives an empty list.
    Lines Got() {
        Lines out;
        LuaPtr<LuaTable> t = lua->GetTable("got");
        for (size_t i = 1; t && i <= t->Length(); ++i) out.push_back(t->Get(static_cast<int>(i)).AsString());
        return out;
    }
    std::unique_ptr<LuaState> lua;
};

TEST_F(NetPacketCenterScriptTest, TheReceiveFunctionGetsThePayloadAsOneByteString) {
    lua->DoString("NetPacketCenter.RegistLuaReceiveFunc(receiver('a'))");
    C::MessageDispatch(Msg(1001, "", 2));
    // Zero bytes must not end the string: all five bytes arrive, and the length is reported as 5.
    C::MessageDispatch(Msg(-1, "00 41 00 00 FF"));
    // A plain function and one wrapped in PostReceiveBytes are both accepted, and each new
    // registration replaces the last. Passing nil removes it, so message 4 leaves no line.
    lua->DoString("NetPacketCenter.RegistLuaReceiveFunc(NetPacketCenter.PostReceiveBytes(receiver('b')))");
    C::MessageDispatch(Msg(3, "7F"));
    lua->DoString("NetPacketCenter.RegistLuaReceiveFunc(nil)");
    C::MessageDispatch(Msg(4, "01"));
    EXPECT_EQ(Got(), (Lines{"a 1001 2 0 []", "a -1 0 5 [00410000FF]", "b 3 0 1 [7F]"}));
    EXPECT_EQ(lua->DoString("return NetPacketCenter.CMD_MULT")[0].AsNumber(), 10000);
}

TEST_F(NetPacketCenterScriptTest, ScriptWaitersSeeTheMessageAndAScriptErrorReachesTheCaller) {
    lua->DoString(R"(
        NetPacketCenter.RegistLuaReceiveFunc(receiver('r'))
        local function waiter(msg)
            got[#got + 1] = string.format('w %s %d %d [%s] %s', tostring(msg), msg.CmdID, msg.SocketType,
                hex(msg.PacketBytes), tostring(msg.TimeStamp))
        end
        NetPacketCenter.RegisterRequest(1001, waiter)
        NetPacketCenter.RegisterRequest(1002, function(msg) error('bad waiter') end)
        assert(NetPacketCenter.GetPacketRegister(1001) ~= nil)
        assert(NetPacketCenter.GetPacketRegister(5) == nil)
        assert(NetPacketCenter.GetPacketType(1, 0, 0) == nil)
        local found, cmd = NetPacketCenter.GetPacketID({}, 0)
        assert(found == false)
    )");
    C::MessageDispatch(Msg(1001, "00 01", 1));
    EXPECT_THROW(C::MessageDispatch(Msg(1002)), LuaException);
    // Message 1002 adds nothing here, because its waiter's error also kept it from the receive
    // function.
    EXPECT_EQ(Got(), (Lines{"w Cmd:1001.Socket:1 1001 1 [0001] 0", "r 1001 1 2 [0001]"}));
    EXPECT_THROW(lua->DoString("NetPacketCenter.GetPacketID(nil, 0)"), LuaException);
}

TEST_F(NetPacketCenterScriptTest, AReceiveFunctionOfAClosedStateIsNeverCalled) {
    lua->DoString("NetPacketCenter.RegistLuaReceiveFunc(receiver('old'))");
    // Only the state is closed; the registration stays in the centre, so the dispatch below meets
    // a function whose state is gone.
    lua->Dispose();
    EXPECT_NO_THROW(C::MessageDispatch(Msg(1, "01")));
}

}  // namespace
}  // namespace gh::test
