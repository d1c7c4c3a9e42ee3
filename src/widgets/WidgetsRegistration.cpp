#include "widgets/WidgetsRegistration.h"

#include <functional>
#include <string>

#include "bind/LuaState.h"
#include "engine/scene/ComponentRegistry.h"
#include "widgets/EmptyRaycast.h"
#include "widgets/LinkImageText.h"
#include "widgets/MaxSizeFitter.h"
#include "widgets/PointerEventListener.h"
#include "widgets/RadarChart.h"
#include "widgets/SubRadarChart.h"
#include "widgets/TextSpacing.h"

namespace gh {

void RegisterWidgetsComponents() {
    ComponentRegistry::Register<RadarChart>();
    ComponentRegistry::Register<SubRadarChart>();
    ComponentRegistry::Register<TextSpacing>();
    ComponentRegistry::Register<LinkImageText>();
    ComponentRegistry::Register<PointerEventListener>();
    ComponentRegistry::Register<EmptyRaycast>();
    ComponentRegistry::Register<MaxSizeFitter>();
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
}

}  // namespace gh
