/*
 * Moves the content by changing its anchored position, with the limits worked out in the view's
 * local space. Drag, wheel and normalized position calls move it directly, while LateUpdate adds
 * spring and glide, measures the drag speed and reports changes. CalculateOffset is the shared
 * limit: it tells how far a planned move must be corrected so that no gap opens between content
 * and view edge. LateUpdate must compare with the previous frame's data before UpdatePrevData
 * overwrites it, since both the velocity and the change event depend on that difference.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace gh {

namespace {

// Axis 0 is x, any other value is y. This overload returns a reference so that callers can assign
// to one axis.
float& Ax(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float Ax(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Gives the visible part of an overstretch, which grows ever more slowly and stays below viewSize.
// An overstretch of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign follows
// the input.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.Get();
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

// Transforms the content's four world corners into view space and takes the box around them, so a
// scaled or rotated content is measured as it appears in the view.
Rect ScrollRect::contentBounds() const {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Matrix4x4 toView = v->worldToLocalMatrix();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // Starts inverted, so the first corner replaces both limits.
    Vector2 hi{-lo.x, -lo.y};
    for (Vector3 w : corners) {
        Vector3 p = toView.MultiplyPoint3x4(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect b = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    // Content smaller than the view counts as the view's size, grown around the content's pivot.
    Rect view = viewBounds();
    Vector2 pivot = c->pivot();
    // A content 60 wide in a view 100 wide has an excess of 40: with pivot x 0 it grows only to
    // the right, with 0.5 by 20 on each side. Callers can therefore rely on the content not being
    // smaller than the view.
    for (int a = 0; a < 2; ++a) {
        float excess = (a == 0 ? view.width - b.width : view.height - b.height);
        if (excess <= 0) continue;
        if (a == 0) {
            b.x -= excess * pivot.x;
            b.width = view.width;
        } else {
            b.y -= excess * pivot.y;
            b.height = view.height;
        }
    }
    return b;
}

float ScrollRect::NormalizedPosition(int a) const {
    Rect view = viewBounds(), cont = contentBounds();
    float vmin = Ax(view.min(), a), cmin = Ax(cont.min(), a);
    float hidden = Ax(cont.size(), a) - Ax(view.size(), a);
    // With nothing hidden there is no range to divide by, so the result is just one end or the
    // other.
    if (hidden <= 0 || Mathf::Approximately(hidden, 0)) return vmin > cmin ? 1.0f : 0.0f;
    // With the view starting at 0, the content at -50 and 200 hidden, the result is 50 / 200 =
    // 0.25.
    return (vmin - cmin) / hidden;
}

// Inverse of NormalizedPosition: finds where the content's lower edge must lie and shifts the
// anchored position by the difference. The value is not clamped, NaN is ignored, and listeners
// hear of the move from the next LateUpdate.
void ScrollRect::SetNormalizedPosition(float value, int a) {
    RectTransform* c = content.Get();
    if (!c || std::isnan(value)) return;
    Rect view = viewBounds(), cont = contentBounds();
    float hidden = Ax(cont.size(), a) - Ax(view.size(), a);
    float targetMin = Ax(view.min(), a) - value * hidden;
    Vector2 ap = c->anchoredPosition();
    float next = Ax(ap, a) + targetMin - Ax(cont.min(), a);
    // Moves of 0.01 or less are skipped and leave the velocity alone; a real jump stops the glide
    // on this axis.
    if (std::fabs(Ax(ap, a) - next) > 0.01f) {
        Ax(ap, a) = next;
        c->SetAnchoredPosition(ap);
        Ax(m_velocity, a) = 0;
    }
}

// Returns the correction to add after moving the content by delta, zero on locked axes and for
// unrestricted movement. For a view from 0 to 100 and content from 20 to 320, the gap of 20 at the
// lower edge gives -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = viewBounds(), cont = contentBounds();
    Vector2 mn = cont.min() + delta, mx = cont.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float minOff = Ax(mn, a) - Ax(view.min(), a), maxOff = Ax(mx, a) - Ax(view.max(), a);
        // Content at least as large as the view cannot leave a gap at both ends, so one correction
        // per axis is enough. The small tolerance keeps rounding errors from counting as gaps.
        if (minOff > 0.001f)
            Ax(offset, a) = -minOff;
        else if (maxOff < -0.001f)
            Ax(offset, a) = -maxOff;
    }
    return offset;
}

// Last step of drag, wheel and late update moves: a locked axis keeps its current coordinate
// whatever the caller computed.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (!(p == cur)) c->SetAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    // The drag is measured from these two start points. If the conversion fails, the pointer start
    // stays zero.
    m_pointerStartLocal = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             m_pointerStartLocal);
    m_contentStartPosition = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position,
                                                                  e.pressEventCamera(), local))
        return;
    // Computed from the drag's start and not from the last event, so corrections made on earlier
    // events do not add up.
    Vector2 pos = m_contentStartPosition + (local - m_pointerStartLocal);
    Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewBounds();
        // Adding the offset has put the content exactly on the edge; subtracting the rubber value,
        // which has the same sign, lets it go past by the damped amount.
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // The velocity is kept, and LateUpdate goes on gliding with it.
    if (e.button == PointerEventData::InputButton::Left) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = e.scrollDelta;
    // The wheel's y is flipped because a larger anchored y moves the content up.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With a single scroll axis, the stronger of the two wheel directions drives it, so a
        // sideways wheel also scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 pos = content->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here; elastic content may pass the edge and is pulled
    // back by LateUpdate.
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition());
    SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    // Spring and glide wait while a drag holds the content, and do nothing when it is at rest
    // inside its limits.
    if (!m_dragging && dt > 0 && (!(offset == Vector2()) || !(m_velocity == Vector2()))) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && Ax(offset, a) != 0) {
                float speed = Ax(m_velocity, a);
                float smooth = m_scrolling ? elasticity * 3 : elasticity;
                Ax(pos, a) =
                    Mathf::SmoothDamp(Ax(c->anchoredPosition(), a),
                                      Ax(c->anchoredPosition(), a) + Ax(offset, a), speed, smooth, dt);
                // Speeds below 1 unit per second count as standing still, which lets the motion
                // end.
                if (std::fabs(speed) < 1) speed = 0;
                Ax(m_velocity, a) = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // 1000 at rate 0.135 falls to 135.
                Ax(m_velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(Ax(m_velocity, a)) < 1) Ax(m_velocity, a) = 0;
                Ax(pos, a) += Ax(m_velocity, a) * dt;
            } else {
                Ax(m_velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
        SetContentAnchoredPosition(pos);
    }
    // Tracks the drag speed for the glide after release. The blend smooths out jerky frames: at dt
    // 0.02 the new speed weighs 20 percent. The dt check also guards the division.
    if (m_dragging && inertia && dt > 0) {
        Vector2 v = (c->anchoredPosition() - m_prevPosition) / dt;
        m_velocity = Vector2::Lerp(m_velocity, v, dt * 10);
    }
    Rect vb = viewBounds(), cb = contentBounds();
    if (!m_hasPrev || !(vb == m_prevViewBounds) || !(cb == m_prevContentBounds) ||
        !(c->anchoredPosition() == m_prevPosition)) {
        bool first = !m_hasPrev;
        // Stored before the event, so a move made by a listener is seen as a new change next
        // frame. The first pass after enabling only records and sends nothing.
        UpdatePrevData();
        if (!first) m_onValueChanged.Invoke(normalizedPosition());
    }
    m_scrolling = false;
}

void ScrollRect::UpdatePrevData() {
    m_prevPosition = content ? content->anchoredPosition() : Vector2();
    m_prevViewBounds = viewBounds();
    m_prevContentBounds = contentBounds();
    m_hasPrev = true;
}

void ScrollRect::OnEnable() {
    m_hasPrev = false;
}

void ScrollRect::OnDisable() {
    // A drag cut off by disabling must not resume, nor leave speed for the next enable.
    m_dragging = false;
    m_velocity = {};
}

}  // namespace gh
