#pragma once
#include <string>

namespace gh {

class GameMgr;

namespace detail {

// The scene's game manager, never a new one: a new one would start the Lua host, and without one in
// the scene there is no game-logic table to tell.
GameMgr* SceneGameMgr();

// Hands (id, text) to the game-logic table's "OnNativeMsgGet" through the game manager; dropped when
// there is no game manager or no table yet. A script error inside comes back as LuaException.
void RelayNativeMsg(const std::string& id, const std::string& text);

}  // namespace detail
}  // namespace gh
