#include "widgets/WidgetsIIRegistration.h"

#include <stdexcept>
#include <string>

#include "bind/LuaState.h"
#include "bind/UIEventHandle.h"
#include "engine/scene/ComponentRegistry.h"
#include "widgets/ImageAnim.h"
#include "widgets/RectGuidanceController.h"
#include "widgets/SortOrderSet.h"
#include "widgets/StateImage.h"
#include "widgets/ToggleSetActive.h"
#include "widgets/UIButtonExtend.h"
#include "widgets/UIButtonSound.h"
#include "widgets/UIFollowWorldTransform.h"
#include "widgets/UIParticleMask.h"

namespace gh {

void RegisterWidgetsIIComponents() {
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
        .Field("isButton", &R::isButton)
        .Field("clickOnComplete", &R::clickOnComplete)
        .Field("animationOnComplete", &R::animationOnComplete)
        .Field("target", &R::target)
        .Field("boder", &R::boder);
}

void PublishButtons(LuaState& lua) {
    using B = UIButtonExtend;
    using E = Button::ButtonClickedEvent;
    lua.Class<UIButtonExtend>("UIButtonExtend")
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
                    throw std::invalid_argument("invalid arguments to method: StateImage.GetSprite");
                })
        // img.states (an array of StateImage.State), img.curState (read/write)
        .Field("states", &S::states)
        .Field("curState", &S::curState);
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

void PublishWidgetsII(LuaState& lua) {
    PublishGuidanceMask(lua);
    PublishButtons(lua);
    PublishStateImage(lua);
    PublishFollower(lua);
}

}  // namespace gh
