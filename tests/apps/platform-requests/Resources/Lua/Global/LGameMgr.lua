-- Asks the activity and the device what the stand-ins report (activity.json gives the answers and the
-- replies), and logs in with TapTap twice: the second login finds the user signed in; then logs out.
local LGameMgr = {}
local logins = 0

function LGameMgr.Start()
    print("channel", GameUtils.GetChannelInfo())
    print("operators", GameUtils.GetOperators())
    print("permission", GameUtils.RequestPermission("android.permission.CAMERA", "需要相机权限", 7))
    print("clipboard", GameUtils.GetTextFromClipboard())
    print("device", GameUtils.GetNetType(), GameUtils.GetLogonType(), GameUtils.GetValidateFlags(),
        GameUtils.GetAppVersion(), "[" .. GameUtils.GetIDFA() .. "]")
    print("md5", GameUtils.GetMD5String("abc"))
    print("WXLogin at frame", Time.frameCount)
    GamePaySDK.WXLogin("snsapi_userinfo", "state-1")
    GamePaySDK.KuaiShou(5)
    GamePaySDK.WXStartPay("p", "w", "o", 4294967295, "s")
    GameUtils.GoToWebApp("https://shop.example.invalid")
    GameUtils.SetScreenAutoRotation()
    print("store", GamePaySDK.GetIStorePaymentCount())
    local ok, err = pcall(GamePaySDK.WXLogin, 1, 2)
    print("bad call", ok, err)
    ok, err = pcall(GamePaySDK.AliAuth, "apiname=auth")
    print("missing method", ok, err)
    ok, err = pcall(GamePaySDK.WXStartPay, "p", "w", "o", -1, "s")
    print("bad time stamp", ok, err)
    GamePaySDK.TapTapInit()
    GamePaySDK.TapTapLogin()
    print("login asked")
end

function LGameMgr.OnNativeMsgGet(id, text)
    print("OnNativeMsgGet", id, text, "frame", Time.frameCount)
    if id == "TapTapLoginSucc" then
        logins = logins + 1
        if logins == 1 then
            GamePaySDK.TapTapLogin()
        else
            GamePaySDK.TapTapLogout()
            print("logout asked")
        end
    end
end

return LGameMgr
