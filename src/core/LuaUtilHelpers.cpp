// LuaUtil: conversions, objects, digests, files and environment.
#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/LuaUtil.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace gh {

namespace {

// Drops blanks at both ends without copying, so the result points into the caller's text. Empty or
// all-blank text gives an empty view; past that test a non-blank character exists, so the second
// search cannot fail.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlank = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(kBlank);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kBlank) - b + 1);
}

// A number text: optional sign, the number, blanks around.
template <class T>
T ParseText(std::string_view text, const char* member, const char* what) {
    std::string_view s = Trim(text);
    // std::from_chars takes a leading minus but neither a plus nor leading blanks, so both are
    // removed beforehand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Range is tested before shape: digits too long for T followed by junk are reported as out of
    // range, not as malformed.
    if (ec == std::errc::result_out_of_range)
        throw std::overflow_error(std::string("LuaUtil.") + member +
                                  ": value out of range: " + std::string(text));
    // The whole trimmed text must be consumed: "12abc" stops at 'a' and is refused, and so is
    // "0x10", which stops at 'x'.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument(std::string("LuaUtil.") + member + ": not " + what + ": " +
                                    std::string(text));
    return v;
}

int64_t ParseInteger(std::string_view text, const char* member) {
    return ParseText<int64_t>(text, member, "an integer");
}
// std::from_chars also reads "inf" and "nan" as doubles, so those texts are accepted here.
double ParseNumber(std::string_view text, const char* member) {
    return ParseText<double>(text, member, "a number");
}

// Numbers round to the nearest integer (halves to even); every kind is checked against [lo, hi].
int64_t ToInteger(const LuaUtil::Convertible& value, int64_t lo, int64_t hi, const char* member) {
    auto outOfRange = [member] {
        return std::overflow_error(std::string("LuaUtil.") + member + ": value out of range");
    };
    auto check = [&](int64_t v) {
        if (v < lo || v > hi) throw outOfRange();
        return v;
    };
    // Nil and booleans become 0 or 1 and skip the range check, because the ranges passed by Int
    // and Long both contain these values.
    return std::visit(
        [&](const auto& v) -> int64_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? 1 : 0;
            } else if constexpr (std::is_same_v<V, int64_t>) {
                return check(v);
            } else if constexpr (std::is_same_v<V, double>) {
                // Rounding comes before the range test. For Int, 2147483647.4 becomes 2147483647
                // and passes, while 2147483647.5 becomes 2147483648 and is refused. Halves go to
                // even: 2.5 gives 2 and 3.5 gives 4.
                double r = std::nearbyint(v);
                // hi + 1 is a power of two, exact in a double; NaN fails both tests.
                if (!(r >= static_cast<double>(lo) && r < static_cast<double>(hi) + 1.0)) throw outOfRange();
                return static_cast<int64_t>(r);
            } else {
                // Text must be a whole number, unlike a double: 3.7 converts to 4, but "3.7" stops
                // at the point and throws. Text is read as 64 bits first, so "3000000000" parses
                // and then fails Int's range.
                return check(ParseInteger(v, member));
            }
        },
        value);
}

// Writes two digits per byte, high half first, so leading zeros stay: byte 10 becomes "0a".
std::string Hex(const unsigned char* bytes, unsigned len, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Lets unique_ptr release the OpenSSL context on every exit, including the throws in the middle of
// a read.
struct DigestCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// MD5 over a stream read in blocks; throws std::runtime_error with the reason.
std::string Md5OfFile(const std::string& path, bool upper) {
    std::error_code ec;
    // Checked first because some platforms let a directory be opened as a stream and fail only on
    // reading. With the error_code overload a missing path just yields false and is reported by
    // the open below.
    if (std::filesystem::is_directory(path, ec)) throw std::runtime_error(path + " is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, DigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 unavailable");
    char block[16384];
    while (in) {
        in.read(block, sizeof block);
        if (in.bad()) throw std::runtime_error("cannot read " + path);
        // The last block is usually short: read() then sets the fail and end flags, yet gcount()
        // still holds the bytes obtained. They must be hashed before the loop condition ends the
        // loop. An empty file adds nothing and gets the digest of empty input.
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), block, static_cast<size_t>(in.gcount()));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    return Hex(md, len, upper);
}

// Null for a dead transform as well as for a root, so callers need a single test.
SceneObject* ParentOf(Transform* t) {
    Transform* p = Object::IsLive(t) ? t->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

}  // namespace

// ---- conversions

int32_t LuaUtil::Int(const Convertible& value) {
    return static_cast<int32_t>(
        ToInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "Int"));
}

int64_t LuaUtil::Long(const Convertible& value) {
    return ToInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "Long");
}

// Gives at most two decimals. Nil is 0, booleans are 0 or 1, and text must parse as a number or it
// throws.
float LuaUtil::Float(const Convertible& value) {
    double d = std::visit(
        [](const auto& v) -> double {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? 1 : 0;
            else if constexpr (std::is_same_v<V, std::string>)
                return ParseNumber(v, "Float");
            else
                return static_cast<double>(v);
        },
        value);
    // Rounded from the single-precision value, as the result type holds it.
    double f = static_cast<float>(d);
    // Infinities, NaN and magnitudes from 1e15 up skip the rounding; floats that large have no
    // fraction to round.
    if (std::isfinite(f) && std::fabs(f) < 1e15) f = std::nearbyint(f * 100) / 100;
    return static_cast<float>(f);
}

int32_t LuaUtil::Random(int32_t min, int32_t max) {
    return gh::Random::Range(min, max);
}
float LuaUtil::Random(float min, float max) {
    return gh::Random::Range(min, max);
}

std::string LuaUtil::Uid(std::string_view uid) {
    // Keeps what follows the last underscore: "a_b_12" gives "12", "12" stays whole, and "a_"
    // gives an empty string.
    size_t at = uid.rfind('_');
    return std::string(at == std::string_view::npos ? uid : uid.substr(at + 1));
}

int64_t LuaUtil::GetTime() {
    using namespace std::chrono;
    // Wall-clock milliseconds since the Unix epoch. The value can jump when the system clock is
    // set, so it does not suit measuring durations.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ---- objects

SceneObject* LuaUtil::Child(Transform* t, std::string_view path) {
    Transform* found = Object::IsLive(t) ? t->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

SceneObject* LuaUtil::Child(SceneObject* go, std::string_view path) {
    return Object::IsLive(go) ? Child(go->transform(), path) : nullptr;
}

SceneObject* LuaUtil::Peer(Transform* t, std::string_view path) {
    // The path is resolved from the parent, so it names a sibling or something below one. A root
    // object has no parent and yields null.
    SceneObject* parent = ParentOf(t);
    return parent ? Child(parent, path) : nullptr;
}

SceneObject* LuaUtil::Peer(SceneObject* go, std::string_view path) {
    return Object::IsLive(go) ? Peer(go->transform(), path) : nullptr;
}

void LuaUtil::ClearChild(Transform* t) {
    if (!Object::IsLive(t)) return;
    // Works from a local list, last child first, so removals cannot disturb the walk. Each entry
    // is tested again because destroying one child may have ended another.
    std::vector<Transform*> children = t->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Object::IsLive(*it)) Object::Destroy((*it)->gameObject());
}

// ---- digests and files

std::string LuaUtil::md5(std::string_view source) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (EVP_Digest(source.data(), source.size(), md, &len, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("md5: MD5 unavailable");
    // The 16 digest bytes become 32 lower-case digits.
    return Hex(md, len, false);
}

std::string LuaUtil::md5file(const std::string& file) {
    try {
        return Md5OfFile(file, false);
    } catch (const std::exception& e) {
        // Every failure is rethrown as a runtime_error with one prefix, keeping the inner reason.
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::string LuaUtil::md5fileByHashAlgorithm(const std::string& path) {
    std::error_code ec;
    // A missing path, a directory or a failed status query all count as not a regular file and
    // throw invalid_argument. Later read errors pass through as runtime_error. The digits are
    // upper case, unlike those of md5file.
    if (!std::filesystem::is_regular_file(path, ec)) throw std::invalid_argument("<" + path + ">, 不存在");
    return Md5OfFile(path, true);
}

std::string LuaUtil::GetFileText(const std::string& path) {
    std::error_code ec;
    std::optional<std::string> text;
    // A directory leaves the optional unset and so shares the error below. An empty file's text is
    // still a value and is returned.
    if (!std::filesystem::is_directory(path, ec)) text = FileUtil::ReadAll(path);
    if (!text) throw std::runtime_error("GetFileText: cannot read " + path);
    return std::move(*text);
}

// ---- environment

bool LuaUtil::NetAvailable() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

bool LuaUtil::IsWifi() {
    return Application::internetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string LuaUtil::AppContentPath() {
    // On Android the assets sit inside the application package, so this is a URL into an archive
    // and ordinary file calls cannot open it. Both forms end in a slash, so a relative name can be
    // appended directly.
    if (Application::platform() == RuntimePlatform::Android)
        return "jar:file://" + Application::dataPath() + "!/assets/";
    return Application::dataPath() + "/StreamingAssets/";
}

void LuaUtil::Log(std::string_view text) {
    gh::Log::Info(text);
}
void LuaUtil::LogWarning(std::string_view text) {
    gh::Log::Warning(text);
}
void LuaUtil::LogError(std::string_view text) {
    gh::Log::Error(text);
}

int32_t LuaUtil::CheckRuntimeFile() {
    if (!Application::isEditor()) return 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path streaming = Application::dataPath() + "/StreamingAssets/";
    // The order matters: emptiness is asked only of an existing directory. Query errors go to ec
    // instead of throwing, and a failed lookup of files.txt counts as missing.
    if (!fs::is_directory(streaming, ec) || fs::is_empty(streaming, ec) ||
        !fs::exists(streaming / "files.txt", ec))
        return -1;
    return 0;
}

}  // namespace gh
