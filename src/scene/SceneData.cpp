/*
 * Samples the terrain and switches listed objects; Wall and Foot both go through Show, passing
 * their own list and name so that an error tells which one was called.
 */
#include "scene/SceneData.h"

#include <stdexcept>
#include <string>

#include "engine/scene/SceneObject.h"

namespace gh {

float SceneData::GetHeight(float x, float z) const {
    const gh::Terrain* t = Terrain.Get();
    return t ? t->SampleHeight({x, 0, z}) : 0.0f;
}

void SceneData::Show(const std::vector<Ref<Transform>>& list, const char* member, int i, bool bl) {
    // The sign is tested before the cast, because a negative index converted to size_t would turn
    // into a huge number.
    if (i < 0 || static_cast<size_t>(i) >= list.size())
        throw std::out_of_range(std::string("SceneData.") + member + ": index " + std::to_string(i) +
                                " is outside the list of " + std::to_string(list.size()));
    Transform* t = list[static_cast<size_t>(i)].Get();
    if (!t)
        throw std::runtime_error(std::string("SceneData.") + member + ": entry " + std::to_string(i) +
                                 " is gone");
    t->gameObject()->SetActive(bl);
}

void SceneData::Wall(int i, bool bl) {
    Show(wall, "Wall", i, bl);
}

void SceneData::Foot(int i, bool bl) {
    Show(foot, "Foot", i, bl);
}

}  // namespace gh
