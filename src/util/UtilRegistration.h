#pragma once

namespace gh {

class LuaState;

// Registers the utility library's components (the developers' Test component).
void RegisterUtilComponents();
// Publishes the static members of GameUtils as the script table "GameUtils". Each section of the class
// has its own publishing step in UtilRegistration.cpp; a new section adds one there.
void PublishGameUtils(LuaState& lua);
// Publishes the transform and activation helpers as the script table "LuaExtensions".
void PublishLuaExtensions(LuaState& lua);

}  // namespace gh
