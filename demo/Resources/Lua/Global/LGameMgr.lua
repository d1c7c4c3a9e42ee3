-- The game-logic table. The host runs this file in a fresh Lua state when the game starts and calls
-- the functions below when something happens; each is optional.
local LGameMgr = {}

function LGameMgr.Start()
    print("LGameMgr.Start: the game runs in a fresh Lua state")
end

function LGameMgr.OnUIOpen(view)
    print("LGameMgr.OnUIOpen: " .. tostring(view))
end

function LGameMgr.OnUIClose(view)
    print("LGameMgr.OnUIClose: " .. tostring(view))
end

function LGameMgr.OnNativeMsgGet(msgID, msg)
    print("LGameMgr.OnNativeMsgGet: " .. msgID .. " " .. msg)
end

function LGameMgr.OnApplicationFocus(hasFocus)
    print("LGameMgr.OnApplicationFocus: " .. tostring(hasFocus))
end

return LGameMgr
