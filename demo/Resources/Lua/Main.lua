-- The entry script: the host runs this file and calls Main() once the first scene has started.
-- With an update server (the development server's HTTP side, Net/DevServerConfig) the demo opens its
-- update view, which brings the download folder up to date and then starts the game; without one it
-- goes straight to the game.

-- A global of this Lua state: the game-logic table's state will not have it.
entryState = true

function Main()
    local dev = require("Net/DevServerConfig")
    if dev and dev.httpPort then
        print("Main: frame " .. Time.frameCount .. ", update server on port " .. tostring(dev.httpPort))
        -- The view closes itself through the window manager when it hands over to the game.
        ComponentSingletion_WindowMgr.Instance:CreateUIByName("UICheckUpdate")
        return
    end
    print("Main: frame " .. Time.frameCount .. ", no update server (no devserver.json), starting the game")
    -- Rebuild the Lua state at the end of this frame and start the game-logic table in it.
    ComponentSingletion_GameMgr.Instance:StartGame(true)
end
