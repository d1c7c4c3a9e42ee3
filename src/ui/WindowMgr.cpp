/*
 * Opens, finds and closes views, shows a click effect and converts points between world, screen
 * and canvas. Awake caches the canvas, the camera and the layer roots; opening a view then clones
 * its template, puts the copy on the layer it asks for and registers it in m_UIOpening under a new
 * identifier. Both ways of closing tell the game manager first, then destroy the view and drop its
 * entry, while m_closing stops scripts from closing the same view again in between. Registered
 * references can go empty when a view is destroyed elsewhere, so lookups test them.
 */
#include "ui/WindowMgr.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "assets/ResourceMgr.h"
#include "core/GameMgr.h"
#include "core/TimerMgr.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/ScreenRatioInfo.h"
#include "ui/UIViewBehaviour.h"

namespace gh {

namespace {

constexpr const char* kClickEffectPath = "Battle/Effect/FX_Click";
constexpr const char* kClickEffectName = "FX_Click";
constexpr const char* kClickTimer = "btnClick";

// The game manager that relays to the game-logic table: the scene's, never a new one (a new one
// would start the Lua host; without any there is no table to tell).
GameMgr* FindGameMgr() {
    if (GameMgr* g = GameMgr::Existing()) return g;
    return World::FindObjectOfType<GameMgr>() ? GameMgr::Instance() : nullptr;
}

}  // namespace

// Instance() is reached only once a manager was found in the scene; otherwise the caller gets
// null, as UIViewBehaviour::DoClose expects.
WindowMgr* WindowMgr::Find() {
    if (WindowMgr* m = Existing()) return m;
    return World::FindObjectOfType<WindowMgr>() ? Instance() : nullptr;
}

// Each early return leaves the later references unset: without "Canvas" the operations that call
// RequireRoot throw, while without "Main" the canvas and camera still work but the layer roots
// stay empty.
void WindowMgr::Awake() {
    SceneObject* root = SceneObject::Find("Canvas");
    if (!root) {
        Log::Error("UIRoot not found");
        return;
    }
    CanvasTrans = root->rectTransform();
    Canvas = root->GetComponent<gh::Canvas>();
    UICamera = Camera::main();
    Transform* main = root->transform()->Find("Main");
    if (!main) {
        Log::Error("UIRoot has no child \"Main\"");
        return;
    }
    UIMain = main->gameObject()->rectTransform();
    // The slot number is the UIType value, so slot 2 holds the child "WarningUI".
    for (size_t i = 0; i < m_UIParentCache.size(); ++i)
        m_UIParentCache[i] = main->Find(UITypeName(static_cast<gh::UIType>(i)));
}

void WindowMgr::RequireRoot(const char* operation) const {
    if (!CanvasTrans) throw std::runtime_error(std::string("WindowMgr.") + operation + ": UIRoot not found");
}

Camera* WindowMgr::RequireCamera(const char* operation) const {
    // The root is tested first, so a missing canvas is reported as such and not as a missing
    // camera.
    RequireRoot(operation);
    if (Camera* cam = UICamera.Get()) return cam;
    throw std::runtime_error(std::string("WindowMgr.") + operation + ": no UI camera");
}

// A view's UIType is a reflected field and may hold a number outside the layers; that gives null,
// as does a layer whose root is missing.
Transform* WindowMgr::GetUIParent(gh::UIType type) const {
    auto i = static_cast<int32_t>(type);
    if (i < 0 || static_cast<size_t>(i) >= m_UIParentCache.size()) return nullptr;
    return m_UIParentCache[static_cast<size_t>(i)].Get();
}

UIViewBehaviour* WindowMgr::CreateUIByName(const std::string& uiName, bool onlyOne) {
    // GetUIByName adds the same prefix, so a view opened by name is also found by name, and by the
    // path "UI/" plus that name.
    return CreateUI("UI/" + uiName, onlyOne, "CreateUIByName");
}

UIViewBehaviour* WindowMgr::CreateUIByPath(const std::string& uiPath, bool onlyOne) {
    return CreateUI(uiPath, onlyOne, "CreateUIByPath");
}

UIViewBehaviour* WindowMgr::CreateUI(const std::string& uiPath, bool onlyOne, const char* operation) {
    if (onlyOne) {
        // A reused view keeps its identifier and its place; it is only switched on again, and
        // OnUIOpen is not called a second time.
        if (UIViewBehaviour* open = GetUIByPath(uiPath)) {
            SceneObject* go = open->gameObject();
            if (!go->activeSelf()) go->SetActive(true);
            return open;
        }
    }
    RequireRoot(operation);
    size_t slash = uiPath.rfind('/');
    // "UI/UISimpleMsg" gives the asset name "UISimpleMsg"; a path without a slash is its own asset
    // name.
    std::string assetName = slash == std::string::npos ? uiPath : uiPath.substr(slash + 1);
    ResourceMgr* resources = ResourceMgr::Instance();
    auto* original = resources->LoadAsset<SceneObject>(uiPath, assetName);
    if (!original)
        throw std::runtime_error(
            std::string("WindowMgr.") + operation + ": no view template " + uiPath + " (" +
            resources->SearchedPlaces(uiPath, assetName, SceneObject::StaticType()) + ")");

    // The copy's creation and enable hooks (the script's "New", "Awake", "OnEnable") run in here, before
    // the view is parented, numbered or registered.
    Ref<SceneObject> copy = SceneObject::Instantiate(original);
    if (!copy) return nullptr;
    UIViewBehaviour* found = copy->GetComponent<UIViewBehaviour>();
    // A template without a view component gets a plain one, which sits on WindowUI and, with an
    // empty LuaName, runs no script.
    Ref<UIViewBehaviour> view = found ? found : copy->AddComponent<UIViewBehaviour>();
    // Script hooks have run by now and may have destroyed the copy, so both references are tested
    // again.
    if (!view || !copy) return nullptr;

    Transform* parent = GetUIParent(view->UIType);
    if (RectTransform* rect = copy->rectTransform()) {
        SetUIParent(rect, parent, true);
    } else {
        copy->transform()->SetParent(parent, true);
        copy->transform()->SetLocalScale({1, 1, 1});
    }
    int64_t id = GetNextGUID();
    view->UIPath = uiPath;
    view->GUID = id;
    // Registered before OnUIOpen, so a script told of the opening can already look the view up or
    // close it; the returned pointer is therefore read from the Ref again afterwards and can be
    // null.
    m_UIOpening[id] = view;
    if (GameMgr* gm = FindGameMgr()) gm->OnUIOpen(view.Get());
    return view.Get();
}

UIViewBehaviour* WindowMgr::GetUIByName(const std::string& uiName) const {
    return GetUIByPath("UI/" + uiName);
}

UIViewBehaviour* WindowMgr::GetUIByPath(const std::string& uiPath) const {
    // Several open views can share a path; the first live one in the registry's order is returned.
    // A view whose OnUIClose is still running is registered and can be returned too.
    for (const auto& [id, ref] : m_UIOpening)
        if (UIViewBehaviour* v = ref.Get(); v && v->UIPath == uiPath) return v;
    return nullptr;
}

UIViewBehaviour* WindowMgr::GetUIByGUID(int64_t uiGUID) const {
    auto it = m_UIOpening.find(uiGUID);
    return it == m_UIOpening.end() ? nullptr : it->second.Get();
}

int64_t WindowMgr::GetNextGUID() {
    // m_nextGUID stays below 2^63 - 1, so the sum cannot overflow.
    m_nextGUID = (m_nextGUID + 1) % std::numeric_limits<int64_t>::max();
    // The value after 2^63 - 2 is 0, because the sum then equals the divisor.
    return m_nextGUID;
}

bool WindowMgr::IsClosing(int64_t id) const {
    return std::find(m_closing.begin(), m_closing.end(), id) != m_closing.end();
}

void WindowMgr::Close(int64_t uiGUID) {
    // Re-entered from "OnUIClose" or from the view's own hooks: the outer close finishes the work.
    if (IsClosing(uiGUID)) return;
    auto it = m_UIOpening.find(uiGUID);
    if (it == m_UIOpening.end()) return;
    // The reference is copied because OnUIClose may change the registry; for the same reason the
    // iterator is not used after that call and the final erase goes by identifier.
    Ref<UIViewBehaviour> view = it->second;
    // If the view was already destroyed elsewhere, nobody is told and only the entry is removed.
    if (view) {
        m_closing.push_back(uiGUID);
        struct Unmark {
            std::vector<int64_t>& closing;
            int64_t id;
            // Runs on an exception as well, so a close that failed in a script can be tried again.
            ~Unmark() { closing.erase(std::find(closing.begin(), closing.end(), id)); }
        } unmark{m_closing, uiGUID};
        // A script error here leaves the view open and registered.
        if (GameMgr* gm = FindGameMgr()) gm->OnUIClose(view.Get());
        if (view) Object::DestroyImmediate(view->gameObject());
    }
    m_UIOpening.erase(uiGUID);
}

// The walk goes over a copy of the registry, because each "OnUIClose" may open or close views: a view
// opened meanwhile is not visited, one closed meanwhile is skipped. Every view handled here stays
// marked as closing until the walk ends, so neither a Close nor a nested CloseAll from a script sends
// it a second "OnUIClose". The handled views leave the registry when the call ends, also when a script
// error stops the walk (the error then reaches the caller).
void WindowMgr::CloseAll(bool includeWarning) {
    std::vector<std::pair<int64_t, Ref<UIViewBehaviour>>> views(m_UIOpening.begin(), m_UIOpening.end());
    // The marks are listed per call, but m_UIClosed is shared: a nested CloseAll that ends first
    // also erases the entries the outer walk has finished, while the outer marks stay until the
    // outer call ends.
    struct Finish {
        WindowMgr& mgr;
        std::vector<int64_t> marked;
        ~Finish() {
            for (int64_t id : mgr.m_UIClosed) mgr.m_UIOpening.erase(id);
            mgr.m_UIClosed.clear();
            for (int64_t id : marked)
                mgr.m_closing.erase(std::find(mgr.m_closing.begin(), mgr.m_closing.end(), id));
        }
    } finish{*this, {}};

    const auto warning = static_cast<int32_t>(gh::UIType::WarningUI);
    for (auto& [id, view] : views) {
        if (!view || IsClosing(id) || !m_UIOpening.count(id)) continue;
        auto type = static_cast<int32_t>(view->UIType);
        // This relies on the order of the enum values: 0 and 1 are closed, 2 only with
        // includeWarning, and 3 and above stay open.
        if (type > warning || (type == warning && !includeWarning)) continue;
        m_closing.push_back(id);
        finish.marked.push_back(id);
        if (GameMgr* gm = FindGameMgr()) gm->OnUIClose(view.Get());
        if (view) Object::Destroy(view->gameObject());
        // Reached only after OnUIClose returned, so a view whose script raised an error loses its
        // mark but stays registered.
        m_UIClosed.push_back(id);
    }
}

void WindowMgr::ShowClickEffect() {
    // One effect serves all clicks. The member is set last, so a failed call leaves it empty and a
    // later call tries again.
    if (effectClick) return;
    RequireRoot("ShowClickEffect");
    ResourceMgr* resources = ResourceMgr::Instance();
    auto* original = resources->LoadAsset<SceneObject>(kClickEffectPath, kClickEffectName);
    if (!original)
        throw std::runtime_error(
            std::string("WindowMgr.ShowClickEffect: no click effect template ") + kClickEffectPath + " (" +
            resources->SearchedPlaces(kClickEffectPath, kClickEffectName, SceneObject::StaticType()) + ")");
    Ref<SceneObject> fx = SceneObject::Instantiate(original);
    if (!fx) return;
    fx->transform()->SetParent(GetUIParent(gh::UIType::ClickUI), false);
    // Stays hidden until Update sees the first press.
    fx->SetActive(false);
    effectClick = fx;
}

void WindowMgr::Update() {
    if (!Input::GetMouseButtonDown()) return;
    SceneObject* fx = effectClick.Get();
    if (!fx) return;
    // Off and on again restarts the effect's animation and particles.
    fx->SetActive(false);
    if (Camera* cam = UICamera.Get()) {
        Vector2 p = Input::mousePosition();
        fx->transform()->SetPosition(cam->ScreenToWorldPoint({p.x, p.y, 0}));
    }
    TimerMgr* timers = TimerMgr::Instance();
    // Drops the timer of the previous press, which would hide the effect too early: with presses
    // at 0 s and 0.4 s it should go at 1.4 s, not at 1 s.
    timers->ClearTimer(kClickTimer);
    if (!effectClick) return;
    fx->SetActive(true);
    Ref<WindowMgr> self(this);
    timers->SetTimer(kClickTimer, 1.0f, [self] {
        if (self && self->effectClick) self->effectClick->SetActive(false);
    });
}

void WindowMgr::SetScreenRatio(bool reset) {
    if (m_setScreenRatio && !reset) return;
    RequireRoot("SetScreenRatio");
    CanvasScaler* scaler = Canvas ? Canvas->gameObject()->GetComponent<CanvasScaler>() : nullptr;
    if (!scaler) throw std::runtime_error("WindowMgr.SetScreenRatio: the UI root has no CanvasScaler");
    // Set only after the checks, so a call that threw can be repeated; after a success, later
    // calls do nothing unless reset is true.
    m_setScreenRatio = true;
    ScreenRatioInfo::Set();
    // CanvasMatchWidth is read after ScreenRatioInfo::Set; 0 matches the width, 1 the height.
    scaler->matchWidthOrHeight = ScreenRatioInfo::CanvasMatchWidth ? 0.0f : 1.0f;
}

void WindowMgr::SetUIParent(RectTransform* uiRect, Transform* parent, bool matchParent) {
    if (!Object::IsLive(uiRect)) throw std::invalid_argument("WindowMgr.SetUIParent: uiRect is nil");
    // A destroyed parent is treated like none. The scale, offsets and position follow the parent
    // change because they are relative to the new parent.
    uiRect->SetParent(Object::IsLive(parent) ? parent : nullptr, true);
    uiRect->SetLocalScale({1, 1, 1});
    if (matchParent) {
        // Zero offsets make the rect coincide with its anchors, so a template with stretched
        // anchors fills its parent.
        uiRect->SetOffsetMax({0, 0});
        uiRect->SetOffsetMin({0, 0});
    }
    uiRect->SetAnchoredPosition3D({0, 0, 0});
}

// The copy gets no identifier and no registry entry, so Close and CloseAll do not reach it by
// themselves.
SceneObject* WindowMgr::InstantiateUIObj(SceneObject* obj, Transform* parent, bool matchParent) {
    if (!Object::IsLive(obj)) throw std::invalid_argument("WindowMgr.InstantiateUIObj: obj is nil");
    Ref<SceneObject> copy = SceneObject::Instantiate(obj);
    if (!copy) return nullptr;
    RectTransform* rect = copy->rectTransform();
    if (!rect) {
        // The copy already exists at this point and would stay behind in the scene if the error
        // left without destroying it.
        Object::Destroy(copy.Get());
        throw std::runtime_error("WindowMgr.InstantiateUIObj: " + obj->GetName() + " has no RectTransform");
    }
    SetUIParent(rect, parent, matchParent);
    return copy.Get();
}

// Goes through screen space: the depth is dropped and the remaining x and y are converted to the
// canvas's local space.
Vector2 WindowMgr::WorldToCanvas(Vector3 pos) const {
    Camera* cam = RequireCamera("WorldToCanvas");
    Vector3 screen = cam->WorldToScreenPoint(pos);
    return ScreenToCanvas({screen.x, screen.y});
}

Vector2 WindowMgr::ScreenToCanvas(Vector2 screenPoint) const {
    RequireRoot("WorldToCanvas");
    Vector2 local;
    // A failed conversion gives (0, 0), which a caller cannot tell from a real hit on the canvas's
    // local origin.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(CanvasTrans.Get(), screenPoint,
                                                                  UICamera.Get(), local))
        return {0, 0};
    return local;
}

// Expects a position in world space, so the local point returned by WorldToCanvas cannot be passed
// back in directly.
Vector2 WindowMgr::CanvasToScreenPoint(Vector3 worldPoint) const {
    return RectTransformUtility::WorldToScreenPoint(RequireCamera("CanvasToScreenPoint"), worldPoint);
}

}  // namespace gh
