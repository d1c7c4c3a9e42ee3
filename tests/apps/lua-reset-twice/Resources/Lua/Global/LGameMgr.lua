starts = (starts or 0) + 1
local LGameMgr = {}
function LGameMgr.Start()
    print("Start: fresh " .. tostring(oldState == nil) .. ", runs in this state " .. starts)
end
return LGameMgr
