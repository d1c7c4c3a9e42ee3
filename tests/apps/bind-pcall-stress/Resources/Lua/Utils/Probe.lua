-- Host members of every form raising inside pcall and xpcall, called directly and through closures,
-- in loops long enough for the compiler to take them. Each error must reach the script with its text.
local Probe = {}

local tm = ComponentSingletion_TimerMgr.Instance
local wm = ComponentSingletion_WindowMgr.Instance
local dead = SceneObject("Dead")
SceneObject.DestroyImmediate(dead)

local function handler(e) return e end

-- A button whose listener fails: invoking its event is a host call into Lua that then raises.
function Probe.Arm(go)
    local event = go.transform:Find("Fail").gameObject:GetComponent(Button).onClick
    event:AddListener(function() error("the listener fails") end)
    return event
end

local function Cases(view, btn)
    local go = view.gameObject
    local event = view.UITable.failing
    return {
        {"host call into Lua, then an error", function() return pcall(event.Invoke, event) end, "the listener fails"},
        {"the same in xpcall", function() return xpcall(function() event:Invoke() end, handler) end,
         "the listener fails"},
        {"method", function() return pcall(view.AddClickCall_L, view, btn, nil) end,
         "AddClickCall_L: the function is nil"},
        {"method in a closure", function() return pcall(function() view:AddClickCall_L(btn, nil) end) end,
         "AddClickCall_L: the function is nil"},
        {"method in xpcall", function() return xpcall(function() return view:AddClickCall_L(btn, nil) end, handler) end,
         "AddClickCall_L: the function is nil"},
        {"overload miss", function() return pcall(tm.SetTimer, tm, "x") end,
         "invalid arguments to method: TimerMgr.SetTimer (got TimerMgr, string;"},
        {"static", function() return pcall(SceneObject.Find) end,
         "invalid arguments to method: SceneObject.Find"},
        {"static in xpcall", function() return xpcall(function() return SceneObject.Find({}) end, handler) end,
         "invalid arguments to method: SceneObject.Find"},
        {"constructor", function() return pcall(SceneObject, {}) end, "invalid arguments to method: SceneObject"},
        {"host error of a static", function() return pcall(wm.CreateUIByName, wm, "NoSuchView") end, "NoSuchView"},
        {"property get", function() return pcall(function() return dead.name end) end,
         "attempt to use a destroyed SceneObject"},
        {"property set", function() return pcall(function() go.name = {} end) end, "invalid value for Object.name"},
        {"read-only property", function() return pcall(function() tm.ServerTimer = 5 end) end, "read-only"},
        {"destroyed method", function() return pcall(dead.SetActive, dead, true) end,
         "attempt to use a destroyed SceneObject"},
    }
end

Probe.raised = 0

-- Runs every case `rounds` times; prints "<where>: <case> gave ..." for an error that did not reach
-- the script as it should (a case without a text takes any error text).
local function Check(where, cases, rounds)
    for _ = 1, rounds do
        for i = 1, #cases do
            local c = cases[i]
            local ok, err = c[2]()
            if ok or type(err) ~= "string" or (c[3] and not err:find(c[3], 1, true)) then
                print(where .. ": " .. c[1] .. " gave " .. tostring(ok) .. " " .. tostring(err))
            else
                Probe.raised = Probe.raised + 1
            end
        end
    end
end

function Probe.Run(where, view, btn, rounds)
    Check(where, Cases(view, btn), rounds)
end

-- Opens and closes the view `n` times, probing the open view each time.
function Probe.Churn(where, n, rounds)
    for _ = 1, n do
        local view = wm:CreateUIByName("UIStress")
        Probe.Run(where, view, view.UITable.btn, rounds)
        wm:Close(view.GUID)
    end
end

-- The same on a view that has just been closed: every call raises, none is let through.
function Probe.Dead(where, view, btn, rounds)
    Check(where, {
        {"method on a closed view", function() return pcall(view.AddClickCall_L, view, btn, nil) end},
        {"method with a function on a closed view", function() return pcall(view.AddClickCall_L, view, btn, print) end},
        {"property on a closed view", function() return pcall(function() return view.gameObject.name end) end},
        {"closing a closed view", function() return xpcall(function() view:DoClose() end, handler) end},
    }, rounds)
end

return Probe
