#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Shows its object only `delayTime` seconds of scaled time after the object first starts: the start
// hides the object and a delayed call (which runs while the object is hidden) shows it again. Later
// activations do not repeat the delay.
class Delay : public Behaviour {
    GH_OBJECT(Delay, Behaviour)
public:
    float delayTime = 1;

    void Start() override;
    void DelayFunc();

    template <class B>
    static void Reflect(B& t) {
        t.Field("delayTime", &Delay::delayTime).Method("DelayFunc", &Delay::DelayFunc);
    }
};

}  // namespace gh
