// The byte buffer from Lua: one million mixed values (int, float, counted string) written through the
// published ByteBuffer and read back, against the same values packed and unpacked in pure Lua with
// string.char / string.byte. Both produce the same bytes (checked once before timing).
//
// BM_ScriptMixedHostVsPureLua runs both in each iteration and reports their ratio as "speedup"
// (pure-Lua time / host-buffer time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "net/NetRegistration.h"

namespace {

// Runs two Lua chunks that pack and unpack the same values, one through ByteBuffer and one by
// hand, and times them separately and side by side. Fixture owns the Lua state and keeps both
// compiled chunks as registry references. Every benchmark builds its own Fixture and must pass
// Check before its timed loop, so times are only taken when both chunks agree. Run is the single
// path into Lua, for checking and for timing alike.
constexpr int kValues = 1'000'000;
// Rounded up to whole triples: (1000000 + 2) / 3 = 333334, so a run really handles 1000002 values.
constexpr int kTriples = (kValues + 2) / 3;

// Each chunk takes the number of triples and returns (the bytes written, a checksum of the reads).
const char kHostChunk[] = R"(
local n = ...
local b = ByteBuffer.New()
for i = 1, n do
    b:WriteObject(i, "int")
    b:WriteObject(i * 0.5, "float")
    b:WriteObject("player", "string")
end
local bytes = b:ToBytes()
b.Position = 0
local sum = 0
for i = 1, n do
    sum = sum + b:ReadInt() + b:ReadFloat() + #b:ReadString()
end
return bytes, sum
)";

// Little-endian int32 and IEEE single precision (normal numbers and zero, round to nearest) by hand.
const char kPureLuaChunk[] = R"(
local n = ...
local char, byte, sub = string.char, string.byte, string.sub
local floor, frexp, ldexp = math.floor, math.frexp, math.ldexp
local band, rshift, lshift, bor = bit.band, bit.rshift, bit.lshift, bit.bor

local function packInt(v)
    return char(band(v, 255), band(rshift(v, 8), 255), band(rshift(v, 16), 255), band(rshift(v, 24), 255))
end

local function packFloat(x)
    if x == 0 then return "\0\0\0\0" end
    local sign = 0
    if x < 0 then sign, x = 128, -x end
    local m, e = frexp(x)              -- x = m * 2^e, 0.5 <= m < 1
    e = e + 126                        -- the biased exponent of (2m) * 2^(e-1)
    m = floor((m * 2 - 1) * 8388608 + 0.5)
    if m == 8388608 then m, e = 0, e + 1 end
    return char(m % 256, floor(m / 256) % 256, (e % 2) * 128 + floor(m / 65536), sign + floor(e / 2))
end

local out, k = {}, 0
for i = 1, n do
    local s = "player"
    out[k + 1] = packInt(i)
    out[k + 2] = packFloat(i * 0.5)
    out[k + 3] = packInt(#s)
    out[k + 4] = s
    k = k + 4
end
local bytes = table.concat(out)

local p, sum = 1, 0
for i = 1, n do
    local b1, b2, b3, b4 = byte(bytes, p, p + 3)
    local v = bor(b1, lshift(b2, 8), lshift(b3, 16), lshift(b4, 24))
    local f1, f2, f3, f4 = byte(bytes, p + 4, p + 7)
    local e = (f4 % 128) * 2 + floor(f3 / 128)
    local m = ((f3 % 128) * 256 + f2) * 256 + f1
    local f = 0
    if e ~= 0 then f = ldexp(m + 8388608, e - 150) end
    if f4 >= 128 then f = -f end
    local c1, c2, c3, c4 = byte(bytes, p + 8, p + 11)
    local len = bor(c1, lshift(c2, 8), lshift(c3, 16), lshift(c4, 24))
    local s = sub(bytes, p + 12, p + 11 + len)
    p = p + 12 + len
    sum = sum + v + f + #s
end
return bytes, sum
)";

// Member order matters: L is read out of lua, so lua must be initialised first, and destruction in
// reverse order closes the Lua state before the loader goes away. L is borrowed and must not be
// closed separately.
struct Fixture {
    std::unique_ptr<gh::LuaFileLoader> loader = std::make_unique<gh::LuaFileLoader>();
    std::unique_ptr<gh::LuaState> lua = std::make_unique<gh::LuaState>();
    lua_State* L = lua->L();
    int host = LUA_NOREF;
    int pure = LUA_NOREF;

    Fixture() {
        gh::PublishNet(*lua);
        host = Load(kHostChunk, "=host");
        pure = Load(kPureLuaChunk, "=pure");
    }
    // Compiles without running. Either way the stack ends as it began: luaL_ref pops the function
    // it stores, and a failure pops the message and returns LUA_NOREF, which Check tests for. The
    // "=" in front of a name makes Lua show the rest as it is in error messages.
    int Load(const char* chunk, const char* name) {
        if (luaL_loadbuffer(L, chunk, std::char_traits<char>::length(chunk), name) != 0) {
            lua_pop(L, 1);
            return LUA_NOREF;
        }
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // Runs a chunk; returns its bytes and checksum, or an error text in `error`.
    bool Run(int chunk, std::string& bytes, double& sum, std::string& error) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pushnumber(L, kTriples);
        if (lua_pcall(L, 1, 2, 0) != 0) {
            // lua_tostring gives null when the error value is neither a string nor a number, hence
            // the fixed text.
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
            lua_pop(L, 1);
            return false;
        }
        size_t n = 0;
        // With two results on the stack, -2 is the byte string and -1 the checksum.
        const char* s = lua_tolstring(L, -2, &n);
        // The explicit length is needed because packed data holds zero bytes (1 packs as 1, 0, 0,
        // 0). The copy must come before the pop, after which Lua may free the string.
        bytes.assign(s ? s : "", s ? n : 0);
        sum = lua_tonumber(L, -1);
        lua_pop(L, 2);
        // A full collection keeps one run's garbage from slowing the next. It sits inside Run, so
        // both sides pay for their own garbage in the measured time.
        lua_gc(L, LUA_GCCOLLECT, 0);
        return true;
    }
    // Both chunks load, run and agree on bytes and checksum.
    bool Check(benchmark::State& state) {
        std::string a, b, error;
        double sa = 0, sb = 0;
        if (host == LUA_NOREF || pure == LUA_NOREF) {
            state.SkipWithError("a chunk does not compile");
            return false;
        }
        // Stops at the first failure, so error holds the message of the chunk that failed.
        if (!Run(host, a, sa, error) || !Run(pure, b, sb, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        // Exact comparison of the sums works because each i * 0.5 here fits a float without
        // rounding and the totals stay exact in a double. For two triples both sides give (1 + 0.5
        // + 6) + (2 + 1 + 6) = 16.5.
        if (a != b || sa != sb) {
            state.SkipWithError("host buffer and pure Lua disagree");
            return false;
        }
        return true;
    }
};

void RunChunk(benchmark::State& state, bool useHost) {
    Fixture f;
    // Check has already marked the state as skipped, so returning without entering the loop is
    // enough.
    if (!f.Check(state)) return;
    std::string bytes, error;
    double sum = 0;
    for (auto _ : state) {
        if (!f.Run(useHost ? f.host : f.pure, bytes, sum, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts the values really handled, kTriples * 3, rather than kValues.
    state.SetItemsProcessed(state.iterations() * kTriples * 3);
}

void BM_ScriptByteBufferMixed(benchmark::State& state) {
    RunChunk(state, true);
}
BENCHMARK(BM_ScriptByteBufferMixed)->Unit(benchmark::kMillisecond);

void BM_ScriptPureLuaMixed(benchmark::State& state) {
    RunChunk(state, false);
}
BENCHMARK(BM_ScriptPureLuaMixed)->Unit(benchmark::kMillisecond);

void BM_ScriptMixedHostVsPureLua(benchmark::State& state) {
    Fixture f;
    if (!f.Check(state)) return;
    using Clock = std::chrono::steady_clock;
    // The library times an iteration as a whole, so the two halves are summed here by hand.
    Clock::duration hostTime{}, pureTime{};
    std::string bytes, error;
    double sum = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = f.Run(f.host, bytes, sum, error);
        auto t1 = Clock::now();
        // The && skips the pure chunk after a host failure, which also keeps the host's error text
        // from being overwritten.
        ok = ok && f.Run(f.pure, bytes, sum, error);
        auto t2 = Clock::now();
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        hostTime += t1 - t0;
        pureTime += t2 - t1;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    // Falls back to 1 so the averages never divide by zero iterations.
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["host_ms"] = Ms(hostTime).count() / n;
    state.counters["pure_lua_ms"] = Ms(pureTime).count() / n;
    // Above 1 means the host buffer is faster: 50 ms against 400 ms gives 8. Without any host time
    // it reports 0.
    state.counters["speedup"] =
        hostTime.count() ? static_cast<double>(pureTime.count()) / static_cast<double>(hostTime.count()) : 0;
}
BENCHMARK(BM_ScriptMixedHostVsPureLua)->Unit(benchmark::kMillisecond);

}  // namespace
