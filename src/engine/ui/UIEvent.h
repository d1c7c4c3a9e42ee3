#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/PersistentCall.h"

namespace gh {

namespace detail {
// How deeply events are running inside one another (a listener that fires an event, whose listener
// fires one...), across every event: past the bound a listener that presses its own button stops.
struct UIEventDepth {
    static constexpr int kMax = 64;
    static inline int current = 0;
    static void Refuse();  // logs that an invocation was dropped
};
}  // namespace detail

// An event of the UI toolkit (a button's click, a toggle's change): persistent listeners from
// templates, then runtime listeners, called in the order they were added. Listeners added or removed
// while the event runs take effect from its next invocation. Only the persistent part is serialised
// and copied by Instantiate.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        int id = ++m_nextId;
        m_listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
            if (it->id == id) {
                m_listeners.erase(it);
                return;
            }
    }
    // Removes the runtime listeners `pred(listener)` picks (the script bridge finds its own wrappers
    // this way); returns how many.
    template <class P>
    int RemoveListenersWhere(P pred) {
        return static_cast<int>(std::erase_if(m_listeners, [&](const Entry& e) { return pred(e.fn); }));
    }
    // Removes the runtime listeners; persistent ones stay.
    void RemoveAllListeners() { m_listeners.clear(); }
    int GetListenerCount() const { return static_cast<int>(m_listeners.size()); }
    int GetPersistentEventCount() const { return static_cast<int>(m_persistent.size()); }

    std::vector<PersistentCall>& persistentCalls() { return m_persistent; }
    const std::vector<PersistentCall>& persistentCalls() const { return m_persistent; }
    void AddPersistentCall(PersistentCall c) { m_persistent.push_back(std::move(c)); }

    // An exception from a listener ends the invocation and reaches the caller. Invoked from inside
    // more than UIEventDepth::kMax other invocations, it calls nothing (and says so in the log).
    void Invoke(Args... args) {
        if (detail::UIEventDepth::current >= detail::UIEventDepth::kMax)
            return detail::UIEventDepth::Refuse();
        struct Depth {
            Depth() { ++detail::UIEventDepth::current; }
            ~Depth() { --detail::UIEventDepth::current; }
        } depth;
        if (!m_persistent.empty()) {
            std::vector<PersistentCall> calls = m_persistent;
            if constexpr (sizeof...(Args) == 1) {
                FieldValue arg = ToField(args...);
                for (const PersistentCall& c : calls) c.Invoke(&arg);
            } else {
                for (const PersistentCall& c : calls) c.Invoke(nullptr);
            }
        }
        if (m_listeners.empty()) return;
        std::vector<Entry> copy = m_listeners;
        for (Entry& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    template <class A>
    static FieldValue ToField(const A& a) {
        using D = std::decay_t<A>;
        if constexpr (requires { FieldTraits<D>::To(a); })
            return FieldTraits<D>::To(a);
        else
            return FieldValue();
    }
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<PersistentCall> m_persistent;
    std::vector<Entry> m_listeners;
    int m_nextId = 0;
};

template <class... Args>
struct FieldTraits<UIEvent<Args...>> {
    static constexpr FieldKind kind = FieldKind::Listeners;
    static FieldValue To(const UIEvent<Args...>& e) {
        return FieldTraits<std::vector<PersistentCall>>::To(e.persistentCalls());
    }
    static void From(const FieldValue& f, UIEvent<Args...>& e) {
        FieldTraits<std::vector<PersistentCall>>::From(f, e.persistentCalls());
    }
};

}  // namespace gh
