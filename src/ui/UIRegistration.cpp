#include "ui/UIRegistration.h"

#include <string_view>
#include <type_traits>

#include "bind/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "ui/CameraMgr.h"
#include "ui/NetSoftKeyboard.h"
#include "ui/ScreenRatioInfo.h"
#include "ui/UButton.h"
#include "ui/UIBackGroundSet.h"
#include "ui/UIGroup.h"
#include "ui/UIGroupContentItem.h"
#include "ui/UIMessageBox.h"
#include "ui/UIMessageBoxSystem.h"
#include "ui/UINetLoading.h"
#include "ui/UISimpleMsg.h"
#include "ui/UIType.h"
#include "ui/UIViewBehaviour.h"
#include "ui/UIWorldBannerMsg.h"
#include "ui/VelSafeAreaView.h"
#include "ui/WindowMgr.h"
#include "ui/detail/MessageBoxPublish.h"

namespace gh {

void RegisterUIFrameworkComponents() {
    ComponentRegistry::Register<UIBackGroundSet>();
    ComponentRegistry::Register<VelSafeAreaView>();
    ComponentRegistry::Register<UIViewBehaviour>();
    ComponentRegistry::Register<WindowMgr>();
    ComponentRegistry::Register<CameraMgr>();
    // Dialogs, notices, the list and the input helpers.
    ComponentRegistry::Register<UIMessageBox>();
    ComponentRegistry::Register<UIMessageBoxSystem>();
    ComponentRegistry::Register<UISimpleMsg>();
    ComponentRegistry::Register<UIWorldBannerMsg>();
    ComponentRegistry::Register<UIGroup>();
    ComponentRegistry::Register<UIGroupContentItem>();
    ComponentRegistry::Register<UButton>();
    ComponentRegistry::Register<NetSoftKeyboard>();
    ComponentRegistry::Register<UINetLoading>();
}

namespace {

void PublishViews(LuaState& lua) {
    lua.Enum<UIType>();

    // A name that is nil finds no sprite (a text argument would read it as "").
    lua.Class<UIViewBehaviour>("UIViewBehaviour")
        // UIType, LuaName, CacheSprites, GUID, UIPath; the view table and the close slot are for
        // scripts only.
        .Fields()
        .Field("UITable", &UIViewBehaviour::UITable)
        .Field("CallOnClose", &UIViewBehaviour::CallOnClose)
        .Method("GetCacheSpriteByName",
                [](UIViewBehaviour& v, LuaValue name) -> Sprite* {
                    return name.IsString() ? v.GetCacheSpriteByName(name.AsString()) : nullptr;
                })
        .Method("GetCacheSpriteByIndex", &UIViewBehaviour::GetCacheSpriteByIndex)
        .Method("AddClickCall_L", WithDefaults(&UIViewBehaviour::AddClickCall_L, LuaPtr<LuaTable>()))
        .Method("RemoveClickCall_L", &UIViewBehaviour::RemoveClickCall_L)
        .Method("RemoveClickCallAll_L", &UIViewBehaviour::RemoveClickCallAll_L)
        .Method("ClearClickCall_L", &UIViewBehaviour::ClearClickCall_L)
        .Method("DoClose", &UIViewBehaviour::DoClose);
}

void PublishManagers(LuaState& lua) {
    lua.Class<WindowMgr>("WindowMgr")
        // UICamera, CanvasTrans, Canvas, UIMain, effectClick
        .Fields()
        .Method("CreateUIByName", WithDefaults(&WindowMgr::CreateUIByName, true))
        .Method("CreateUIByPath", WithDefaults(&WindowMgr::CreateUIByPath, true))
        .Method("GetUIByName", &WindowMgr::GetUIByName)
        .Method("GetUIByPath", &WindowMgr::GetUIByPath)
        .Method("GetUIByGUID", &WindowMgr::GetUIByGUID)
        .Method("GetNextGUID", &WindowMgr::GetNextGUID)
        .Method("Close", &WindowMgr::Close)
        .Method("CloseAll", WithDefaults(&WindowMgr::CloseAll, false))
        .Method("ShowClickEffect", &WindowMgr::ShowClickEffect)
        .Method("SetScreenRatio", WithDefaults(&WindowMgr::SetScreenRatio, false))
        .Method("SetUIParent", WithDefaults(&WindowMgr::SetUIParent, true))
        .Method("InstantiateUIObj", WithDefaults(&WindowMgr::InstantiateUIObj, true))
        .Method("WorldToCanvas", &WindowMgr::WorldToCanvas)
        .Method("CanvasToScreenPoint", &WindowMgr::CanvasToScreenPoint)
        // The creation and per-frame hooks: a script that calls them repeats the hook's work.
        .Method("Awake", &WindowMgr::Awake)
        .Method("Update", &WindowMgr::Update);

    lua.Class<CameraMgr>("CameraMgr")
        // Camera
        .Fields()
        .Method("WorldToCanvas", &CameraMgr::WorldToCanvas);
}

// One static field of ScreenRatioInfo as a read/write static property.
template <auto* Field>
void StaticField(LuaClass<ScreenRatioInfo>& c, std::string_view name) {
    using V = std::remove_pointer_t<decltype(Field)>;
    c.StaticProperty(
        name, [] { return *Field; }, [](V v) { *Field = v; });
}

void PublishScreenFitting(LuaState& lua) {
    auto c = lua.Class<ScreenRatioInfo>("ScreenRatioInfo");
    // ScreenRatioInfo.ScreenPxOffset, .ScreenWidth, .ScreenHeight, .ScreenRatio, .CanvasMatchWidth,
    // .CanvasRealWidth, .CanvasRealHeight, .CanvasScaleToScreen: the values of the last Set (read/write).
    StaticField<&ScreenRatioInfo::ScreenPxOffset>(c, "ScreenPxOffset");
    StaticField<&ScreenRatioInfo::ScreenWidth>(c, "ScreenWidth");
    StaticField<&ScreenRatioInfo::ScreenHeight>(c, "ScreenHeight");
    StaticField<&ScreenRatioInfo::ScreenRatio>(c, "ScreenRatio");
    StaticField<&ScreenRatioInfo::CanvasMatchWidth>(c, "CanvasMatchWidth");
    StaticField<&ScreenRatioInfo::CanvasRealWidth>(c, "CanvasRealWidth");
    StaticField<&ScreenRatioInfo::CanvasRealHeight>(c, "CanvasRealHeight");
    StaticField<&ScreenRatioInfo::CanvasScaleToScreen>(c, "CanvasScaleToScreen");
    // ScreenRatioInfo.New(): an instance (it carries nothing).
    c.Constructor([] { return ScreenRatioInfo(); })
        // ScreenRatioInfo.Set(): measures the screen now.
        .Static("Set", &ScreenRatioInfo::Set)
        // ScreenRatioInfo.GetRectOffset(px) -> offsetMin, offsetMax: insets of px screen pixels left, right.
        .Static("GetRectOffset", [](float px, LuaOut<Vector2>& offsetmin, LuaOut<Vector2>& offsetmax) {
            ScreenRatioInfo::GetRectOffset(px, offsetmin.value, offsetmax.value);
        });
}

void PublishNotices(LuaState& lua) {
    detail::PublishMessageBox<UIMessageBox>(lua);
    detail::PublishMessageBox<UIMessageBoxSystem>(lua);

    lua.Class<UISimpleMsg>("UISimpleMsg")
        // UISimpleMsg.Show(msg): a new toast that rises and closes by itself; toast:Init(msg) sets its text.
        .Static("Show", &UISimpleMsg::Show)
        .Method("Init", &UISimpleMsg::Init)
        // TextMsgShow, MainPanel
        .Fields();

    // An unstarted scrolling routine: r:Start(component) runs it there once and returns its handle.
    lua.Class<UIWorldBannerMsg::PendingRoutine>("UIWorldBannerMsg.PendingRoutine")
        .Method("Start",
                [](UIWorldBannerMsg::PendingRoutine& r, Behaviour* owner) -> std::shared_ptr<RoutineHandle> {
                    RoutineHandle h = r.Start(owner);
                    return h.IsValid() ? std::make_shared<RoutineHandle>(std::move(h)) : nullptr;
                });
    lua.Class<UIWorldBannerMsg>("UIWorldBannerMsg")
        // UIWorldBannerMsg.AddMsg(msg), .SetBannerMsgLoop(n), .SetBannerSpeed(speed, duration), .ClearMsg()
        .Static("AddMsg", &UIWorldBannerMsg::AddMsg)
        .Static("SetBannerMsgLoop", &UIWorldBannerMsg::SetBannerMsgLoop)
        .Static("SetBannerSpeed", &UIWorldBannerMsg::SetBannerSpeed)
        .Static("ClearMsg", &UIWorldBannerMsg::ClearMsg)
        // UIWorldBannerMsg.Scrolling(): a new scrolling routine, not started.
        .Static("Scrolling", [] {
            return std::make_shared<UIWorldBannerMsg::PendingRoutine>(
                UIWorldBannerMsg::PendingRoutine{UIWorldBannerMsg::Scrolling()});
        });
}

void PublishList(LuaState& lua) {
    using G = UIGroup;
    lua.Class<UIGroup>("UIGroup")
        // UIGroup.Arrangement.None/Horizontal/Vertical; .IntToEnum(n) (below) gives the value of n.
        .Enum<G::Arrangement>()
        // The template's layout settings are not for scripts: OnInit and the spacings below set them.
        .Fields()
        // UIGroup.OnInitializeItem(func [, self]): a fill callback, called with (cell object, index).
        .Callback<G::OnInitializeItem>("OnInitializeItem")
        // list:OnInit(count) or list:OnInit(count, heightSpace, widthSpace, arrangement, perLine)
        .Method(
            "OnInit", [](G& g, int32_t count) { g.OnInit(count); },
            [](G& g, int32_t count, float heightSpace, float widthSpace, G::Arrangement ment,
               int32_t perLine) { g.OnInit(count, heightSpace, widthSpace, ment, perLine); })
        // list:AddItem() appends and scrolls to the end; list:AddItem(i) inserts before i.
        .Method(
            "AddItem", [](G& g) { g.AddItem(); }, [](G& g, int32_t i) { g.AddItem(i); })
        .Method("AddEndItem", &G::AddEndItem)
        .Method("DelItem", &G::DelItem)
        .Method("UpdataInitializeItem", &G::UpdataInitializeItem)
        .Method("ResetPosition", &G::ResetPosition)
        .Method("SetNormalizedPosition", &G::SetNormalizedPosition)
        .Method("SetViewNormalizedPosition", &G::SetViewNormalizedPosition)
        .Method("GetLocalPositionByIndex", &G::GetLocalPositionByIndex)
        // list.onInitializeItem: a function, a callback object or nil; list.scrollRect (read/write)
        .Field("onInitializeItem", &G::onInitializeItem)
        .Field("scrollRect", &G::scrollRect)
        // list.LeftSpacing, .RightSpacing, .TopSpacing, .BottomSpacing: the margins (writing truncates)
        .Property(
            "LeftSpacing", [](const G& g) { return static_cast<float>(g.Padding.left); },
            [](G& g, float v) { g.Padding.left = G::ToMargin(v); })
        .Property(
            "RightSpacing", [](const G& g) { return static_cast<float>(g.Padding.right); },
            [](G& g, float v) { g.Padding.right = G::ToMargin(v); })
        .Property(
            "TopSpacing", [](const G& g) { return static_cast<float>(g.Padding.top); },
            [](G& g, float v) { g.Padding.top = G::ToMargin(v); })
        .Property(
            "BottomSpacing", [](const G& g) { return static_cast<float>(g.Padding.bottom); },
            [](G& g, float v) { g.Padding.bottom = G::ToMargin(v); });
    lua.DoString(
        "function UIGroup.Arrangement.IntToEnum(n)\n"
        "    if type(n) ~= 'number' then error('UIGroup.Arrangement.IntToEnum expects a number', 2) end\n"
        "    return n >= 0 and math.floor(n) or math.ceil(n)\n"
        "end",
        "=UIGroup.Arrangement");
}

// The network-wait overlay, a view: UINetLoading.StartLoading([timeout [, replyID...]]), EndLoading().
void PublishNetLoading(LuaState& lua) {
    lua.Class<UINetLoading>("UINetLoading")
        // No argument: awaits command id 0 with no time-out; a first number is the time-out (0 or less:
        // none), the numbers after it the awaited reply ids.
        .Static(
            "StartLoading", [] { UINetLoading::StartLoading(); },
            [](float timeout, LuaVarArgs<int32_t> protos) {
                if (protos.values.empty())
                    UINetLoading::StartLoading(timeout);
                else
                    UINetLoading::StartLoading(timeout,
                                               std::make_shared<const std::vector<int32_t>>(protos.values));
            })
        .Static("EndLoading", &UINetLoading::EndLoading);
}

void PublishInputHelpers(LuaState& lua) {
    lua.Class<NetSoftKeyboard>("NetSoftKeyboard")
        // The label and the size are the input's own.
        .Fields()
        // kb:OnKeyboard(label, content, length, function(text) ... end): asks for a text.
        .Method("OnKeyboard", &NetSoftKeyboard::OnKeyboard);
}

}  // namespace

void PublishUIFramework(LuaState& lua) {
    PublishScreenFitting(lua);
    PublishViews(lua);
    PublishNetLoading(lua);
    PublishManagers(lua);
    PublishNotices(lua);
    PublishList(lua);
    PublishInputHelpers(lua);
}

}  // namespace gh
