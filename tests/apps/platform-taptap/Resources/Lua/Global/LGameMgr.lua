-- Nobody is signed in and the player cancels the TapTap login (activity.json): one message follows.
local LGameMgr = {}

function LGameMgr.Start()
    GamePaySDK.TapTapInit()
    GamePaySDK.TapTapLogin()
    print("login asked at frame", Time.frameCount)
end

function LGameMgr.OnNativeMsgGet(id, text)
    print("OnNativeMsgGet", id, text, "frame", Time.frameCount)
end

return LGameMgr
