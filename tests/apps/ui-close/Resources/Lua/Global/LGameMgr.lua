-- Views on all six layers; the BannerUI view drives the closing, one step per frame.
local G = {}
local layers = {"SceneUI", "WindowUI", "WarningUI", "BannerUI", "LoadingUI", "ClickUI"}
local wm, ids = nil, {}

local function report()
    for _, name in ipairs(layers) do
        print(name, wm:GetUIByGUID(ids[name]) ~= nil)
    end
end

function G.Start()
    wm = ComponentSingletion_WindowMgr.Instance
    for _, name in ipairs(layers) do ids[name] = wm:CreateUIByName(name).GUID end
end

function G.OnUIClose(view)
    print("OnUIClose", view.name, "registered", wm:GetUIByGUID(view.GUID) ~= nil)
end

steps = {
    function()
        wm:Close(ids.WindowUI)
        print("Close returned, registered", wm:GetUIByGUID(ids.WindowUI) ~= nil)
        ids.WindowUI = wm:CreateUIByName("WindowUI").GUID
        wm:CloseAll()
        print("CloseAll returned")
        report()
    end,
    function()
        wm:CloseAll(true)
        print("CloseAll(true) returned")
        report()
    end,
}
return G
