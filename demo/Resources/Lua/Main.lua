-- The entry script: the host runs this file and calls Main() once the first scene has started.
-- A real game opens its update view here; the demo goes straight to the game.

-- A global of this Lua state: the game-logic table's state will not have it.
entryState = true

function Main()
    print("Main: frame " .. Time.frameCount .. ", asking for a fresh Lua state")
    -- Rebuild the Lua state at the end of this frame and start the game-logic table in it.
    ComponentSingletion_GameMgr.Instance:StartGame(true)
end
