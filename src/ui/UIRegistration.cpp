#include "ui/UIRegistration.h"

#include <string_view>
#include <type_traits>

#include "bind/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "ui/CameraMgr.h"
#include "ui/ScreenRatioInfo.h"
#include "ui/UIBackGroundSet.h"
#include "ui/UIType.h"
#include "ui/UIViewBehaviour.h"
#include "ui/VelSafeAreaView.h"
#include "ui/WindowMgr.h"

namespace gh {

void RegisterUIFrameworkComponents() {
    ComponentRegistry::Register<UIBackGroundSet>();
    ComponentRegistry::Register<VelSafeAreaView>();
    ComponentRegistry::Register<UIViewBehaviour>();
    ComponentRegistry::Register<WindowMgr>();
    ComponentRegistry::Register<CameraMgr>();
}

namespace {

void PublishViews(LuaState& lua) {
    lua.Enum("UIType")
        .Value("SceneUI", 0)
        .Value("WindowUI", 1)
        .Value("WarningUI", 2)
        .Value("BannerUI", 3)
        .Value("LoadingUI", 4)
        .Value("ClickUI", 5)
        .Value("TypeCount", 6);

    // A name that is nil finds no sprite (a text argument would read it as "").
    lua.Class<UIViewBehaviour>("UIViewBehaviour")
        .Field("UIType", &UIViewBehaviour::UIType)
        .Field("LuaName", &UIViewBehaviour::LuaName)
        .Field("CacheSprites", &UIViewBehaviour::CacheSprites)
        .Field("UITable", &UIViewBehaviour::UITable)
        .Field("GUID", &UIViewBehaviour::GUID)
        .Field("UIPath", &UIViewBehaviour::UIPath)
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
        .Field("UICamera", &WindowMgr::UICamera)
        .Field("CanvasTrans", &WindowMgr::CanvasTrans)
        .Field("Canvas", &WindowMgr::Canvas)
        .Field("UIMain", &WindowMgr::UIMain)
        .Field("effectClick", &WindowMgr::effectClick)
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
        .Method("Awake", &WindowMgr::Awake)
        .Method("Update", &WindowMgr::Update);

    lua.Class<CameraMgr>("CameraMgr")
        .Field("Camera", &CameraMgr::Camera)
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

}  // namespace

void PublishUIFramework(LuaState& lua) {
    PublishScreenFitting(lua);
    PublishViews(lua);
    PublishManagers(lua);
}

}  // namespace gh
