#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Image.h"

namespace gh {

// A looping sprite-frame animation of the image on its object: once `interval` seconds of game time
// have passed since the last change, the next sprite of `sprites` is shown (after the last, the first
// again), at most one step per frame. The first step shows sprites[1]; until then the image keeps its
// own sprite. Only `sprites` and `interval` drive it; the other settings are kept for the templates.
class ImageAnim : public Behaviour {
    GH_OBJECT(ImageAnim, Behaviour)
public:
    float animationSpeed = 1;
    int delay = 0;
    bool setNativeSize = false;
    bool loop = true;
    bool hideOnFinsih = false;
    std::vector<Ref<Sprite>> sprites;
    float interval = 0.1f;

    template <class B>
    static void Reflect(B& t) {
        t.Field("animationSpeed", &ImageAnim::animationSpeed)
            .Field("delay", &ImageAnim::delay)
            .Field("setNativeSize", &ImageAnim::setNativeSize)
            .Field("loop", &ImageAnim::loop)
            .Field("hideOnFinsih", &ImageAnim::hideOnFinsih)
            .Field("sprites", &ImageAnim::sprites)
            .Field("interval", &ImageAnim::interval);
    }

    // The frame shown, from 0.
    int Index() const { return index; }

protected:
    void Start() override;
    void Update() override;

private:
    Ref<Image> _image;
    float mTiming = 0;
    int index = 0;
};

}  // namespace gh
