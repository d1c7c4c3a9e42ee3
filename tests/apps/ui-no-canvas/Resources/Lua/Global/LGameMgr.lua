-- A scene without "Canvas": the window manager says so once, then refuses what needs the UI root.
local G = {}
function G.Start()
    local wm = ComponentSingletion_WindowMgr.Instance
    print("manager", wm ~= nil, wm.Canvas, wm.UICamera)
    local calls = {
        open = function() return wm:CreateUIByName("UIPlain") end,
        effect = function() return wm:ShowClickEffect() end,
        ratio = function() return wm:SetScreenRatio() end,
        canvas = function() return wm:WorldToCanvas(Vector3(0, 0, 0)) end,
    }
    for _, name in ipairs({"open", "effect", "ratio", "canvas"}) do
        local ok, err = pcall(calls[name])
        print(name, ok, err)
    end
    print("find", wm:GetUIByName("UIPlain"), wm:GetUIByGUID(1))
    wm:Close(1)
    wm:CloseAll(true)
    print("still running")
end
return G
