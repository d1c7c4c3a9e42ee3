#pragma once

namespace gh {

class LuaState;

// Publishes the engine classes scripts use from the start: Object, SceneObject, Component, Behaviour,
// Transform, RectTransform, Time, Application, Screen, Log, Vector2, Vector3, Color, Quaternion,
// the wait descriptions and RoutineHandle. Every LuaState does this when it opens (unless its options
// say not to). Each class is published in one function of EngineBindings.cpp; docs/scripting.md
// follows their member comments.
void RegisterEngineClasses(LuaState& state);

}  // namespace gh
