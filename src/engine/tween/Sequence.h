#pragma once
#include <vector>

#include "engine/tween/Tween.h"

namespace gh {

// Tweens, intervals and callbacks on one timeline. A tween put in a sequence is driven by it alone;
// a child whose target dies is skipped. The sequence completes when its timeline ends.
class Sequence : public Tween {
    GH_OBJECT(Sequence, Tween)
public:
    static Sequence* Create() { return new Sequence(); }

    // At the end of the timeline.
    Sequence* Append(Tween* t);
    // At the start of the last appended item.
    Sequence* Join(Tween* t);
    Sequence* Insert(float atPosition, Tween* t);
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(Callback fn);
    Sequence* InsertCallback(float atPosition, Callback fn);

protected:
    Sequence() : Tween(0) {}
    void Apply(float eased, bool atEnd) override;
    // Children go with their sequence.
    void OnDestroyObject() override;

private:
    struct Item {
        float start = 0;
        Ref<Tween> tween;
        Callback callback;
    };
    void Add(float start, Tween* t);
    std::vector<Item> m_items;
    float m_lastStart = 0;
    float m_lastApplied = -1;
};

}  // namespace gh
