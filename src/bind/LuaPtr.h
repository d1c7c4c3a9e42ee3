#pragma once
#include <cstddef>
#include <utility>

namespace gh {

// An owning pointer to a counted script reference (LuaFunction, LuaTable, LuaThread, LuaRef): a copy
// adds one count, destruction or Reset releases one. Constructed from a raw pointer it adopts the
// count the raw pointer carries (what the binding layer's lookups hand out).
template <class T>
class LuaPtr {
public:
    LuaPtr() = default;
    LuaPtr(std::nullptr_t) {}  // NOLINT
    // Adopts one count of `p`.
    explicit LuaPtr(T* p) : m_p(p) {}
    LuaPtr(const LuaPtr& o) : m_p(o.m_p) {
        if (m_p) m_p->AddRef();
    }
    LuaPtr(LuaPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    LuaPtr(const LuaPtr<U>& o) : m_p(o.get()) {  // NOLINT
        if (m_p) m_p->AddRef();
    }
    ~LuaPtr() { Reset(); }
    LuaPtr& operator=(LuaPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const LuaPtr& o) const { return m_p == o.m_p; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }

    void Reset() {
        T* p = m_p;
        m_p = nullptr;
        if (p) p->Release();
    }
    // Gives up ownership of the count without releasing it.
    T* Detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

}  // namespace gh
