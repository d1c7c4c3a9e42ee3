#pragma once
#include <algorithm>
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

// The behaviours of one kind that are enabled, in the order they were enabled, for the engine steps
// that visit them (animation, physics). Entries are weak: a behaviour destroyed since is skipped.
// Behaviours add themselves in OnEnable and remove themselves in OnDisable.
template <class T>
class EnabledList {
public:
    void Add(T* b) { m_items.emplace_back(b); }
    void Remove(T* b) {
        std::erase_if(m_items, [b](const Ref<T>& r) { return !r || r.Get() == b; });
    }
    bool Empty() const { return m_items.empty(); }
    // Those alive and active and enabled now, in order.
    std::vector<T*> Active() const {
        std::vector<T*> out;
        out.reserve(m_items.size());
        for (const Ref<T>& r : m_items)
            if (r && r->isActiveAndEnabled()) out.push_back(r.Get());
        return out;
    }

private:
    std::vector<Ref<T>> m_items;
};

}  // namespace gh
