-- Script mistakes a new user makes, each run under pcall: the message names the member or the file
-- that went wrong, and the script's file and line. (The calls are statements, not `return f()`: a
-- tail call leaves no line of its caller to name.)
local G = {}
local wm, tm, r

local cases = {
    {"misspelled static member", function() r = GameUtils.ToMoneyStrin(1234) end},
    {"unknown component name", function() r = SceneObject.Find("Canvas"):GetComponent("Txt") end},
    {"not a component class", function() r = SceneObject.Find("Canvas"):AddComponent(GameUtils) end},
    {"missing template", function() r = wm:CreateUIByName("UIMissing") end},
    {"missing template by path", function() r = wm:CreateUIByPath("UI/Sub/UIGone") end},
    {"module with a syntax error", function() r = require("Broken.Syntax") end},
    {"downloaded module with a syntax error", function() r = require("Broken.Downloaded") end},
    {"wrong argument kinds", function() tm:SetTimer("t", "soon", print) end},
    {"wrong argument count", function() r = wm:CreateUIByName() end},
}

function G.Start()
    wm, tm = ComponentSingletion_WindowMgr.Instance, ComponentSingletion_TimerMgr.Instance
    for _, case in ipairs(cases) do
        local ok, err = pcall(case[2])
        print(case[1], ok, err)
    end
    -- Present members are read as before; script tables still give nil for what they lack.
    print("present", GameUtils.ToMoneyString ~= nil, type(G.Missing))
    -- A template field of the wrong kind is warned about; the view still opens.
    print("warned view", wm:CreateUIByName("UIWarned") ~= nil)
end

return G
