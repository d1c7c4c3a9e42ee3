local LGameMgr = {}
function LGameMgr.Start()
    print("Start intent=" .. ComponentSingletion_GameMgr.Instance.IntentParam)
end
function LGameMgr.OnNativeMsgGet(...)
    local id, text = ...
    print("OnNativeMsgGet", select("#", ...), id, text)
    if id == "SetIntentParam" then
        print("intent now " .. ComponentSingletion_GameMgr.Instance.IntentParam)
    end
end
return LGameMgr
