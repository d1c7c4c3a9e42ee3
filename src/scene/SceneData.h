#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/Terrain.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace gh {

// What a scene template tells the scripts about its ground: the terrain's height and two indexed
// lists of objects, the walls and the feet, that the scripts show or hide.
class SceneData : public Behaviour {
    GH_OBJECT(SceneData, Behaviour)
public:
    std::vector<Ref<Transform>> wall;
    std::vector<Ref<Transform>> foot;
    Ref<gh::Terrain> Terrain;  // may be none

    template <class B>
    static void Reflect(B& t) {
        t.Field("wall", &SceneData::wall)
            .Field("foot", &SceneData::foot)
            .Field("Terrain", &SceneData::Terrain);
    }

    // The terrain's height at (x, 0, z) above its base; 0 without a terrain.
    float GetHeight(float x, float z) const;
    // Activates (bl true) or deactivates the object of wall[i] / foot[i] (0-based). An index outside
    // the list throws std::out_of_range, an entry that is none or destroyed std::runtime_error (script
    // errors for scripts).
    void Wall(int i, bool bl);
    void Foot(int i, bool bl);

private:
    static void Show(const std::vector<Ref<Transform>>& list, const char* member, int i, bool bl);
};

}  // namespace gh
