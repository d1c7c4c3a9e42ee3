#pragma once

namespace gh {

// Lazy singleton of a plain manager: made with its parameterless constructor on first access and
// kept for the rest of the process. Main thread only; no lock.
template <class T>
class Singletion {
public:
    static T* Instance() {
        if (!m_instance) m_instance = new T();
        return m_instance;
    }
    // The instance without making one (null before the first access).
    static T* Existing() { return m_instance; }

protected:
    Singletion() = default;

private:
    static inline T* m_instance = nullptr;
};

}  // namespace gh
