-- The entry script: the host runs this file and calls Main() once the first scene has started.
-- A real game opens its update view here; the demo goes straight to the game.

function Main()
    print("Main: hello from the entry script")
    -- Rebuild the Lua state at the end of this frame and start the game-logic table in it.
    ComponentSingletion_GameMgr.Instance:StartGame(true)
end
