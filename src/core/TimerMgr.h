#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/ComponentSingletion.h"
#include "engine/loop/Routine.h"

namespace gh {

// Named one-shot timers, named repeating intervals, countdowns built on intervals, and a clock that
// follows the game server's time. Every timer is a routine of this component waiting in scaled game
// time, so destroying (or deactivating) the manager's object stops them all. One-shots and intervals
// live in two separate tables: a one-shot and an interval may share a name.
//
// Names: every text is a name, the empty one included. An absent name (nullopt) is refused with
// std::invalid_argument by the operations that register a timer, before anything starts; the others
// treat it as a name that is not live. A callback that is absent when its timer is due is skipped (a
// one-shot is removed all the same).
class TimerMgr : public ComponentSingletion<TimerMgr> {
    GH_OBJECT(TimerMgr, ComponentSingletion<TimerMgr>)
public:
    using Name = std::optional<std::string_view>;
    using Action = std::function<void()>;
    using CountDownAction = std::function<void(int32_t)>;

    struct TimerUnit {
        TimerUnit(float seconds, std::string name, Action call);
        // Drops the callback and the routine handle.
        void Dispose();

        std::string mName;
        float mSeconds = 0;
        // Shared with the routine while it runs the callback, so a callback that clears or resets its
        // own timer never destroys the callable it is executing.
        std::shared_ptr<Action> mCall;
        RoutineHandle mRoutine;
    };

    // Not used by the manager itself.
    using OnChangeTime = std::function<void(int32_t)>;
    struct Timer {
        float time = 0;
        float updateTime = 1;
        OnChangeTime changeTime;
    };

    // ---- one-shot timers

    // Replaces a live one-shot of that name; `call` runs once, `seconds` of scaled time from now. The
    // timer is already gone from the table when its callback runs.
    void SetTimer(Name name, float seconds, Action call);
    // A one-shot under a generated name, reachable only through ClearTimers.
    void SetTimer(float seconds, Action call);
    // Restarts a live one-shot from now: `seconds` > 0 replaces its period, a given `call` its callback.
    void ResetTimer(Name name, float seconds = 0, Action call = nullptr);
    bool HasTimer(Name name) const;
    void ClearTimer(Name name);
    void ClearTimers();

    // ---- intervals

    // Calls `call` every `seconds` of scaled time, the first time one period from now. Refused (error
    // line) while an interval of that name is live.
    void SetInterval(Name name, float seconds, Action call);
    void SetInterval(float seconds, Action call);
    void ResetInterval(Name name, float seconds = 0, Action call = nullptr);
    bool HasInterval(Name name) const;
    void ClearInterval(Name name);
    void ClearIntervals();

    // Calls `call(times)` now, then an interval of `interval` seconds lowers `times` by `interval`
    // and calls back with the new value; the interval ends after the call with a value of 0 or less.
    void SetCountDown(Name name, int32_t times, int32_t interval, CountDownAction call);
    void SetCountDown(Name name, int32_t times, CountDownAction call) {
        SetCountDown(name, times, 1, std::move(call));
    }

    // ---- server clock

    // Remembers the server's time (seconds) and the real time at which it was given.
    void SetServerTimer(int32_t time);
    // The server time now: mServerTimer plus the whole seconds of real time since SetServerTimer.
    int32_t ServerTimer() const;

    size_t TimerCount() const { return mDictTimer.size(); }
    size_t IntervalCount() const { return mDictInterval.size(); }

    int32_t mServerTimer = 0;
    float validStartGameTime = 0;

    template <class B>
    static void Reflect(B& t) {
        t.Field("mServerTimer", &TimerMgr::mServerTimer)
            .Field("validStartGameTime", &TimerMgr::validStartGameTime);
    }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::shared_ptr<TimerUnit>, NameHash, std::equal_to<>>;
    // One-shots and intervals differ only in their table, their routine, and what a name already
    // taken does: a one-shot replaces it, an interval is refused.
    enum class Kind { OneShot, Interval };

    static std::string GetRandomName(std::string_view prefix);
    static std::string FreeName(const Table& table, std::string_view prefix);
    static std::string_view Require(const Name& name, const char* method);
    static std::shared_ptr<TimerUnit> Find(const Table& table, const Name& name);
    static void StopAll(Table& table);

    Table& TableOf(Kind kind) { return kind == Kind::OneShot ? mDictTimer : mDictInterval; }
    const Table& TableOf(Kind kind) const { return kind == Kind::OneShot ? mDictTimer : mDictInterval; }
    Routine OneShot(std::shared_ptr<TimerUnit> unit);
    Routine Repeat(std::shared_ptr<TimerUnit> unit);
    void Run(Kind kind, const std::shared_ptr<TimerUnit>& unit);
    void Add(Kind kind, std::string name, float seconds, Action call);
    // `missing` is the error line's text before the name.
    void Reset(Kind kind, const Name& name, float seconds, Action call, const char* missing);
    void Clear(Kind kind, const Name& name);

    static inline std::unique_ptr<std::mt19937_64> mRandom;
    Table mDictTimer;
    Table mDictInterval;
};

}  // namespace gh
