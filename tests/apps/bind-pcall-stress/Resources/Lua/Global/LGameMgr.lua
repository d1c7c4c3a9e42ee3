-- The game-logic state: the same from routines, timers, the game manager's relays and clicks.
local Probe = require("Utils/Probe")
local LGameMgr = {}
local tm = ComponentSingletion_TimerMgr.Instance
local wm = ComponentSingletion_WindowMgr.Instance

function LGameMgr.OnUIOpen(view) Probe.Run("OnUIOpen", view, view.UITable.btn, 2) end
function LGameMgr.OnUIClose(view) Probe.Run("OnUIClose", view, view.UITable.btn, 2) end

function LGameMgr.Start()
    Probe.Churn("start", 30, 10)
    StartRoutine(function()
        for frame = 1, 20 do
            Probe.Churn("routine", 3, 10)
            -- A routine inside the routine, resumed from here.
            local inner = coroutine.wrap(function() Probe.Churn("inner coroutine", 1, 10) end)
            inner()
            WaitForSeconds(0.1)
        end
        print("routine done")
    end)
    tm:SetInterval("churn", 0.1, function()
        Probe.Churn("timer", 2, 10)
        wm:CreateUIByName("UIStressSelf", false)
    end)
    tm:SetTimer("stop", 2.05, function()
        tm:ClearInterval("churn")
        print("timers done")
    end)
    -- The view the clicks of events.json press; its click handler probes.
    wm:CreateUIByName("UIStressClick")
    tm:SetTimer("report", 2.95, function()
        print("game state: " .. Probe.raised .. " errors reached the script")
    end)
end

return LGameMgr
