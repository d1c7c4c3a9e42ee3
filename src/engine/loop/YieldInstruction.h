#pragma once
#include <memory>

namespace gh {

// A wait description: what a routine waits for. It holds no state of its own while awaited, so one
// instance can be awaited by any number of routines at once (the wait caches rely on this).
class YieldInstruction {
public:
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedUpdate };
    virtual ~YieldInstruction() = default;
    Kind GetKind() const { return m_kind; }
    float Seconds() const { return m_seconds; }

protected:
    YieldInstruction(Kind kind, float seconds) : m_kind(kind), m_seconds(seconds) {}

private:
    Kind m_kind;
    float m_seconds;
};

// Waits `seconds` of scaled game time (it stretches while the time scale is below 1).
class WaitForSeconds : public YieldInstruction {
public:
    explicit WaitForSeconds(float seconds) : YieldInstruction(Kind::ScaledSeconds, seconds) {}
};

// Waits `seconds` of real time.
class WaitForSecondsRealtime : public YieldInstruction {
public:
    explicit WaitForSecondsRealtime(float seconds) : YieldInstruction(Kind::RealSeconds, seconds) {}
};

// Waits until the end of the current frame, after deferred destroys.
class WaitForEndOfFrame : public YieldInstruction {
public:
    WaitForEndOfFrame() : YieldInstruction(Kind::EndOfFrame, 0) {}
};

// Waits until the next fixed step.
class WaitForFixedUpdate : public YieldInstruction {
public:
    WaitForFixedUpdate() : YieldInstruction(Kind::FixedUpdate, 0) {}
};

// Waits one frame (`co_await NextFrame{}`).
struct NextFrame {};

// Something that finishes later (a request, a load). Routines awaiting it resume in the first frame
// step where IsDone() is true.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace gh
