-- Timers of this state are still due after the state is reset: they must run nothing.
function Main()
    local tm = ComponentSingletion_TimerMgr.Instance
    local oldTable = {}
    tm:SetTimer("old", 1, function() print("old state timer ran") end)
    tm:SetInterval("oldInterval", 0.5, function() oldTable.n = (oldTable.n or 0) + 1 print("old state interval ran") end)
    tm:SetCountDown("oldCountDown", 3, function(n) print("old state countdown " .. n) end)
    tm:SetTimer(0.3, function() print("old state unnamed timer ran") end)
    ComponentSingletion_GameMgr.Instance:StartGame(true)
    print("Main asked for a reset")
end
