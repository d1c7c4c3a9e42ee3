/*
 * Plays child tweens and callbacks along one timeline. The building methods record items with a
 * start time and extend the duration; Apply then turns the sequence's own position into a timeline
 * position and places each child there with Goto. Children are marked as in a sequence, so the
 * manager doesn't step them too.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace gh {

// With a timeline of 1 s, appending a tween of 0.2 s delay and 0.5 s duration makes it 1.7 s.
// Insert also moves the start that a later Join uses.
void Sequence::Add(float start, Tween* t) {
    if (!t || !t->IsAlive() || t == this) return;
    t->m_inSequence = true;
    t->m_loops = std::max(t->m_loops, 1);  // an endless child plays once inside a timeline
    m_items.push_back({start, Ref<Tween>(t), nullptr});
    m_lastStart = start;
    m_duration = std::max(m_duration, start + t->TotalDuration());
}

Sequence* Sequence::Append(Tween* t) {
    Add(m_duration, t);
    return this;
}

Sequence* Sequence::Join(Tween* t) {
    Add(m_lastStart, t);
    return this;
}

Sequence* Sequence::Insert(float at, Tween* t) {
    Add(std::max(0.0f, at), t);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    // A Join after an interval starts with the gap, not after it.
    m_lastStart = m_duration;
    m_duration += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::AppendCallback(Callback fn) {
    return InsertCallback(m_duration, std::move(fn));
}

Sequence* Sequence::InsertCallback(float at, Callback fn) {
    m_items.push_back({std::max(0.0f, at), Ref<Tween>(), std::move(fn)});
    return this;
}

void Sequence::Apply(float eased, bool atEnd) {
    // Sequences play their timeline linearly; the ease of the sequence itself is not used.
    (void)eased;
    float pos = atEnd ? m_duration : std::min(Elapsed() - delay(), m_duration);
    if (m_duration > 0 && !atEnd)
        pos = pos - m_duration * static_cast<float>(static_cast<int>(pos / m_duration));
    Ref<Tween> self(this);
    for (size_t i = 0; i < m_items.size() && self; ++i) {
        Item& it = m_items[i];
        if (it.callback) {
            if (it.start <= pos && it.start > m_lastApplied) World::CallHook(it.callback);
            continue;
        }
        Tween* t = it.tween.Get();
        if (!t || t->IsComplete() || pos < it.start) continue;
        t->Goto(pos - it.start);
    }
    m_lastApplied = pos;
}

// The list is emptied first, so the kills work on a local copy.
void Sequence::OnDestroyObject() {
    std::vector<Item> items;
    items.swap(m_items);
    for (Item& it : items)
        if (it.tween) it.tween->Kill(false);
}

}  // namespace gh
