/*
 * Supplies plain numbers by name and has no behaviour or per-object state, so code reaches each
 * value as Define::NAME without an object. Apart from three ordinary variables near the top, the
 * numbers are compile-time constants that can serve as array sizes, case labels and template
 * arguments. Each group is a number space of its own: 1 is a view mode, a gender, a user status
 * and a data tag at once, so a value means something only beside its own group. The declared type
 * matters as well, because overloads such as ByteBuffer::Write choose the byte width from it.
 */
#pragma once
#include <cstdint>

namespace gh {

// Constants of the server protocol family: ports, lengths, limits, states, flags and ids. Host
// facilities: nothing in the system reads them. 32-bit signed unless their type says otherwise.
class Define {
public:
    Define() = default;

    // Scoped, so a value needs a static_cast to become an integer. A cast the other way accepts
    // numbers outside 0 to 5, so a switch over received values needs a default branch.
    enum class enServiceStatus : int32_t {
        ServiceStatus_Unknow = 0,
        ServiceStatus_Entering = 1,
        ServiceStatus_Validate = 2,
        ServiceStatus_RecvInfo = 3,
        ServiceStatus_ServiceIng = 4,
        ServiceStatus_NetworkDown = 5,
    };

    // This and the next two are variables, not constants: one copy is shared by the whole program,
    // an assignment is seen by every later reader, and they can't be case labels. A uint16_t
    // holding 0xFFFF widens to 65535 and compares equal, but an int16_t of -1 converts to
    // 0xFFFFFFFF and matches INVALID_DWORD instead.
    static inline uint32_t INVALID_WORD = 0xFFFF;
    static inline uint32_t INVALID_DWORD = 0xFFFFFFFF;
    // Has the same number as INVALID_WORD but is separate storage, so changing one leaves the
    // other as it was.
    static inline uint32_t PORT_AUTO_SELECT = 0xFFFF;

    // Frame flags
    static constexpr int32_t BEGINFLAG = 0x55555555;
    // Both frame flags repeat one byte four times, so they read the same in either byte order, and
    // their top bit is clear, so they stay positive in an int32_t.
    static constexpr int32_t ENDFLAG = 0x66666666;
    // View modes
    static constexpr int32_t VIEW_MODE_ALL = 1;
    static constexpr int32_t VIEW_MODE_PART = 2;
    // Logon behaviour
    static constexpr int32_t BEHAVIOR_LOGON_NORMAL = 0;
    // The normal behaviour is 0, so masking with it gives 0 for any input; test for it by
    // equality.
    static constexpr int32_t BEHAVIOR_LOGON_IMMEDIATELY = 0x1000;
    // Lists and faces
    static constexpr int32_t PAGE_ROOM_COUNT = 6;
    static constexpr int32_t PAGE_TABLE_COUNT = 9;
    static constexpr int32_t FACE_CX = 48;
    static constexpr int32_t FACE_CY = 48;
    // Minimum lengths
    static constexpr int32_t LEN_LESS_ACCOUNTS = 3;
    static constexpr int32_t LEN_LESS_NICKNAME = 3;
    static constexpr int32_t LED_LESSPASSWORD = 6;
    // Maximum counts
    static constexpr int32_t MAX_CHAIR = 100;
    static constexpr int32_t MAX_TABLE = 512;
    static constexpr int32_t MAX_COLUMN = 32;
    static constexpr int32_t MAX_ANDROID = 256;
    static constexpr int32_t MAX_PROPORTY = 128;
    static constexpr int32_t MAX_WHISPER_USER = 16;
    static constexpr int32_t MAX_KIND = 128;
    static constexpr int32_t MAX_SERVER = 1024;
    // Invalid values
    static constexpr int32_t INVALID_CHAIR = 0xFFFF;
    // As an int32_t this is 65535, not -1. It lies far above MAX_TABLE (512), as INVALID_CHAIR
    // does above MAX_CHAIR (100), so neither marker can collide with an index below those limits.
    static constexpr int32_t INVALID_TABLE = 0xFFFF;
    // Zero is the marker here, so a zero-initialised id already counts as invalid, unlike a zero
    // chair or table.
    static constexpr int32_t INVALID_USERID = 0;
    static constexpr int32_t INVALID_BYTE = 0xFF;
    // Revenue
    static constexpr int64_t REVENUE_BENCHMARK = 1000;
    // Both revenue values are 64-bit so that a product with a 32-bit amount is computed in 64
    // bits: 3,000,000 * 1000 is 3,000,000,000, which is past the int32_t maximum of 2,147,483,647.
    static constexpr int64_t REVENUE_DENOMINATOR = 1000;
    // Game status
    static constexpr int32_t GAME_STATUS_FREE = 0;
    static constexpr int32_t GAME_STATUS_PLAY = 100;
    static constexpr int32_t GAME_STATUS_WAIT = 200;
    // The four statuses fit an unsigned byte but not a signed one, where 200 would become -56 and
    // 255 would become -1.
    static constexpr int32_t GAME_STATUS_ENDED = 255;
    // Chat
    static constexpr int32_t LEN_USER_CHAT = 128;
    static constexpr int64_t TIME_USER_CHAT = 1;
    static constexpr int32_t TRUMPET_MAX_CHAR = 128;
    // Hash-table primes
    static constexpr int64_t PRIME_TYPE = 11;
    // A prime bucket count spreads keys that share a factor: multiples of 10 taken modulo 53 reach
    // all 53 buckets, while modulo 50 they reach only 5. Keep any replacement prime.
    static constexpr int64_t PRIME_KIND = 53;
    static constexpr int64_t PRIME_NODE = 101;
    static constexpr int64_t PRIME_PAGE = 53;
    static constexpr int64_t PRIME_SERVER = 1009;
    static constexpr int64_t PRIME_SERVER_USER = 503;
    static constexpr int64_t PRIME_ANDROID_USER = 503;
    static constexpr int64_t PRIME_PLATFORM_USER = 100003;
    // Text field lengths
    static constexpr int32_t LEN_MD5 = 33;
    // Given as the length to ByteBuffer::WriteString, such a number counts UTF-16 units, not
    // bytes: 32 takes 64 bytes, and a 20-unit text is followed by 12 zero units.
    static constexpr int32_t LEN_ACCOUNTS = 32;
    static constexpr int32_t LEN_PASS_PORT_ID = 19;
    static constexpr int32_t LEN_NICENAME = 32;
    static constexpr int32_t LEN_NICKNAME = 32;
    static constexpr int32_t LEN_PASSWORD = 33;
    static constexpr int32_t LEN_GROUP_NAME = 64;
    static constexpr int32_t LEN_UNDER_WRITE = 32;
    static constexpr int32_t MAX_PATH = 260;
    static constexpr int32_t LEN_QQ = 16;
    static constexpr int32_t LEN_EMAIL = 33;
    static constexpr int32_t LEN_USER_NOTE = 256;
    static constexpr int32_t LEN_SEAT_PHONE = 33;
    static constexpr int32_t LEN_MOBILE_PHONE = 12;
    // Differs from LEN_PASS_PORT_ID only in letter case, yet is a separate constant; change the
    // two together.
    static constexpr int32_t Len_PASS_PORT_ID = 19;
    static constexpr int32_t LEN_COMPELLATION = 16;
    static constexpr int32_t LEN_DWELLING_PLACE = 128;
    static constexpr int32_t LEN_QUESTION = 256;
    static constexpr int32_t LEN_ANSWER = 30;
    static constexpr int32_t LEN_LUCKY_RESULT = 10;
    static constexpr int32_t LEN_MACHINE_ID = 33;
    static constexpr int32_t LEN_NETWORK_ID = 13;
    static constexpr int32_t LEN_TYPE = 32;
    static constexpr int32_t LEN_KIND = 32;
    static constexpr int32_t LEN_NODE = 32;
    static constexpr int32_t LEN_PAGE = 32;
    static constexpr int32_t LEN_SERVER = 32;
    static constexpr int32_t LEN_PROCESS = 32;
    // Relations
    static constexpr int32_t CP_NORMAL = 0;
    static constexpr int32_t CP_ERIEND = 1;
    static constexpr int32_t CP_DETEST = 2;
    // Gender
    static constexpr int32_t GENDER_FRMALE = 0;
    static constexpr int32_t GENDER_MANKIND = 1;
    // Game genres
    static constexpr int32_t GAME_GENRE_GOLD = 1;
    static constexpr int32_t GAME_GENRE_SCORE = 2;
    static constexpr int32_t GAME_GENRE_EDUCATE = 3;
    // Genres count up instead of doubling, so compare them by equality: 3 has the bits of 1 and 2,
    // and a mask test for GAME_GENRE_GOLD would also accept GAME_GENRE_EDUCATE.
    static constexpr int32_t GAME_GENREMATCH = 4;
    // Score genres
    static constexpr int32_t SCORE_GENRE_NORMAL = 0x100;
    // The score genres lie above the low byte, so they can share an integer with a game genre: 1 |
    // 0x200 is 0x201, and masking that with 0xFF gives back 1.
    static constexpr int32_t SCORE_GENRE_POSITIVE = 0x200;
    // User status
    static constexpr int32_t US_NULL = 0;
    static constexpr int32_t US_FREE = 1;
    static constexpr int32_t US_SIT = 2;
    static constexpr int32_t US_READY = 3;
    static constexpr int32_t US_LOOKON = 4;
    static constexpr int32_t US_PLAYING = 5;
    static constexpr int32_t US_OFFLINE = 6;
    // User rights (bit flags)
    static constexpr int32_t SRL_LOOKON = 1;
    static constexpr int32_t SRL_OFFLINE = 2;
    static constexpr int32_t SRL_SAME_IP = 4;
    // The chat and hiding rights start at bit 8, clear of the first three in bits 0 to 2; all
    // seven together make 0xF07.
    static constexpr int32_t SRL_ROOM_CHAT = 0x100;
    static constexpr int32_t SRL_GAME_CHAT = 0x200;
    static constexpr int32_t SRL_WISPER_CHAT = 0x400;
    static constexpr int32_t SRL_HIDE_USER_INFO = 0x800;
    // User data ids
    static constexpr int32_t UD_NULL = 0;
    // The ids are neither in ascending order nor contiguous, so check a new one against the whole
    // group.
    static constexpr int32_t UD_IMAGE = 100;
    static constexpr int32_t UD_GAME_ID = 1;
    static constexpr int32_t UD_USER_ID = 2;
    static constexpr int32_t UD_NICKNAME = 3;
    static constexpr int32_t UD_GENDER = 10;
    static constexpr int32_t UD_GROUP_NAME = 11;
    // Belongs to the user data ids despite its US_ prefix; 12 is not one of the user statuses,
    // which end at 6.
    static constexpr int32_t US_UNDER_WRITE = 12;
    static constexpr int32_t UD_TABLE = 20;
    static constexpr int32_t UD_CHAIR = 21;
    static constexpr int32_t UD_SCORE = 30;
    static constexpr int32_t UD_BANKER = 31;
    static constexpr int32_t UD_EXPERIENCE = 32;
    static constexpr int32_t UD_LOVELINESS = 33;
    static constexpr int32_t UD_WIN_COUNT = 34;
    static constexpr int32_t UD_LOSE_COUNT = 35;
    static constexpr int32_t UD_DRAW_COUNT = 36;
    static constexpr int32_t UD_FLEE_COUNT = 37;
    static constexpr int32_t UD_PLAY_COUNT = 38;
    static constexpr int32_t UD_WIN_RATE = 40;
    static constexpr int32_t UD_LOSE_RATE = 41;
    static constexpr int32_t UD_DRAW_RATE = 42;
    static constexpr int32_t UD_FLEE_RATE = 43;
    static constexpr int32_t UD_GAME_LEVEL = 44;
    static constexpr int32_t UD_NOTE_INFO = 50;
    static constexpr int32_t UD_LOOKON_USER = 51;
    static constexpr int32_t UD_FLAG = 101;
    static constexpr int32_t UD_STATUS = 102;
    // Database results
    static constexpr int32_t DB_ERROR = -1;
    // Success is 0 and failure is non-zero, so a result used directly as a condition is true on
    // error; compare with the name.
    static constexpr int32_t DB_SUCCESS = 0;
    // Data tags
    static constexpr int32_t DTP_GR_TABLE_PASSWORD = 1;
    // The 16-bit tags select ByteBuffer::Write(uint16_t) and take two bytes, so 10 goes out as 0A
    // 00. The int32_t tags in this group take four, so 20 goes out as 14 00 00 00 unless it is
    // cast first.
    static constexpr uint16_t DTP_GR_NICK_NAME = 10;
    static constexpr uint16_t DTP_GR_GROUP_NAME = 11;
    static constexpr uint16_t DTP_GR_UNDER_WRITE = 12;
    static constexpr uint16_t DTP_GR_USER_QQ = 13;
    static constexpr uint16_t DTP_GP_MEMBER_INFO = 2;
    static constexpr int32_t DTP_GR_USER_NOTE = 20;
    static constexpr int32_t DTP_GR_CUSTOM_FACE = 21;
    // Issue areas (bit flags)
    static constexpr int32_t PT_ISSUE_AREA_WEB = 1;
    static constexpr int32_t PT_ISSUE_AREA_GAME = 2;
    static constexpr int32_t PT_ISSUE_AREA_SERVER = 4;
    // Property ids
    static constexpr int32_t PROPERTY_ID_TRUMPET = 19;
    static constexpr int32_t PROPERTY_ID_TYPHON = 20;
    // Score reasons
    static constexpr int32_t SCORE_REASON_WRITE = 0;
    static constexpr int32_t SCORE_REASON_INSURE = 1;
    static constexpr int32_t SCORE_REASON_PROPERTY = 2;
    static constexpr int32_t SCORE_REASON_MATCH_FEE = 3;
    static constexpr int32_t SCORE_REASON_MATCH_QUIT = 4;
    // Device types
    static constexpr int32_t DEVICE_TYPE_ITOUCH = 0x20;
    static constexpr int32_t DEVICE_TYPE_IPHONE = 0x40;
    static constexpr int32_t DEVICE_TYPE_IPAD = 0x80;
    // Equal to DEVICE_TYPE_IPHONE, so one switch can't have a case for both.
    static constexpr int32_t DEVICE_TYPE_DEFAULT = 0x40;
    // Versions and sizes
    static constexpr int32_t PRODUCT_VER = 6;
    static constexpr int32_t VERSION_PLAZA = 1;
    static constexpr int32_t LOGON_KIND_ID = 25;
    static constexpr int32_t MAX_CONTENT = 512;
    // Ports
    static constexpr int32_t PORT_TEMP = 6300;
    static constexpr int32_t PORT_LOGON = 8300;
    static constexpr int32_t PORT_CENTER = 8310;
    static constexpr int32_t PORT_8311 = 8311;
    static constexpr int32_t PORT_MANAGER = 8320;
    // IPConfig keeps its own ports as text settings, with 9009 as its login default, so an edit
    // here does not move its endpoints.
    static constexpr int32_t LOGIN_PORT = 11000;
    static constexpr int32_t BANK_PORT = 11000;
    static constexpr int32_t MISSION_PORT = 18226;
    static constexpr int32_t SPEAKER_PORT = 16049;
    static constexpr int32_t OFFSET_SERVER_PORT = 5000;
    // Data kinds (bit flags; DK_MAPPED marks bytes mapped by NetBufferCoder::C_6603)
    static constexpr int32_t DK_MAPPED = 1;
    static constexpr int32_t DK_ENCRYPT = 2;
    // Kinds combine by OR: 5 is mapped plus compressed, so test single bits and not the whole
    // value.
    static constexpr int32_t DK_COMPRESS = 4;
    // Kernel commands
    static constexpr int32_t SOCKET_VER = 0x44;
    static constexpr int32_t MDM_KN_COMMAND = 0;
    static constexpr int32_t SUB_KN_DETECT_SOCKET = 1;
    static constexpr int32_t SUB_KN_VALIDATE_SOCKET = 2;
    // These six run down from 65534 to 65529, just below INVALID_WORD. They are positive as
    // int32_t, but a copy narrowed to int16_t becomes -2 to -7 and no longer compares equal.
    static constexpr int32_t MDM_KN_COMMAND_LAJI = 0xFFFE;
    static constexpr int32_t MDM_KN_COMMAND_LAJI2 = 0xFFFD;
    static constexpr int32_t MDM_KN_COMMAND_LAJI3 = 0xFFFC;
    static constexpr int32_t MDM_KN_COMMAND_LAJI4 = 0xFFFB;
    static constexpr int32_t MDM_KN_COMMAND_LAJI5 = 0xFFFA;
    static constexpr int32_t MDM_KN_COMMAND_LAJI6 = 0xFFF9;
    // Timer ids
    static constexpr int32_t IDI_CHECK_TIMER = 1034;
    static constexpr int32_t IDI_MONITOR_REF_TIMER = 1040;
    static constexpr int32_t IDI_FLUSHPROGRESS = 1041;
    // Screen sizes
    static constexpr int32_t INITIAL_WIDTH = 1288;
    static constexpr int32_t INITIAL_HIGH = 762;
    static constexpr int32_t PHONE_RES_WIDTH = 960;
    static constexpr int32_t PHONE_RES_HIGH = 640;
    // Repeats INITIAL_WIDTH by value, not by reference, so the two pairs must be edited
    // separately.
    static constexpr int32_t CLIENT_INITIAL_WIDTH = 1288;
    static constexpr int32_t CLIENT_INITIAL_HIGH = 762;
};

}  // namespace gh
