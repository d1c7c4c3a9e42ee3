/*
 * Pins the numeric values and the C++ types of the protocol constants, so that a changed constant
 * shows up as a failed test or a failed build. Values sit in one table and are compared at run
 * time by a single loop, while declared types are compared at compile time with static_assert. The
 * last step runs the byte mapper on a small buffer and compares the flag it leaves in a TCP_Info
 * with the matching constant, which ties the number to the code that sets the same bit.
 */
#include "net/Define.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "net/NetBufferCoder.h"
#include "net/NetMessages.h"
#include "net/TCP_Info.h"

namespace gh::test {
namespace {

// The constants a peer of the protocol family depends on, against their published values.
TEST(Define, TheProtocolConstantsHaveTheirValues) {
    // Both numbers are int64_t so that constants of different widths and signs share one table.
    // INVALID_DWORD, a uint32_t, stays 4294967295 here, a value int32_t could not hold. The
    // widening also hides the type a constant was declared with, which is why types are asserted
    // separately below.
    struct Case {
        const char* name;
        int64_t value;
        int64_t expected;
    };
    // Expected values are written out as literals, not taken from other constants, so each row
    // stands alone: LEN_PASS_PORT_ID and Len_PASS_PORT_ID are both 19, and a change to just one of
    // them fails its own row. The DK_ values are single bits that can be combined, for example 1 |
    // 4 = 5 for mapped and compressed data. The three header sizes belong together as well, 4 + 4
    // = 8. A constant added to Define is not picked up by itself; it needs a row here.
    const Case cases[] = {
        // Frame flags
        {"BEGINFLAG", Define::BEGINFLAG, 0x55555555},
        {"ENDFLAG", Define::ENDFLAG, 0x66666666},
        // Lengths
        {"LEN_MD5", Define::LEN_MD5, 33},
        {"LEN_ACCOUNTS", Define::LEN_ACCOUNTS, 32},
        {"LEN_PASS_PORT_ID", Define::LEN_PASS_PORT_ID, 19},
        {"Len_PASS_PORT_ID", Define::Len_PASS_PORT_ID, 19},
        {"LEN_NICENAME", Define::LEN_NICENAME, 32},
        {"LEN_NICKNAME", Define::LEN_NICKNAME, 32},
        {"LEN_PASSWORD", Define::LEN_PASSWORD, 33},
        {"LEN_GROUP_NAME", Define::LEN_GROUP_NAME, 64},
        {"LEN_UNDER_WRITE", Define::LEN_UNDER_WRITE, 32},
        {"MAX_PATH", Define::MAX_PATH, 260},
        {"LEN_QQ", Define::LEN_QQ, 16},
        {"LEN_EMAIL", Define::LEN_EMAIL, 33},
        {"LEN_USER_NOTE", Define::LEN_USER_NOTE, 256},
        {"LEN_SEAT_PHONE", Define::LEN_SEAT_PHONE, 33},
        {"LEN_MOBILE_PHONE", Define::LEN_MOBILE_PHONE, 12},
        {"LEN_COMPELLATION", Define::LEN_COMPELLATION, 16},
        {"LEN_DWELLING_PLACE", Define::LEN_DWELLING_PLACE, 128},
        {"LEN_QUESTION", Define::LEN_QUESTION, 256},
        {"LEN_ANSWER", Define::LEN_ANSWER, 30},
        {"LEN_LUCKY_RESULT", Define::LEN_LUCKY_RESULT, 10},
        {"LEN_MACHINE_ID", Define::LEN_MACHINE_ID, 33},
        {"LEN_NETWORK_ID", Define::LEN_NETWORK_ID, 13},
        {"LEN_TYPE", Define::LEN_TYPE, 32},
        {"LEN_KIND", Define::LEN_KIND, 32},
        {"LEN_NODE", Define::LEN_NODE, 32},
        {"LEN_PAGE", Define::LEN_PAGE, 32},
        {"LEN_SERVER", Define::LEN_SERVER, 32},
        {"LEN_PROCESS", Define::LEN_PROCESS, 32},
        {"LEN_USER_CHAT", Define::LEN_USER_CHAT, 128},
        {"TRUMPET_MAX_CHAR", Define::TRUMPET_MAX_CHAR, 128},
        {"MAX_CONTENT", Define::MAX_CONTENT, 512},
        {"LEN_LESS_ACCOUNTS", Define::LEN_LESS_ACCOUNTS, 3},
        {"LEN_LESS_NICKNAME", Define::LEN_LESS_NICKNAME, 3},
        {"LED_LESSPASSWORD", Define::LED_LESSPASSWORD, 6},
        // Ports
        {"PORT_TEMP", Define::PORT_TEMP, 6300},
        {"PORT_LOGON", Define::PORT_LOGON, 8300},
        {"PORT_CENTER", Define::PORT_CENTER, 8310},
        {"PORT_8311", Define::PORT_8311, 8311},
        {"PORT_MANAGER", Define::PORT_MANAGER, 8320},
        {"LOGIN_PORT", Define::LOGIN_PORT, 11000},
        {"BANK_PORT", Define::BANK_PORT, 11000},
        {"MISSION_PORT", Define::MISSION_PORT, 18226},
        {"SPEAKER_PORT", Define::SPEAKER_PORT, 16049},
        {"OFFSET_SERVER_PORT", Define::OFFSET_SERVER_PORT, 5000},
        {"PORT_AUTO_SELECT", Define::PORT_AUTO_SELECT, 0xFFFF},
        // Data kinds
        {"DK_MAPPED", Define::DK_MAPPED, 1},
        {"DK_ENCRYPT", Define::DK_ENCRYPT, 2},
        {"DK_COMPRESS", Define::DK_COMPRESS, 4},
        // Kernel commands and versions
        {"SOCKET_VER", Define::SOCKET_VER, 0x44},
        {"MDM_KN_COMMAND", Define::MDM_KN_COMMAND, 0},
        {"SUB_KN_DETECT_SOCKET", Define::SUB_KN_DETECT_SOCKET, 1},
        {"SUB_KN_VALIDATE_SOCKET", Define::SUB_KN_VALIDATE_SOCKET, 2},
        {"MDM_KN_COMMAND_LAJI", Define::MDM_KN_COMMAND_LAJI, 0xFFFE},
        {"MDM_KN_COMMAND_LAJI2", Define::MDM_KN_COMMAND_LAJI2, 0xFFFD},
        {"MDM_KN_COMMAND_LAJI3", Define::MDM_KN_COMMAND_LAJI3, 0xFFFC},
        {"MDM_KN_COMMAND_LAJI4", Define::MDM_KN_COMMAND_LAJI4, 0xFFFB},
        {"MDM_KN_COMMAND_LAJI5", Define::MDM_KN_COMMAND_LAJI5, 0xFFFA},
        {"MDM_KN_COMMAND_LAJI6", Define::MDM_KN_COMMAND_LAJI6, 0xFFF9},
        {"PRODUCT_VER", Define::PRODUCT_VER, 6},
        {"VERSION_PLAZA", Define::VERSION_PLAZA, 1},
        {"LOGON_KIND_ID", Define::LOGON_KIND_ID, 25},
        // Invalid values
        {"INVALID_WORD", Define::INVALID_WORD, 0xFFFF},
        {"INVALID_DWORD", Define::INVALID_DWORD, 0xFFFFFFFFll},
        {"INVALID_CHAIR", Define::INVALID_CHAIR, 0xFFFF},
        {"INVALID_TABLE", Define::INVALID_TABLE, 0xFFFF},
        {"INVALID_USERID", Define::INVALID_USERID, 0},
        {"INVALID_BYTE", Define::INVALID_BYTE, 0xFF},
        // Data tags
        {"DTP_GR_TABLE_PASSWORD", Define::DTP_GR_TABLE_PASSWORD, 1},
        {"DTP_GR_NICK_NAME", Define::DTP_GR_NICK_NAME, 10},
        {"DTP_GR_GROUP_NAME", Define::DTP_GR_GROUP_NAME, 11},
        {"DTP_GR_UNDER_WRITE", Define::DTP_GR_UNDER_WRITE, 12},
        {"DTP_GR_USER_QQ", Define::DTP_GR_USER_QQ, 13},
        {"DTP_GP_MEMBER_INFO", Define::DTP_GP_MEMBER_INFO, 2},
        {"DTP_GR_USER_NOTE", Define::DTP_GR_USER_NOTE, 20},
        {"DTP_GR_CUSTOM_FACE", Define::DTP_GR_CUSTOM_FACE, 21},
        // User status and rights
        {"US_NULL", Define::US_NULL, 0},
        {"US_FREE", Define::US_FREE, 1},
        {"US_SIT", Define::US_SIT, 2},
        {"US_READY", Define::US_READY, 3},
        {"US_LOOKON", Define::US_LOOKON, 4},
        {"US_PLAYING", Define::US_PLAYING, 5},
        {"US_OFFLINE", Define::US_OFFLINE, 6},
        {"SRL_LOOKON", Define::SRL_LOOKON, 1},
        {"SRL_OFFLINE", Define::SRL_OFFLINE, 2},
        {"SRL_SAME_IP", Define::SRL_SAME_IP, 4},
        {"SRL_ROOM_CHAT", Define::SRL_ROOM_CHAT, 0x100},
        {"SRL_GAME_CHAT", Define::SRL_GAME_CHAT, 0x200},
        {"SRL_WISPER_CHAT", Define::SRL_WISPER_CHAT, 0x400},
        {"SRL_HIDE_USER_INFO", Define::SRL_HIDE_USER_INFO, 0x800},
        // Game status
        {"GAME_STATUS_FREE", Define::GAME_STATUS_FREE, 0},
        {"GAME_STATUS_PLAY", Define::GAME_STATUS_PLAY, 100},
        {"GAME_STATUS_WAIT", Define::GAME_STATUS_WAIT, 200},
        {"GAME_STATUS_ENDED", Define::GAME_STATUS_ENDED, 255},
        // Message constants
        {"MDM_GP_HEAT", NetMessages::MDM_GP_HEAT, 3},
        {"SUB_MB_HEAT_BEAT", NetMessages::SUB_MB_HEAT_BEAT, 5},
        {"MB_VALIDATE_FLAGS", NetMessages::MB_VALIDATE_FLAGS, 1},
        {"LOW_VER_VALIDATE_FLAGS", NetMessages::LOW_VER_VALIDATE_FLAGS, 2},
        // The packet scrambler's header
        {"CMD_INFO_SIZE", NetBufferCoder::C_6602::CMD_INFO_SIZE, 4},
        {"CMD_COMMAND_SIZE", NetBufferCoder::C_6602::CMD_COMMAND_SIZE, 4},
        {"CMD_HEAD_SIZE", NetBufferCoder::C_6602::CMD_HEAD_SIZE, 8},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong constant. The
    // name is streamed because the expressions in the failure message are the same for each row.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;

    // The widths a peer reads them in.
    static_assert(std::is_same_v<decltype(Define::REVENUE_BENCHMARK), const int64_t>);
    // is_same_v compares exactly, const included: decltype of a named constant gives its declared
    // type, so narrowing this one to int32_t or dropping its const stops the build.
    static_assert(std::is_same_v<decltype(Define::PRIME_PLATFORM_USER), const int64_t>);
    // The table sees this constant as 10 whatever its width; only this assertion tells a two-byte
    // declaration from a four-byte one.
    static_assert(std::is_same_v<decltype(Define::DTP_GR_NICK_NAME), const uint16_t>);
    // The expected type has no const here, unlike in the assertions above, because decltype
    // reports the variable as it is declared. Adding const to INVALID_DWORD means changing this
    // line too.
    static_assert(std::is_same_v<decltype(Define::INVALID_DWORD), uint32_t>);
    // Fixes the enum at four signed bytes, so the cast to int32_t below cannot lose part of a
    // value.
    static_assert(std::is_same_v<std::underlying_type_t<Define::enServiceStatus>, int32_t>);
    // The cast hands the comparison a plain integer, which also prints as a number on failure.
    EXPECT_EQ(static_cast<int32_t>(Define::enServiceStatus::ServiceStatus_NetworkDown), 5);
    // The mapped-data flag is the byte mapper's bit.
    TCP_Info head;
    // One byte is enough, since only the kind flag is checked and not the mapped byte or the check
    // code.
    std::vector<uint8_t> bytes{1};
    // Maps from index 0, so the whole buffer is covered and rewritten in place. The return value
    // is not looked at: a refused call leaves cbDataKind at 0, and the comparison below would then
    // fail.
    NetBufferCoder::C_6603::MapperBuffer(bytes, 0, head);
    // The whole field is compared, not just one bit, which works because a new TCP_Info starts
    // with cbDataKind 0. The mapper adds its bit to what is there: 0 becomes 1, whereas a field
    // preset to 4 would become 5.
    EXPECT_EQ(head.cbDataKind, Define::DK_MAPPED);
}

}  // namespace
}  // namespace gh::test
