/*
 * Checks what GameUtils reports about the device and how it sets screen rotation. A test plants
 * state through the engine classes, then calls GameUtils directly or from a Lua script whose
 * note() lines are read back with Journal(). App version, system texts and screen state are set
 * before StartGame(), while answers of the activity are set after it and before the script that
 * asks for them. Failures inside GameUtils are expected to surface in Lua as errors that pcall can
 * catch.
 */
#include <gtest/gtest.h>

#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "engine/android/JavaBridge.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/net/Dns.h"
#include "platform/PlatformFixture.h"
#include "util/GameUtils.h"

namespace gh::test {
namespace {

using GameUtilsDeviceTest = PlatformTest;

// The bytes are in network order, first byte first. Their number is not checked here, so a caller
// must pass all 16.
IPAddress V6(std::vector<uint8_t> bytes) {
    return {IPAddress::Family::InterNetworkV6, std::move(bytes)};
}

TEST_F(GameUtilsDeviceTest, ConstantsVersionAndDeviceTexts) {
    WriteAppJson(R"({"version": "1.23"})");
    SystemInfo::SetOperatingSystem("Android OS 12 / API-31");
    SystemInfo::SetDeviceModel("Xiaomi M2012K11AC");
    StartGame();
    // GetOAID returns no value at all, which is not the same as returning nil: select("#", ...)
    // counts 0 here and would count 1 for a nil.
    Run(R"(
        note(GameUtils.GetLogonType() .. " " .. GameUtils.GetValidateFlags())
        note("[" .. GameUtils.GetIDFA() .. "] " .. GameUtils.GetAppVersion())
        note(GameUtils.GetOsVersion() .. " / " .. GameUtils.GetPhoneModel())
        note(select("#", GameUtils.GetOAID()) .. " results")
    )");
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "2 3", "[] 1.23", "Android OS 12 / API-31 / Xiaomi M2012K11AC", "0 results"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "系统版本: Android OS 12 / API-31"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "设备型号: Xiaomi M2012K11AC"));
    // All of these answers come without asking the activity.
    EXPECT_TRUE(JavaBridge::Calls().empty());
}

TEST_F(GameUtilsDeviceTest, NetTypeFollowsReachability) {
    struct Case {
        NetworkReachability r;
        const char* type;
    } cases[] = {{NetworkReachability::ReachableViaLocalAreaNetwork, "WIFI"},
                 {NetworkReachability::ReachableViaCarrierDataNetwork, "4G"},
                 {NetworkReachability::NotReachable, "UnKnow"}};
    for (const Case& c : cases) {
        // Reachability changes between rows within one test, so GetNetType has to read it on each
        // call and must not keep an earlier answer.
        Application::SetInternetReachability(c.r);
        EXPECT_EQ(GameUtils::GetNetType(), c.type);
    }
}

TEST_F(GameUtilsDeviceTest, ActivityAnswersComeBackUnchanged) {
    StartGame();
    // The answers are planted per method name and must reach the script unchanged, including the
    // -1 from RequestPermission, which is passed on as a plain result and not raised as an error.
    JavaBridge::SetAnswer("GetChannelInfo", JavaValue::String("official_cn"));
    JavaBridge::SetAnswer("GetOperators", JavaValue::String("中国移动"));
    JavaBridge::SetAnswer("GetTextFromClipboard", JavaValue::String("invite 12345"));
    JavaBridge::SetAnswer("RequestPermission", JavaValue::Integer(-1));
    Run(R"(
        note(GameUtils.GetChannelInfo())
        note(GameUtils.GetOperators())
        note(GameUtils.GetTextFromClipboard())
        note(tostring(GameUtils.RequestPermission("p", "w", 9)))
    )");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"official_cn", "中国移动", "invite 12345", "-1"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ChannelInfo：official_cn"));

    // Java's null comes back as nil.
    JavaBridge::SetAnswer("GetChannelInfo", JavaValue::Null());
    JavaBridge::SetAnswer("GetTextFromClipboard", JavaValue::Null());
    // The four notes of the first script are still in the journal and would break the comparison
    // below.
    ClearJournal();
    Run("note(tostring(GameUtils.GetChannelInfo()) .. ' ' .. tostring(GameUtils.GetTextFromClipboard()))");
    EXPECT_EQ(Journal(), std::vector<std::string>{"nil nil"});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ChannelInfo："));
}

TEST_F(GameUtilsDeviceTest, IpIsTheLastIpv4OrIpv6AddressOfTheHostName) {
    // Four bytes long like an IPv4 address, so it can only be told apart by its family, not by its
    // length.
    const IPAddress other{IPAddress::Family::Other, {9, 9, 9, 9}};
    const IPAddress v6 = V6({0xfe, 0x80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    struct Case {
        const char* name;
        std::vector<IPAddress> addresses;
        uint32_t ip;
    } cases[] = {
        {"loopback", {IPAddress::V4(127, 0, 0, 1)}, 16777343u},
        {"one IPv4", {IPAddress::V4(192, 168, 1, 20)}, 192u + (168u << 8) + (1u << 16) + (20u << 24)},
        {"IPv4 then IPv6", {IPAddress::V4(10, 0, 0, 1), v6}, 0xfeu + (0x80u << 8) + (0u << 16) + (1u << 24)},
        {"IPv6 then IPv4", {v6, IPAddress::V4(10, 0, 0, 1)}, 10u + (1u << 24)},
        {"other families passed over", {IPAddress::V4(1, 2, 3, 4), other}, 0x04030201u},
    };
    Dns::SetHostName("phone");
    std::string asked;
    for (const Case& c : cases) {
        // Recording the name shows that GetIP resolves the configured host name and not a fixed
        // one.
        Dns::SetResolver([&](const std::string& name) {
            asked = name;
            return c.addresses;
        });
        EXPECT_EQ(GameUtils::GetIP(), c.ip) << c.name;
        EXPECT_EQ(asked, "phone");
    }
}

TEST_F(GameUtilsDeviceTest, IpFailuresAreScriptErrors) {
    StartGame();
    Dns::SetHostName("phone");
    // The lookup itself succeeds, but the only address has a family GetIP passes over, so nothing
    // usable is left. The second resolver below fails by throwing. Both must end as a Lua error
    // and not as some address value.
    Dns::SetResolver([](const std::string&) {
        return std::vector<IPAddress>{{IPAddress::Family::Other, {1, 2, 3, 4}}};
    });
    Run("local ok, err = pcall(GameUtils.GetIP) note(tostring(ok) .. ' ' .. tostring(err))");
    Dns::SetResolver(
        [](const std::string& name) -> std::vector<IPAddress> { throw DnsError("no such host " + name); });
    Run("local ok, err = pcall(GameUtils.GetIP) note(tostring(ok) .. ' ' .. tostring(err))");
    std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 2u);
    // rfind with position 0 can match only at the start, so this means the line begins with "false
    // ".
    EXPECT_EQ(j[0].rfind("false ", 0), 0u);
    EXPECT_NE(j[0].find("no IPv4 or IPv6 address"), std::string::npos) << j[0];
    EXPECT_NE(j[1].find("no such host phone"), std::string::npos) << j[1];
}

TEST_F(GameUtilsDeviceTest, IpOfTheLoopbackNameThroughTheSystemResolver) {
    Dns::SetHostName("localhost");
    // Machines differ in which addresses localhost has and in what order, so the expected value is
    // worked out from the same lookup by the same rule: the last address that is not of another
    // family.
    std::vector<IPAddress> all = Dns::GetHostAddresses("localhost");
    const IPAddress* last = nullptr;
    for (const IPAddress& a : all)
        if (a.family != IPAddress::Family::Other) last = &a;
    // Stops the test before last is dereferenced below.
    ASSERT_NE(last, nullptr);
    // 127.0.0.1 gives 0x0100007F; ::1 begins with four zero bytes.
    EXPECT_EQ(GameUtils::GetIP(), last->family == IPAddress::Family::InterNetwork ? 0x0100007Fu : 0u);
}

TEST_F(GameUtilsDeviceTest, Md5OfTheAsciiText) {
    // The text is hashed after each UTF-16 unit outside ASCII has become "?", so different texts
    // can share a hash. é takes two bytes in UTF-8 but is one unit and gives one "?". The literals
    // are split before "b" because b is a hex digit and would otherwise be read as part of the \x
    // escape.
    struct Case {
        const char* text;
        const char* md5;
    } cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"中文", "ea03fcb8c47822bce772cf6c07d0ebbb"},              // each character is "?"
        {"\xF0\x9F\x98\x80", "ea03fcb8c47822bce772cf6c07d0ebbb"},  // an emoji is two units: "??"
        // Both are "a??b".
        {"a中文b", "5c04abb6b0cab26b9df5baa55e1a21d7"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "5c04abb6b0cab26b9df5baa55e1a21d7"},
        {"a\xFF"
         "b",
         "0166d849f21a9d699d896ea2a79a375f"},  // a malformed byte is "?"
        {"a\xC3\xA9"
         "b",
         "0166d849f21a9d699d896ea2a79a375f"},  // é
    };
    for (const Case& c : cases) EXPECT_EQ(GameUtils::GetMD5String(c.text), c.md5) << c.text;
    // Two different characters, one "?" each, hence the same hash.
    EXPECT_EQ(GameUtils::GetMD5String("一"), GameUtils::GetMD5String("二"));

    StartGame();
    // A nil text is an error naming the function; it is not hashed as an empty string.
    Run(R"(
        note(GameUtils.GetMD5String("abc"))
        local ok, err = pcall(GameUtils.GetMD5String, nil)
        note(tostring(ok) .. " " .. tostring(err))
    )");
    std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(j[1].find("GameUtils.GetMD5String: the text is nil"), std::string::npos) << j[1];
}

TEST_F(GameUtilsDeviceTest, MachineIdFollowsTheStoredDeviceId) {
    // Without a game manager in the scene the id is the initial one.
    EXPECT_EQ(GameUtils::GetIMEI(), "00000000");
    StartGame();
    // The machine id is derived from the stored id and changes with it. An empty OAID is ignored,
    // so the second line repeats the first machine id; "oaid-1" then replaces the stored id and
    // both values change.
    Run(R"(
        note(GameUtils.GetIMEI() .. " " .. GameUtils.GetMachineID())
        ComponentSingletion_GameMgr.Instance:GetAndroidOAID("")
        note(GameUtils.GetMachineID())
        ComponentSingletion_GameMgr.Instance:GetAndroidOAID("oaid-1")
        note(GameUtils.GetIMEI() .. " " .. GameUtils.GetMachineID())
    )");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"00000000 dd4b21e9ef71e1291183a46b913ae6f2",
                                                   "dd4b21e9ef71e1291183a46b913ae6f2",
                                                   "oaid-1 222b89f285c433efd48e76dfbbbebb0e"}));
}

TEST_F(GameUtilsDeviceTest, AutoRotationForbidsPortraitWhateverWasAllowed) {
    // This call is itself recorded, as the "orientation 1" that heads the list expected at the
    // end. The four assignments below leave no entry there. Together they set the opposite of the
    // wanted result, so the script call must change every one of these settings for the checks to
    // pass.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::autorotateToPortrait = true;
    Screen::autorotateToPortraitUpsideDown = true;
    Screen::autorotateToLandscapeLeft = false;
    Screen::autorotateToLandscapeRight = false;
    StartGame();
    Run("GameUtils.SetScreenAutoRotation()");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    EXPECT_TRUE(Screen::autorotateToLandscapeLeft);
    EXPECT_TRUE(Screen::autorotateToLandscapeRight);
    EXPECT_FALSE(Screen::autorotateToPortrait);
    EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown);
    // Automatic rotation first, then landscape left and right allowed, portrait and upside down
    // forbidden, in this order.
    EXPECT_EQ(Screen::OrientationSettings(),
              (std::vector<std::string>{"orientation 1", "orientation 5", "autorotate 3 true",
                                        "autorotate 4 true", "autorotate 1 false", "autorotate 2 false"}));
}

}  // namespace
}  // namespace gh::test
