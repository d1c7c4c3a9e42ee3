/*
 * Replaces the current scene. LoadScene checks that the resource exists, then loads at once or,
 * during a frame, leaves the name for ProcessPending; both ways end in LoadNow.
 */
#include "engine/scene/SceneManager.h"

#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/TemplateIO.h"
#include "engine/scene/World.h"

namespace gh {

bool SceneManager::LoadScene(const std::string& name) {
    if (!Resources::Resolve("scenes/" + name + ".json")) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not among the built-in resources");
        return false;
    }
    if (Player::InFrame()) {
        // There is one slot, so a later request in the same frame replaces this one.
        s_pending = name;
        return true;
    }
    return LoadNow(name);
}

void SceneManager::ProcessPending() {
    if (s_pending.empty()) return;
    std::string name;
    name.swap(s_pending);
    LoadNow(name);
}

bool SceneManager::LoadNow(const std::string& name) {
    auto text = Resources::ReadBytes("scenes/" + name + ".json");
    if (!text) {
        Log::Error("Scene '" + name + "' couldn't be read");
        return false;
    }
    // The text is read before this, so an unreadable scene leaves the old objects standing; a
    // failed build does not bring them back.
    World::DestroySceneObjects(false);
    std::string error;
    if (!TemplateIO::LoadScene(*text, nullptr, &error, "scenes/" + name + ".json")) {
        Log::Error("Scene '" + name + "' couldn't be loaded: " + error);
        return false;
    }
    s_active = name;
    return true;
}

}  // namespace gh
