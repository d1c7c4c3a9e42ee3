/*
 * Delivers native messages to the game manager; the scene is searched before Instance() is called,
 * so relaying never creates one.
 */
#include "platform/detail/NativeRelay.h"

#include "core/GameMgr.h"
#include "engine/scene/World.h"

namespace gh::detail {

GameMgr* SceneGameMgr() {
    if (GameMgr* g = GameMgr::Existing()) return g;
    return World::FindObjectOfType<GameMgr>() ? GameMgr::Instance() : nullptr;
}

void RelayNativeMsg(const std::string& id, const std::string& text) {
    if (GameMgr* g = SceneGameMgr()) g->OnNativeMsgGet(id, text);
}

}  // namespace gh::detail
