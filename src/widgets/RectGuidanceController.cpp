/*
 * Drives a mask hole that opens wide and closes in on a target element, and passes input on to
 * what lies beneath. SetTarget closes the hole and schedules RefreshMask, which measures the
 * target, sets the opening size and schedules AnimationComplete. Update meanwhile moves the
 * current half sizes towards the target ones and writes them to the material; before the first
 * refresh both are 0, so it writes nothing. Clicks count only inside the target's rectangle, while
 * presses and releases are forwarded from anywhere.
 */
#include "widgets/RectGuidanceController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"  // Toggle.h needs it complete
#include "ui/WindowMgr.h"

namespace gh {

namespace {
// The border frame stands this far out of the target in each direction, together.
constexpr float kBorderGrowth = 55;
// From SetTarget to the refresh, and from the refresh to the border (plus the shrink time).
constexpr float kRefreshDelay = 0.5f;
}  // namespace

// Gives null when the object has no Image: SetTarget then throws, while RefreshMask carries on
// with the material it already holds.
Material* RectGuidanceController::MaskMaterial() {
    Image* image = GetComponent<Image>();
    if (!image) return nullptr;
    if (!image->GetAssignedMaterial()) {
        Material* copy = Material::Copy(*Graphic::defaultGraphicMaterial());
        copy->SetName(Graphic::defaultGraphicMaterial()->GetName() + " (Instance)");
        // Remembers only a copy made here, so that OnDestroy leaves a material assigned by someone
        // else alone.
        m_ownMaterial = copy;
        image->SetMaterial(copy);
    }
    return image->material();
}

void RectGuidanceController::SetTarget(Transform* t) {
    Material* mat = MaskMaterial();
    if (!mat)
        throw std::runtime_error("RectGuidanceController.SetTarget: '" + gameObject()->GetName() +
                                 "' has no Image to carry the mask");
    // A transform of another kind clears the target; the refresh then logs an error and leaves the
    // hole closed.
    target = t ? t->As<RectTransform>() : nullptr;
    _material = mat;
    mat->SetFloat("_SliderX", 0);
    mat->SetFloat("_SliderY", 0);
    Invoke([this] { RefreshMask(); }, kRefreshDelay);
}

Vector2 RectGuidanceController::WorldToCanvasPos(Canvas* c, Vector3 world) {
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(c->rectTransform(), {world.x, world.y},
                                                             c->GetComponent<Camera>(), local);
    return local;
}

void RectGuidanceController::RefreshMask() {
    canvas = WindowMgr::Instance()->Canvas;
    Canvas* c = canvas.Get();
    RectTransform* t = target.Get();
    if (!c || !t) {
        Log::Error(std::string("RectGuidanceController: no ") + (c ? "target to highlight" : "UI canvas") +
                   " on '" + gameObject()->GetName() + "'; the mask stays closed");
        return;
    }
    // The corners run bottom-left, top-left, top-right, bottom-right. The three needed are copied
    // out because _corners is filled again with the canvas's corners below.
    t->GetWorldCorners(_corners);
    const Vector3 bl = _corners[0], tl = _corners[1], br = _corners[3];
    const Vector2 blLocal = WorldToCanvasPos(c, bl);
    // Half extents, measured in canvas units: a target 200 wide and 80 high there gives 100 and
    // 40.
    _targetOffsetX = 0.5f * Vector2::Distance(blLocal, WorldToCanvasPos(c, br));
    _targetOffsetY = 0.5f * Vector2::Distance(blLocal, WorldToCanvasPos(c, tl));
    // For corners bl (100, 50), br (300, 50) and tl (100, 130) this is (200, 90). The depth can be
    // 0 since the conversion reads only x and y.
    centerWorld = {bl.x + (br.x - bl.x) * 0.5f, bl.y + (tl.y - bl.y) * 0.5f, 0};
    const Vector2 center = WorldToCanvasPos(c, centerWorld);
    _center = {center.x, center.y, 0, 0};
    // Looks the material up again, so one assigned to the Image during the delay is the one that
    // gets the hole.
    if (Material* mat = MaskMaterial()) {
        _material = mat;
        mat->SetVector("_Center", _center);
    }
    // The hole opens to at least the canvas's corner distances, never below what it was.
    if (RectTransform* canvasRect = c->transform()->As<RectTransform>()) {
        canvasRect->GetWorldCorners(_corners);
        for (int k = 0; k < 4; ++k) {
            const float d = Vector2::Distance(WorldToCanvasPos(c, _corners[k]), center);
            // Corners 0 and 2 feed the half width, 1 and 3 the half height. Distances of 900, 700,
            // 500 and 800 from zero offsets give 900 and 800.
            float& offset = k % 2 == 0 ? _currentOffsetX : _currentOffsetY;
            offset = std::max(offset, d);
        }
    }
    if (Material* mat = _material.Get()) {
        mat->SetFloat("_SliderX", _currentOffsetX);
        mat->SetFloat("_SliderY", _currentOffsetY);
    }
    // The smoothing approaches its goal gradually, so the extra delay lets the hole settle before
    // the border appears.
    Invoke([this] { AnimationComplete(); }, _shrinkTime + kRefreshDelay);
}

void RectGuidanceController::Update() {
    const float dt = Time::deltaTime();
    // The velocity member carries the smoothing state from frame to frame; each axis needs its
    // own.
    const float x = Mathf::SmoothDamp(_currentOffsetX, _targetOffsetX, _shrinkVelocityX, _shrinkTime, dt);
    // Once the value has settled, the material is no longer written every frame.
    if (!Mathf::Approximately(x, _currentOffsetX)) {
        _currentOffsetX = x;
        if (Material* mat = _material.Get()) mat->SetFloat("_SliderX", x);
    }
    const float y = Mathf::SmoothDamp(_currentOffsetY, _targetOffsetY, _shrinkVelocityY, _shrinkTime, dt);
    if (!Mathf::Approximately(y, _currentOffsetY)) {
        _currentOffsetY = y;
        if (Material* mat = _material.Get()) mat->SetFloat("_SliderY", y);
    }
}

void RectGuidanceController::AnimationComplete() {
    if (RectTransform* b = boder.Get()) {
        // If the target is gone by now, the border still shows, at the size it had. The completion
        // callback runs with or without a border.
        if (RectTransform* t = target.Get())
            b->SetSizeDelta(t->sizeDelta() + Vector2(kBorderGrowth, kBorderGrowth));
        b->gameObject()->SetActive(true);
    } else {
        Log::Warning("RectGuidanceController: '" + gameObject()->GetName() +
                     "' has no border (boder) to show");
    }
    if (animationOnComplete) animationOnComplete();
}

bool RectGuidanceController::IsRect(Vector2 sp) const {
    RectTransform* t = target.Get();
    WindowMgr* windows = WindowMgr::Instance();
    // Without a target or a window manager no point counts as inside, so every click is swallowed.
    return t && windows && RectTransformUtility::RectangleContainsScreenPoint(t, sp, windows->UICamera.Get());
}

void RectGuidanceController::OnPointerClick(PointerEventData& eventData) {
    if (!IsRect(eventData.position)) return;
    if (clickOnComplete) clickOnComplete();
    if (isButton) {
        // Read after clickOnComplete has run, since that callback may have changed or cleared the
        // target.
        RectTransform* t = target.Get();
        SceneObject* go = t ? t->gameObject() : nullptr;
        if (!go) return;
        if (auto* button = go->GetComponent<Button>())
            button->OnPointerClick(eventData);
        else if (auto* toggle = go->GetComponent<Toggle>())
            toggle->OnPointerClick(eventData);
        return;
    }
    // Submit goes first, and each call does its own raycast, so the click reaches whatever is
    // under the pointer after the submit handlers ran.
    PassEvent(eventData, &SubmitHandler::OnSubmit);
    PassEvent(eventData, &PointerClickHandler::OnPointerClick);
}

void RectGuidanceController::OnPointerDown(PointerEventData& eventData) {
    PassEvent(eventData, &PointerDownHandler::OnPointerDown);
}

void RectGuidanceController::OnPointerUp(PointerEventData& eventData) {
    PassEvent(eventData, &PointerUpHandler::OnPointerUp);
}

void RectGuidanceController::OnDestroy() {
    if (m_ownMaterial) Object::Destroy(m_ownMaterial.Get());
}

}  // namespace gh
