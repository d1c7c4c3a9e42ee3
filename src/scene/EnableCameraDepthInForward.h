#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Makes the camera on its object render a depth texture: a camera rendering none gets depth, one
// rendering any other extra texture keeps its mode.
class EnableCameraDepthInForward : public Behaviour {
    GH_OBJECT(EnableCameraDepthInForward, Behaviour)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Method("Set", &EnableCameraDepthInForward::Set);
    }

    // Runs when the component starts (also the authoring tool's action). Throws std::runtime_error
    // without a camera on the object, which the engine logs as an error of the hook.
    void Set();

protected:
    void Start() override { Set(); }
};

}  // namespace gh
