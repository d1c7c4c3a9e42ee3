#pragma once

namespace gh {

// A component that wants to hear when a camera is about to draw its object: derive from this beside
// the component base. Each camera's render tells every such component of every renderer it draws
// (enabled or not: the component decides), with Camera::current() set to that camera.
class WillRenderObjectReceiver {
public:
    virtual ~WillRenderObjectReceiver() = default;
    virtual void OnWillRenderObject() = 0;
};

}  // namespace gh
