#pragma once

namespace gh {

// The one ordered list of what the system registers with the engine: component types (templates,
// Instantiate, messages). Called once at start-up, after the engine's own types, by whoever boots the
// system (the player, the tools, test fixtures); it also hands the Lua host PublishSystemClasses as
// the publishing of every state it builds.
void RegisterSystemComponents();

class LuaState;
// The one ordered list of what the system publishes to a new Lua state.
void PublishSystemClasses(LuaState& lua);

// Where the start of the scripts stands, for whoever boots the system: the scene has no game manager
// (no active GameMgr) to start them, its game manager has not run Main.lua yet, it ran it, or Main.lua
// could not be read, compiled or run.
enum class ScriptStart { NoGameManager, Pending, Ran, Failed };
ScriptStart ScriptStartState();

}  // namespace gh
