oldState = true

function Main()
    -- A thread of this state still waits when the state is closed: it must never run again.
    StartRoutine(function()
        WaitForSeconds(0.5)
        print("old state thread resumed")
    end)
    local gm = ComponentSingletion_GameMgr.Instance
    gm:StartGame(true)
    gm:StartGame(true)
    print("Main asked for two resets")
end
