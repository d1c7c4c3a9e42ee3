#pragma once

namespace gh {

class SceneObject;

// Ready-made UI objects, as the authoring tool's "create" menu makes them. The objects start at the
// scene root; the caller parents and places them.
class DefaultControls {
public:
    // An active object "Image" with a rect transform of 100 x 100 (centred anchors and pivot) and an
    // Image without a sprite.
    static SceneObject* CreateImage();
};

}  // namespace gh
