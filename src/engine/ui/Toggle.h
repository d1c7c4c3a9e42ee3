#pragma once
#include "engine/object/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace gh {

class ToggleGroup;

// An on/off control: a click or submit flips `isOn`; onValueChanged tells every change. Its
// `graphic` (the check mark) shows while on. In a group, turning one on turns the others off.
class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
    GH_OBJECT(Toggle, Selectable)
public:
    using ToggleEvent = UIEvent<bool>;

    template <class B>
    static void Reflect(B& t) {
        // Loading sets the state without notifying; scripts' isOn notifies.
        t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify, FieldAccess::TemplatesOnly)
            .Field("graphic", &Toggle::graphic)
            .Property("group", &Toggle::GetGroupRef, &Toggle::SetGroupRef)
            .Field("onValueChanged", &Toggle::m_onValueChanged)
            .Method("SetIsOn", &Toggle::SetIsOn);
    }

    Ref<Graphic> graphic;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* g);
    Ref<ToggleGroup> GetGroupRef() const { return m_group; }
    void SetGroupRef(Ref<ToggleGroup> g) { SetGroup(g.Get()); }
    ToggleEvent& onValueChanged() { return m_onValueChanged; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect();
    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
    ToggleEvent m_onValueChanged;
};

}  // namespace gh
