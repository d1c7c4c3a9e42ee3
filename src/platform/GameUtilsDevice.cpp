// GameUtils: device, channel, network and host.
#include <openssl/evp.h>

#include <stdexcept>

#include "core/GameMgr.h"
#include "engine/android/JavaValue.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "engine/net/Dns.h"
#include "platform/AndroidClass.h"
#include "platform/detail/NativeRelay.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

// The device id the game manager starts with, before the activity reports one.
constexpr const char* kNoDeviceId = "00000000";

// An absent text is handed on as absent, not turned into an empty one.
JavaValue S(const std::optional<std::string>& t) {
    return JavaValue::String(t);
}

// The text as ASCII, one byte per UTF-16 code unit: "?" for each unit above 127, so a character outside
// the Basic Multilingual Plane (two units) gives "??". A byte that is no part of well-formed UTF-8 also
// gives one "?".
std::string AsciiOfUtf16Units(std::string_view s) {
    std::string out;
    // The input length is always enough: no character yields more output bytes than it has input
    // bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Continuation bytes, 0xC0, 0xC1 and everything from 0xF5 up cannot start a sequence and
        // get length 0.
        const size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                           : b >= 0xE0 && b <= 0xEF ? 3
                           : b >= 0xF0 && b <= 0xF4 ? 4
                                                    : 0;
        // The length test also keeps the loop below from reading past the end of the text.
        bool ok = len != 0 && i + len <= s.size();
        // The lead byte gives its low bits and each continuation byte adds six more: C3 A9 becomes
        // 0x03 << 6 | 0x29 = 0xE9.
        uint32_t cp = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += len == 4 ? "??" : "?";
        i += len;
    }
    return out;
}

}  // namespace

uint8_t GameUtils::GetLogonType() {
    return 2;
}

std::optional<std::string> GameUtils::GetChannelInfo() {
    // A null answer is logged as empty text but still returned as null, so callers must allow for
    // it.
    std::optional<std::string> info = AndroidClass::HostActivity().Call<JavaString>("GetChannelInfo");
    Log::Info("ChannelInfo：" + info.value_or(""));
    return info;
}

void GameUtils::GetOAID() {}

std::string GameUtils::GetNetType() {
    // Only the kind of link is looked at: "4G" stands for any carrier connection, whatever its
    // generation, and having no connection falls to the default.
    switch (Application::internetReachability()) {
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "WIFI";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "4G";
        default:
            return "UnKnow";
    }
}

std::optional<std::string> GameUtils::GetOperators() {
    return AndroidClass::HostActivity().Call<JavaString>("GetOperators");
}

std::string GameUtils::GetOsVersion() {
    std::string v = SystemInfo::operatingSystem();
    Log::Info("系统版本: " + v);
    return v;
}

std::string GameUtils::GetPhoneModel() {
    std::string v = SystemInfo::deviceModel();
    Log::Info("设备型号: " + v);
    return v;
}

uint32_t GameUtils::GetIP() {
    const std::string host = Dns::GetHostName();
    // Points into the vector declared next, which must stay unchanged until the bytes have been
    // read.
    const IPAddress* last = nullptr;
    std::vector<IPAddress> addresses = Dns::GetHostAddresses(host);
    // There is no early exit, so the last suitable address wins, not the first. The length test
    // guards the four reads below; of an IPv6 address only the first four bytes are used.
    for (const IPAddress& a : addresses)
        if ((a.family == IPAddress::Family::InterNetwork || a.family == IPAddress::Family::InterNetworkV6) &&
            a.bytes.size() >= 4)
            last = &a;
    if (!last)
        throw std::runtime_error("GameUtils.GetIP: no IPv4 or IPv6 address for the host name '" + host + "'");
    const std::vector<uint8_t>& b = last->bytes;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint8_t GameUtils::GetValidateFlags() {
    return 3;
}

std::string GameUtils::GetAppVersion() {
    return Application::version();
}

// Follows GetIMEI, so without a game manager in the scene this is the digest of the placeholder
// id, and the result can change once a manager is there.
std::string GameUtils::GetMachineID() {
    return GetMD5String(GetIMEI());
}

std::string GameUtils::GetIMEI() {
    // The id comes from the game manager rather than from a direct activity call; the placeholder
    // covers a scene without one.
    GameMgr* g = detail::SceneGameMgr();
    return g ? g->OnGetImei() : kNoDeviceId;
}

std::string GameUtils::GetIDFA() {
    return "";
}

int32_t GameUtils::RequestPermission(const std::optional<std::string>& permission,
                                     const std::optional<std::string>& warn, int32_t requestCode) {
    return AndroidClass::HostActivity().Call<int32_t>(
        "RequestPermission", {S(permission), S(warn), JavaValue::Integer(requestCode)});
}

// Hashes the ASCII form, not the UTF-8 bytes, so "é" has the same digest as "?". Hashing the raw
// bytes would change the result for every text with non-ASCII characters.
std::string GameUtils::GetMD5String(std::string_view strText) {
    const std::string bytes = AsciiOfUtf16Units(strText);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("GameUtils.GetMD5String: the MD5 digest failed");
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so the byte 0x0A gives "0a"; the 16 bytes of an MD5 digest make 32
        // lower-case characters.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

void GameUtils::CopyTextToClipboard(const std::optional<std::string>& strText) {
    AndroidClass::HostActivity().Call("CopyTextToClipboard", {S(strText)});
}

std::optional<std::string> GameUtils::GetTextFromClipboard() {
    return AndroidClass::HostActivity().Call<JavaString>("GetTextFromClipboard");
}

void GameUtils::GoToApp(const std::optional<std::string>& appUrl) {
    AndroidClass::HostActivity().Call("LoadInnerApp", {S(appUrl)});
}

// Uses the same activity method as GoToApp, so a change to "LoadInnerApp" on the Java side affects
// both.
void GameUtils::GoToALiWebApp(const std::optional<std::string>& appUrl) {
    AndroidClass::HostActivity().Call("LoadInnerApp", {S(appUrl)});
}

// Shares the activity method "AliPay" with GamePaySDK::AliPay; the URL takes the place of the
// order text.
void GameUtils::GoToALiApp(const std::optional<std::string>& appUrl) {
    AndroidClass::HostActivity().Call("AliPay", {S(appUrl)});
}

void GameUtils::GoToWebApp(const std::optional<std::string>& appUrl) {
    AndroidClass::HostActivity().Call("LoadWebApp", {S(appUrl)});
}

void GameUtils::SetScreenAutoRotation() {
    // Lets the screen follow the device among the orientations enabled below: both landscape ones,
    // neither portrait one.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::SetAutorotate(ScreenOrientation::LandscapeLeft, true);
    Screen::SetAutorotate(ScreenOrientation::LandscapeRight, true);
    Screen::SetAutorotate(ScreenOrientation::Portrait, false);
    Screen::SetAutorotate(ScreenOrientation::PortraitUpsideDown, false);
}

}  // namespace gh
