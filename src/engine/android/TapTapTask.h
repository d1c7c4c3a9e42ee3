#pragma once
#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/loop/YieldInstruction.h"

namespace gh {

// One asynchronous operation of the TapTap SDK. A routine awaits it (co_await task) and resumes on the
// main thread in the first frame step after it completes, or at once when it has completed already.
// It may be completed from any thread; its result is read on the main thread once it is done.
template <class T>
class TapTapTask : public AsyncOperation {
public:
    bool IsDone() const override { return m_done.load(std::memory_order_acquire); }

    // The first completion counts; later ones are ignored.
    void SetResult(T value) {
        if (m_completing.exchange(true)) return;
        m_value.emplace(std::move(value));
        m_done.store(true, std::memory_order_release);
    }
    void SetException(std::exception_ptr error) {
        if (m_completing.exchange(true)) return;
        m_error = std::move(error);
        m_done.store(true, std::memory_order_release);
    }

    // The result; throws the operation's failure (std::logic_error while it is still pending).
    const T& Result() const {
        if (!IsDone()) throw std::logic_error("TapTap operation read before it finished");
        if (m_error) std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::atomic<bool> m_completing{false};
    std::atomic<bool> m_done{false};
};

}  // namespace gh
