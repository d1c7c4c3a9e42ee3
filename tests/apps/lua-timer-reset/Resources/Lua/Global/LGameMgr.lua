local LGameMgr = {}
function LGameMgr.Start()
    local tm = ComponentSingletion_TimerMgr.Instance
    -- The reset keeps the manager's tables: the old timers are still there.
    print("new state sees old timer " .. tostring(tm:HasTimer("old")) .. ", old interval "
        .. tostring(tm:HasInterval("oldInterval")) .. ", old countdown " .. tostring(tm:HasInterval("oldCountDown")))
    tm:SetTimer("new", 2, function()
        print("new state timer ran; old timer still set " .. tostring(tm:HasTimer("old"))
            .. ", old interval still set " .. tostring(tm:HasInterval("oldInterval")))
        tm:ClearIntervals()
        print("old interval after ClearIntervals " .. tostring(tm:HasInterval("oldInterval")))
    end)
end
return LGameMgr
