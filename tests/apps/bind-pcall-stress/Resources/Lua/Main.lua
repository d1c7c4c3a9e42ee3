-- The entry state: views opened and closed with host errors inside pcall, then the game starts.
local Probe = require("Utils/Probe")

-- Host calls into Lua made from a coroutine, each ending in a script error raised on the coroutine, then host errors on the
-- main thread in a loop the compiler takes.
local function FromCoroutine()
    local wm = ComponentSingletion_WindowMgr.Instance
    local view = wm:CreateUIByName("UIStress")
    -- The view's click handler runs first (host errors on the main thread, in compiled loops), then a
    -- listener that fails.
    local btn = view.UITable.btn:GetComponent(Button)
    btn.onClick:AddListener(function() error("listener fails") end)
    local co = coroutine.wrap(function()
        for i = 1, 300 do
            local ok, err = pcall(btn.onClick.Invoke, btn.onClick)
            if i == 1 then print("in a coroutine", ok, err) end
            local t = {}
            for j = 1, 10 do
                t[j] = j * i
                if j > 7 then t[j] = tostring(j) end
            end
        end
    end)
    co()
    for i = 1, 3000 do
        local ok, err = pcall(view.AddClickCall_L, view, btn, nil)
        if ok then print("AddClickCall_L took nil") end
    end
    print("the main thread raised on")
    wm:Close(view.GUID)
end

function Main()
    FromCoroutine()
    Probe.Churn("entry", 40, 20)
    print("entry state: " .. Probe.raised .. " errors reached the script")
    ComponentSingletion_GameMgr.Instance:StartGame(true)
end
