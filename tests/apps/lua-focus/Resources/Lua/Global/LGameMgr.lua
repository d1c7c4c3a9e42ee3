local LGameMgr = {}
function LGameMgr.OnApplicationFocus(...)
    print("focus", select("#", ...), type((...)), ...)
end
return LGameMgr
