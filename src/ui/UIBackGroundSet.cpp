/*
 * Sizes a centred background once, in Awake, from the canvas values of ScreenRatioInfo, so
 * ScreenRatioInfo::Set must have run earlier. Without an Image the component removes itself and
 * leaves the object as it is.
 */
#include "ui/UIBackGroundSet.h"

#include <stdexcept>

#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "ui/ScreenRatioInfo.h"

namespace gh {

void UIBackGroundSet::Awake() {
    RectTransform* rt = gameObject()->rectTransform();
    Image* image = GetComponent<Image>();
    if (!image) {
        Object::Destroy(this);
        return;
    }
    if (!rt) throw std::runtime_error("UIBackGroundSet: '" + GetName() + "' has no RectTransform");
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    float w = ScreenRatioInfo::CanvasRealWidth, h = ScreenRatioInfo::CanvasRealHeight;
    Sprite* sprite = image->sprite();
    if (JustFullScreen || !sprite) {
        rt->SetSizeDelta({w, h});
        return;
    }
    if (UseImageRatio) {
        // A sprite without pixels gives no aspect; the configured one stays.
        Texture2D* tex = sprite->texture();
        if (tex && tex->width() > 0 && tex->height() > 0)
            UseRatio = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    }
    // Written as a negation so that NaN is caught along with zero and negative ratios.
    if (!(UseRatio > 0)) {
        rt->SetSizeDelta({w, h});
        return;
    }
    // On a 1500 x 750 canvas (ratio 2) an image of ratio 1.5 becomes 1500 x 1000, and one of ratio
    // 2.5 becomes 1875 x 750.
    if (UseRatio < ScreenRatioInfo::ScreenRatio)
        rt->SetSizeDelta({w, w / UseRatio});
    else
        rt->SetSizeDelta({h * UseRatio, h});
}

}  // namespace gh
