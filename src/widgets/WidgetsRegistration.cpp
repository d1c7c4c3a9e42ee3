#include "widgets/WidgetsRegistration.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "bind/LuaState.h"
#include "bind/engine/UIEventHandle.h"
#include "engine/scene/ComponentRegistry.h"
#include "widgets/EmptyRaycast.h"
#include "widgets/ImageAnim.h"
#include "widgets/LinkImageText.h"
#include "widgets/MaxSizeFitter.h"
#include "widgets/PointerEventListener.h"
#include "widgets/RadarChart.h"
#include "widgets/RectGuidanceController.h"
#include "widgets/SortOrderSet.h"
#include "widgets/StateImage.h"
#include "widgets/SubRadarChart.h"
#include "widgets/TextSpacing.h"
#include "widgets/ToggleSetActive.h"
#include "widgets/UIButtonExtend.h"
#include "widgets/UIButtonSound.h"
#include "widgets/UIFollowWorldTransform.h"
#include "widgets/UIParticleMask.h"

namespace gh {

void RegisterWidgetsComponents() {
    ComponentRegistry::Register<RadarChart>();
    ComponentRegistry::Register<SubRadarChart>();
    ComponentRegistry::Register<TextSpacing>();
    ComponentRegistry::Register<LinkImageText>();
    ComponentRegistry::Register<PointerEventListener>();
    ComponentRegistry::Register<EmptyRaycast>();
    ComponentRegistry::Register<MaxSizeFitter>();
    ComponentRegistry::Register<RectGuidanceController>();
    ComponentRegistry::Register<UIButtonExtend>();
    ComponentRegistry::Register<UIButtonSound>();
    ComponentRegistry::Register<StateImage>();
    ComponentRegistry::Register<ImageAnim>();
    ComponentRegistry::Register<ToggleSetActive>();
    ComponentRegistry::Register<SortOrderSet>();
    ComponentRegistry::Register<UIParticleMask>();
    ComponentRegistry::Register<UIFollowWorldTransform>();
}

namespace {

// d1 + d2 (either may be a plain function): a callback calling both, d1 first. Callbacks are values,
// so combining makes a new one and leaves both operands as they were.
template <class CB, class Data>
void PublishCombine(LuaState& lua, const std::string& name) {
    lua.Class<CB>(name).Meta("__add", [](const CB& a, const CB& b) -> CB {
        if (!a) return b;
        if (!b) return a;
        return CB(std::function<void(const Data&)>([a, b](const Data& e) {
            a(e);
            b(e);
        }));
    });
}

void PublishGuidanceMask(LuaState& lua) {
    using R = RectGuidanceController;
    lua.Class<RectGuidanceController>("RectGuidanceController")
        // mask:SetTarget(transform): highlights that rect transform (the hole closes, opens 0.5 s later
        // around it and shrinks onto it); an object without an Image raises
        .Method("SetTarget", &R::SetTarget)
        // mask:AnimationComplete(): sizes and shows the border, runs animationOnComplete
        .Method("AnimationComplete", &R::AnimationComplete)
        // mask:IsRect(screenPoint): the point lies inside the target as the UI camera sees it
        .Method("IsRect", &R::IsRect)
        // mask:OnPointerClick(e): the click handler; mask:OnPointerDown(e), mask:OnPointerUp(e): hand the
        // press or release to every object under the pointer but the mask
        .Method("OnPointerClick", [](R& r, PointerEventData e) { r.OnPointerClick(e); })
        .Method("OnPointerDown", [](R& r, PointerEventData e) { r.OnPointerDown(e); })
        .Method("OnPointerUp", [](R& r, PointerEventData e) { r.OnPointerUp(e); })
        // mask.isButton, mask.target, mask.boder (read/write); mask.clickOnComplete,
        // mask.animationOnComplete (read/write: a function or nil)
        .Fields()
        .Field("clickOnComplete", &R::clickOnComplete)
        .Field("animationOnComplete", &R::animationOnComplete);
}

void PublishButtons(LuaState& lua) {
    using B = UIButtonExtend;
    using E = Button::ButtonClickedEvent;
    lua.Class<UIButtonExtend>("UIButtonExtend")
        // Its declaration gives scripts nothing: the long-press event is onLongPress below, the time the
        // template's.
        .Fields()
        // btn:OnPointerDown(e), btn:OnPointerClick(e): the handlers the event system calls
        .Method("OnPointerDown", [](B& b, PointerEventData e) { b.OnPointerDown(e); })
        .Method("OnPointerClick", [](B& b, PointerEventData e) { b.OnPointerClick(e); })
        // btn.onLongPress: a ButtonClickedEvent raised once per long press; assigning another event copies
        // its listeners in
        .Property("onLongPress", &HandleOf<B, E, &B::onLongPress>, [](B& b, const EventHandle<E>& h) {
            b.SetOnLongPress(EventOf(h, "UIButtonExtend.onLongPress"));
        });
}

void PublishStateImage(LuaState& lua) {
    using S = StateImage;
    lua.Class<StateImage::State>("StateImage.State")
        // st.state (the name), st.sprite
        .Field("state", &S::State::state)
        .Field("sprite", &S::State::sprite);
    lua.Class<StateImage>("StateImage")
        // img:TriggerState(state [, setNativeSize=false]): switches the sprite; an unknown name changes
        // nothing
        .Method("TriggerState", WithDefaults(&S::TriggerState, false))
        // img:GetSprite(state): the sprite of that state (nil: the current one); an unknown name raises
        .Method("GetSprite",
                [](S& s, const LuaValue& state) {
                    // A text ends at its first NUL, as everywhere at the script boundary.
                    if (state.IsString()) return s.GetSprite(std::string(state.AsString().c_str()));
                    if (state.GetType() == LuaValue::Type::Nil) return s.GetSprite(std::nullopt);
                    ThrowInvalidArguments("StateImage.GetSprite");
                })
        // img.curState (read/write); img.states (read/write: an array of StateImage.State)
        .Fields()
        .Field("states", &S::states);
}

void PublishFollower(LuaState& lua) {
    using F = UIFollowWorldTransform;
    lua.Class<UIFollowWorldTransform>("UIFollowWorldTransform")
        // UIFollowWorldTransform.Get(go): the follower of go, added when it has none
        .Static("Get", &F::Get)
        // f:Init(camera, transform, worldOffset, uiOffset): follows transform, seen through camera; on an
        // element whose parent is no RectTransform the component removes itself instead
        .Method("Init", &F::Init);
}

}  // namespace

void PublishWidgets(LuaState& lua) {
    using L = PointerEventListener;
    lua.Class<PointerEventListener>("PointerEventListener")
        // PointerEventListener.PointerEventDelegate(func [, self]), .BaseEventDelegate(func [, self]):
        // callbacks that call func(self, eventData); d1 + d2 calls both.
        .Callback<L::PointerEventDelegate>("PointerEventDelegate")
        .Callback<L::BaseEventDelegate>("BaseEventDelegate")
        // PointerEventListener.Get(go): the listener of go, added when it has none.
        .Static("Get", &L::Get)
        // The ten callbacks (read/write; a function, a delegate or nil): each raised with a copy of the
        // event data.
        .Field("onClick", &L::onClick)
        .Field("onDown", &L::onDown)
        .Field("onEnter", &L::onEnter)
        .Field("onExit", &L::onExit)
        .Field("onUp", &L::onUp)
        .Field("onDrag", &L::onDrag)
        .Field("onBeginDrag", &L::onBeginDrag)
        .Field("onEndDrag", &L::onEndDrag)
        .Field("onSelect", &L::onSelect)
        .Field("onUpdateSelect", &L::onUpdateSelect)
        // The handlers, callable from scripts too: l:OnPointerClick(eventData) raises onClick, ...
        .Method("OnPointerClick", [](L& l, PointerEventData e) { l.OnPointerClick(e); })
        .Method("OnPointerDown", [](L& l, PointerEventData e) { l.OnPointerDown(e); })
        .Method("OnPointerEnter", [](L& l, PointerEventData e) { l.OnPointerEnter(e); })
        .Method("OnPointerExit", [](L& l, PointerEventData e) { l.OnPointerExit(e); })
        .Method("OnPointerUp", [](L& l, PointerEventData e) { l.OnPointerUp(e); })
        .Method("OnDrag", [](L& l, PointerEventData e) { l.OnDrag(e); })
        .Method("OnBeginDrag", [](L& l, PointerEventData e) { l.OnBeginDrag(e); })
        .Method("OnEndDrag", [](L& l, PointerEventData e) { l.OnEndDrag(e); })
        .Method("OnSelect", [](L& l, BaseEventData e) { l.OnSelect(e); })
        .Method("OnUpdateSelected", [](L& l, BaseEventData e) { l.OnUpdateSelected(e); });
    PublishCombine<L::PointerEventDelegate, PointerEventData>(lua,
                                                              "PointerEventListener.PointerEventDelegate");
    PublishCombine<L::BaseEventDelegate, BaseEventData>(lua, "PointerEventListener.BaseEventDelegate");

    // Scripts name the type (to add or find the component); it has the members of a graphic.
    lua.Class<EmptyRaycast>("EmptyRaycast");
    PublishGuidanceMask(lua);
    PublishButtons(lua);
    PublishStateImage(lua);
    PublishFollower(lua);
}

}  // namespace gh
