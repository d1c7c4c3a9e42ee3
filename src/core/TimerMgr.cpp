#include "core/TimerMgr.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"

namespace gh {

namespace {

int32_t SaturateToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Local date and time in 100-nanosecond ticks since 0001-01-01 00:00.
int64_t LocalTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since year 1
    int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    return kUnixEpochTicks + sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * 10000000;
}

}  // namespace

TimerMgr::TimerUnit::TimerUnit(float seconds, std::string name, Action call)
    : mName(std::move(name)), mSeconds(seconds) {
    if (call) mCall = std::make_shared<Action>(std::move(call));
}

void TimerMgr::TimerUnit::Dispose() {
    mCall.reset();
    mRoutine = RoutineHandle();
}

// ---- helpers

std::string TimerMgr::GetRandomName(std::string_view prefix) {
    if (!mRandom) mRandom = std::make_unique<std::mt19937_64>(0);
    double r = static_cast<double>((*mRandom)() >> 11) * 0x1.0p-53;  // [0, 1)
    char digits[32];
    auto res = std::to_chars(digits, digits + sizeof digits, r);
    std::string name(prefix);
    name += std::to_string(LocalTicks());
    name.append(digits, res.ptr);
    return name;
}

std::string TimerMgr::FreeName(const Table& table, std::string_view prefix) {
    // Two generated names in one clock tick differ by their random part; a clash would silently
    // replace (or refuse) another unnamed timer, so draw again.
    for (;;) {
        std::string name = GetRandomName(prefix);
        if (table.find(name) == table.end()) return name;
    }
}

std::string_view TimerMgr::Require(const Name& name, const char* method) {
    if (!name) throw std::invalid_argument(std::string("TimerMgr.") + method + ": the timer name is nil");
    return *name;
}

std::shared_ptr<TimerMgr::TimerUnit> TimerMgr::Find(const Table& table, const Name& name) {
    if (!name) return nullptr;
    auto it = table.find(*name);
    return it == table.end() ? nullptr : it->second;
}

void TimerMgr::StopAll(Table& table) {
    // Stopping a routine runs no script code, but take the table first so nothing can observe it
    // half cleared.
    Table old;
    old.swap(table);
    for (auto& [name, unit] : old) {
        unit->mRoutine.Stop();
        unit->Dispose();
    }
}

// ---- routines

Routine TimerMgr::OneShot(std::shared_ptr<TimerUnit> unit) {
    co_await WaitForSeconds(unit->mSeconds);
    std::shared_ptr<Action> call = unit->mCall;
    // Gone from the table before the callback runs, so the callback may set the name again.
    auto it = mDictTimer.find(unit->mName);
    if (it != mDictTimer.end() && it->second == unit) {
        mDictTimer.erase(it);
        unit->mRoutine.Stop();
        unit->Dispose();
    }
    if (call && *call) (*call)();
}

Routine TimerMgr::Repeat(std::shared_ptr<TimerUnit> unit) {
    for (;;) {
        // The period is read afresh for every wait: a reset period applies from the next one. A
        // routine stopped by its own callback ends at this wait.
        co_await WaitForSeconds(unit->mSeconds);
        std::shared_ptr<Action> call = unit->mCall;
        if (call && *call) (*call)();
    }
}

// ---- both kinds

void TimerMgr::Run(Kind kind, const std::shared_ptr<TimerUnit>& unit) {
    unit->mRoutine = StartRoutine(kind == Kind::OneShot ? OneShot(unit) : Repeat(unit));
}

void TimerMgr::Add(Kind kind, std::string name, float seconds, Action call) {
    Table& table = TableOf(kind);
    if (kind == Kind::OneShot) {
        Clear(kind, name);
    } else if (table.find(name) != table.end()) {
        Log::Error("错误: SetInterval 【重复name】=" + name);
        return;
    }
    auto unit = std::make_shared<TimerUnit>(seconds, name, std::move(call));
    table.emplace(std::move(name), unit);
    Run(kind, unit);
}

void TimerMgr::Reset(Kind kind, const Name& name, float seconds, Action call, const char* missing) {
    std::shared_ptr<TimerUnit> unit = Find(TableOf(kind), name);
    if (!unit) {
        Log::Error(missing + std::string(name.value_or("")));
        return;
    }
    unit->mRoutine.Stop();
    if (seconds > 0) unit->mSeconds = seconds;
    if (call) unit->mCall = std::make_shared<Action>(std::move(call));
    Run(kind, unit);
}

void TimerMgr::Clear(Kind kind, const Name& name) {
    if (!name) return;
    Table& table = TableOf(kind);
    auto it = table.find(*name);
    if (it == table.end()) return;
    std::shared_ptr<TimerUnit> unit = std::move(it->second);
    table.erase(it);
    unit->mRoutine.Stop();
    unit->Dispose();
}

// ---- the public members, one-shots and intervals side by side

void TimerMgr::SetTimer(Name name, float seconds, Action call) {
    Add(Kind::OneShot, std::string(Require(name, "SetTimer")), seconds, std::move(call));
}
void TimerMgr::SetInterval(Name name, float seconds, Action call) {
    Add(Kind::Interval, std::string(Require(name, "SetInterval")), seconds, std::move(call));
}

void TimerMgr::SetTimer(float seconds, Action call) {
    Add(Kind::OneShot, FreeName(mDictTimer, "SetTimer_"), seconds, std::move(call));
}
void TimerMgr::SetInterval(float seconds, Action call) {
    Add(Kind::Interval, FreeName(mDictInterval, "SetInterval_"), seconds, std::move(call));
}

void TimerMgr::ResetTimer(Name name, float seconds, Action call) {
    Reset(Kind::OneShot, name, seconds, std::move(call), "错误: ResetTimer 【不存在name】=");
}
void TimerMgr::ResetInterval(Name name, float seconds, Action call) {
    Reset(Kind::Interval, name, seconds, std::move(call), "错误: ResetInterval 【不存在 name】=");
}

bool TimerMgr::HasTimer(Name name) const {
    return Find(mDictTimer, name) != nullptr;
}
bool TimerMgr::HasInterval(Name name) const {
    return Find(mDictInterval, name) != nullptr;
}

void TimerMgr::ClearTimer(Name name) {
    Clear(Kind::OneShot, name);
}
void TimerMgr::ClearInterval(Name name) {
    Clear(Kind::Interval, name);
}

void TimerMgr::ClearTimers() {
    StopAll(mDictTimer);
}
void TimerMgr::ClearIntervals() {
    StopAll(mDictInterval);
}

void TimerMgr::SetCountDown(Name name, int32_t times, int32_t interval, CountDownAction call) {
    std::string key(Require(name, "SetCountDown"));
    ClearInterval(key);
    if (call) call(times);
    SetInterval(key, static_cast<float>(interval),
                [this, key, times, interval, call = std::move(call)]() mutable {
                    times = SaturateToInt32(static_cast<int64_t>(times) - interval);
                    if (times <= 0) ClearInterval(key);
                    if (call) call(times);
                });
}

// ---- server clock

void TimerMgr::SetServerTimer(int32_t time) {
    validStartGameTime = Time::realtimeSinceStartup();
    mServerTimer = time;
}

int32_t TimerMgr::ServerTimer() const {
    // The difference in single precision, as scripts have always seen it; the sum in 64 bits so a
    // clock near the end of the 32-bit range saturates instead of wrapping.
    float elapsed = Time::realtimeSinceStartup() - validStartGameTime;
    double whole =
        std::isnan(elapsed) ? 0.0 : std::clamp(std::trunc(static_cast<double>(elapsed)), -1e10, 1e10);
    return SaturateToInt32(static_cast<int64_t>(mServerTimer) + static_cast<int64_t>(whole));
}

}  // namespace gh
