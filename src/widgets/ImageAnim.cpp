/*
 * Steps through the sprites on a timer restarted at each change, so a long frame advances one
 * sprite, not several.
 */
#include "widgets/ImageAnim.h"

#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void ImageAnim::Start() {
    // The first interval counts from Start, not from time zero.
    mTiming = Time::time();
    _image = GetComponent<Image>();
    if (sprites.empty()) Log::Warning("ImageAnim: '" + gameObject()->GetName() + "' has no sprites to show");
}

void ImageAnim::Update() {
    if (sprites.empty() || Time::time() - mTiming < interval) return;
    ++index;
    mTiming = Time::time();
    if (index >= static_cast<int>(sprites.size())) index = 0;
    if (Image* image = _image.Get()) image->SetSprite(sprites[static_cast<size_t>(index)].Get());
}

}  // namespace gh
