#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Writes a fixed sorting order into the renderer of its object when Set runs (a template's persistent
// event may call it; nothing runs it by itself).
class SortOrderSet : public Behaviour {
    GH_OBJECT(SortOrderSet, Behaviour)
public:
    int Order = 0;

    template <class B>
    static void Reflect(B& t) {
        t.Field("Order", &SortOrderSet::Order).Method("Set", &SortOrderSet::Set);
    }

    // The renderer's sortingOrder = Order; nothing without a renderer.
    void Set();
};

}  // namespace gh
