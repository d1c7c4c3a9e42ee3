#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ComponentSingletion.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "ui/UIType.h"

namespace gh {

class Camera;
class Canvas;
class RectTransform;
class SceneObject;
class Transform;
class UIViewBehaviour;

// The window manager: owns every open view. Created in a scene with the UI root "Canvas" (a canvas and
// canvas scaler) whose child "Main" holds one layer root per UIType, named after the layer. Opens views
// from templates ("UI/" + name through the asset manager), numbers them from 1, keeps them in a
// registry ordered by identifier, finds them by name, path or identifier, closes one or all of them,
// and tells the game-logic table "OnUIOpen" and "OnUIClose" through the game manager. Also shows the
// click effect, fits the canvas scaler to the screen and converts points through the UI camera.
//
// Operations that need the UI root fail with std::runtime_error (a script error for scripts) when the
// scene had none; finding and closing still work.
class WindowMgr : public ComponentSingletion<WindowMgr> {
    GH_OBJECT(WindowMgr, Behaviour)
public:
    // The scene's main camera at creation.
    Ref<Camera> UICamera;
    // "Canvas": its rect transform and canvas; "Canvas"/"Main".
    Ref<RectTransform> CanvasTrans;
    Ref<gh::Canvas> Canvas;
    Ref<RectTransform> UIMain;
    // The click-effect instance; none until ShowClickEffect.
    Ref<SceneObject> effectClick;

    template <class B>
    static void Reflect(B& t) {
        t.Field("UICamera", &WindowMgr::UICamera)
            .Field("CanvasTrans", &WindowMgr::CanvasTrans)
            .Field("Canvas", &WindowMgr::Canvas)
            .Field("UIMain", &WindowMgr::UIMain)
            .Field("effectClick", &WindowMgr::effectClick)
            .Method("ShowClickEffect", &WindowMgr::ShowClickEffect);
    }

    // The stored instance, or one in the loaded scene; never creates one.
    static WindowMgr* Find();

    // CreateUIByPath("UI/" + uiName, onlyOne).
    UIViewBehaviour* CreateUIByName(const std::string& uiName, bool onlyOne = true);
    // Opens a view. With `onlyOne`, an open view of that path is shown again (activated when its own
    // flag is off) and returned as it is. Otherwise the template is instantiated (the view's creation
    // and enable hooks run first), put on its layer, numbered, registered and announced. A template
    // that cannot be found is a std::runtime_error naming where it was looked for: nothing is numbered,
    // registered or announced.
    // Null when a script closed the view while it opened.
    UIViewBehaviour* CreateUIByPath(const std::string& uiPath, bool onlyOne = true);
    UIViewBehaviour* GetUIByName(const std::string& uiName) const;
    // The first open view, in registry order, whose UIPath equals `uiPath` (case-sensitive).
    UIViewBehaviour* GetUIByPath(const std::string& uiPath) const;
    UIViewBehaviour* GetUIByGUID(int64_t uiGUID) const;
    // The next identifier: (last + 1) modulo (2^63 - 1). One taken here is never given to a view.
    int64_t GetNextGUID();

    // Sends "OnUIClose" while the view is still registered, destroys it at once (its disable and destroy
    // hooks run), then unregisters it. An identifier that is not registered changes nothing; one whose
    // view is gone is only unregistered. A script error in "OnUIClose" leaves the view open.
    void Close(int64_t uiGUID);
    // Closes the open views of SceneUI and WindowUI (and WarningUI with `includeWarning`): "OnUIClose"
    // for each during the call, unregistered when it returns, destroyed at the end of the frame.
    void CloseAll(bool includeWarning = false);

    // Loads the click effect "Battle/Effect/FX_Click" once, hidden, onto the ClickUI layer.
    void ShowClickEffect();
    // Sets the canvas scaler's match to the width (0) or height (1) from ScreenRatioInfo; once unless
    // `reset`.
    void SetScreenRatio(bool reset = false);
    // Puts `uiRect` under `parent` keeping its world position, with scale 1; `matchParent` stretches it
    // over the parent (zero offsets); the anchored position becomes 0.
    void SetUIParent(RectTransform* uiRect, Transform* parent, bool matchParent = true);
    // A copy of `obj` put under `parent` with SetUIParent. An object without a rect transform is an
    // error (the copy is destroyed again).
    SceneObject* InstantiateUIObj(SceneObject* obj, Transform* parent, bool matchParent = true);
    // The canvas point of a world point seen by the UI camera; (0, 0) when its ray misses the canvas.
    Vector2 WorldToCanvas(Vector3 pos) const;
    // The screen point of a world point through the UI camera.
    Vector2 CanvasToScreenPoint(Vector3 worldPoint) const;
    // The canvas point of a screen point (the CameraMgr conversion's second half).
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    // The layer root of `type`; none for a missing child or a value outside the layers.
    Transform* GetUIParent(gh::UIType type) const;
    size_t OpenCount() const { return m_UIOpening.size(); }

    void Awake() override;
    // Shows the click effect where the primary pointer went down in this frame.
    void Update() override;

private:
    // CreateUIByName and CreateUIByPath; errors name `operation`, the member called.
    UIViewBehaviour* CreateUI(const std::string& uiPath, bool onlyOne, const char* operation);
    // Throws when the scene had no UI root.
    void RequireRoot(const char* operation) const;
    Camera* RequireCamera(const char* operation) const;
    bool IsClosing(int64_t id) const;

    std::array<Ref<Transform>, static_cast<size_t>(gh::UIType::TypeCount)> m_UIParentCache;
    // Ordered by identifier, so walks and lookups by path meet views in opening order.
    std::map<int64_t, Ref<UIViewBehaviour>> m_UIOpening;
    std::vector<int64_t> m_UIClosed;
    // Identifiers whose "OnUIClose" is running or whose CloseAll has not finished: a close re-entered
    // from a script for one of them does nothing.
    std::vector<int64_t> m_closing;
    int64_t m_nextGUID = 0;
    bool m_setScreenRatio = false;
};

}  // namespace gh
