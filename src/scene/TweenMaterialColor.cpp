/*
 * Runs a two-step colour sequence for each live collected material and counts the running ones. A
 * count above zero turns a new request away, so each sequence has to lower it exactly once.
 */
#include "scene/TweenMaterialColor.h"

#include <memory>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

namespace gh {

void TweenMaterialColor::Collect(const std::string& colorProperty) {
    // Stored before the search, so a property that no material has is not searched for again when
    // the next call names it too.
    m_colorProperty = colorProperty;
    for (SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        Material* m = r->material();
        if (!m || !m->HasProperty(colorProperty)) continue;
        const uint64_t id = m->GetInstanceID();
        m_materials[id] = m;
        m_materialColor[id] = m->GetColor(colorProperty);
    }
}

void TweenMaterialColor::Init(const std::string& colorProperty, float r, float g, float b, float tweenTime) {
    if (m_sequenceCount > 0) return;
    if (m_colorProperty != colorProperty) Collect(colorProperty);
    if (m_materials.empty()) return;
    const Color flash{r, g, b, 1};
    // The tween callbacks can outlive this component, so they test this reference before touching
    // the count.
    Ref<TweenMaterialColor> self(this);
    for (const auto& [id, material] : m_materials) {
        // A material destroyed since its collection has nothing left to flash.
        if (!material) continue;
        // The flash ends once: at the second tween's completion, or when the sequence is killed before.
        auto ended = std::make_shared<bool>(false);
        // Completion and kill both call this, and the copies share one flag: with 3 sequences
        // counted, one that completes and is then killed leaves 2, not 1.
        auto end = [self, ended] {
            if (*ended) return;
            *ended = true;
            if (self) --self->m_sequenceCount;
        };
        Tween* back = Tweens::MaterialColor(material.Get(), colorProperty, m_materialColor[id], tweenTime);
        back->OnComplete(end);
        Sequence* seq = Tweens::NewSequence();
        seq->Append(Tweens::MaterialColor(material.Get(), colorProperty, flash, tweenTime))->Append(back);
        seq->OnKill(end);
        ++m_sequenceCount;
    }
}

}  // namespace gh
