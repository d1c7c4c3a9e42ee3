-- The binding layer's start: run by LuaState::Start with the host's natives, before any game script.
-- Defines the beat tables the per-frame driver raises, the liveness helpers and the value helpers.
local natives = ...
package.loaded["bind.natives"] = natives

require "bind.Liveness"
Event = require "bind.Event"
require "bind.Values"

-- Raised by the per-frame driver: UpdateBeat(deltaTime, unscaledDeltaTime) every frame,
-- LateUpdateBeat() after the frame's updates, FixedUpdateBeat(fixedDeltaTime) every fixed step.
UpdateBeat = Event.New("UpdateBeat")
LateUpdateBeat = Event.New("LateUpdateBeat")
FixedUpdateBeat = Event.New("FixedUpdateBeat")
