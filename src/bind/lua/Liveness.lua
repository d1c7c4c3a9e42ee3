-- Liveness of engine objects held across frames. Lua 5.1 never calls __eq against nil, so
-- `obj == nil` stays false for a userdata whose engine object has been destroyed: test with these.
--
--   IsAlive(o)  true unless o is nil, false, or a destroyed engine object
--   IsNull(o)   the opposite
local isalive = require("bind.natives").isalive

function IsAlive(o)
    return isalive(o)
end

function IsNull(o)
    return not isalive(o)
end
