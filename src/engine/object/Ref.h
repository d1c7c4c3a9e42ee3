#pragma once
#include <type_traits>

#include "engine/object/Object.h"

namespace gh {

// A weak handle to an engine object. It reads as empty once the object is destroyed, so host code can
// keep it across frames without ever following a stale pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                                            // NOLINT
    Ref(T* obj) { Attach(obj ? static_cast<const Object*>(obj)->Cell() : nullptr); }  // NOLINT
    Ref(const Ref& o) { Attach(o.m_cell); }
    Ref(Ref&& o) noexcept : m_cell(o.m_cell) { o.m_cell = nullptr; }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) {
        Attach(o.RawCell());
    }  // NOLINT
    ~Ref() { Detach(); }

    Ref& operator=(const Ref& o) {
        if (m_cell != o.m_cell) {
            detail::ObjectCell* c = o.m_cell;
            if (c) ++c->refs;
            Detach();
            m_cell = c;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Detach();
            m_cell = o.m_cell;
            o.m_cell = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* obj) { return *this = Ref(obj); }

    // The object, or null when it was never set or has been destroyed.
    T* Get() const { return m_cell ? static_cast<T*>(m_cell->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return Get() != nullptr; }
    void Reset() { Detach(); }

    // Equal when both name the same object, or both are empty/destroyed.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    // A checked down-cast: empty when the object is not a U.
    template <class U>
    Ref<U> Cast() const {
        T* p = Get();
        return p && static_cast<Object*>(p)->template Is<U>()
                   ? Ref<U>(static_cast<U*>(static_cast<Object*>(p)))
                   : Ref<U>();
    }

    detail::ObjectCell* RawCell() const { return m_cell; }

private:
    void Attach(detail::ObjectCell* c) {
        m_cell = c;
        if (c) ++c->refs;
    }
    void Detach() {
        if (m_cell && --m_cell->refs == 0) delete m_cell;
        m_cell = nullptr;
    }
    detail::ObjectCell* m_cell = nullptr;
};

}  // namespace gh
