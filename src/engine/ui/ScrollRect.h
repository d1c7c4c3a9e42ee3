#pragma once
#include "engine/math/Rect.h"
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace gh {

// Scrolls `content` inside `viewport` (its own rectangle when none) by dragging, the scroll wheel or
// the normalized position (0..1 per axis: 0 = left / bottom, 1 = right / top). With elastic movement
// the content springs back into the view after a drag, with clamped movement it never leaves it.
// After a drag the content glides on (inertia) and slows down. onValueChanged tells the normalized
// position after the content has moved, once per frame at most, in the frame's late update.
class ScrollRect : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
    GH_OBJECT(ScrollRect, Behaviour)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    friend constexpr auto DescribeEnum(MovementType) {
        return MakeEnumInfo<MovementType>("MovementType", {{"Unrestricted", MovementType::Unrestricted},
                                                           {"Elastic", MovementType::Elastic},
                                                           {"Clamped", MovementType::Clamped}});
    }
    using ScrollRectEvent = UIEvent<Vector2>;

    template <class B>
    static void Reflect(B& t) {
        t.Field("content", &ScrollRect::content)
            .Field("horizontal", &ScrollRect::horizontal)
            .Field("vertical", &ScrollRect::vertical)
            .Field("movementType", &ScrollRect::movementType)
            .Field("elasticity", &ScrollRect::elasticity)
            .Field("inertia", &ScrollRect::inertia)
            .Field("decelerationRate", &ScrollRect::decelerationRate)
            .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
            .Field("viewport", &ScrollRect::viewport)
            .Field("onValueChanged", &ScrollRect::m_onValueChanged);
    }

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Ref<RectTransform> viewport;

    ScrollRectEvent& onValueChanged() { return m_onValueChanged; }
    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {}; }
    bool dragging() const { return m_dragging; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    // The view's and the content's bounds in the view's local space (the content at least as large as
    // the view, grown around its pivot).
    Rect viewBounds() const;
    Rect contentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RectTransform* viewRect() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void UpdatePrevData();

    ScrollRectEvent m_onValueChanged;
    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_scrolling = false;
    Vector2 m_pointerStartLocal, m_contentStartPosition;
    Vector2 m_prevPosition;
    Rect m_prevViewBounds, m_prevContentBounds;
    bool m_hasPrev = false;
};

}  // namespace gh
