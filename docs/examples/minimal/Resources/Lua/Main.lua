-- The entry script: the game manager runs this file and calls Main() once the first scene has started.
function Main()
    -- At the end of this frame the host builds a fresh Lua state, runs Global/LGameMgr.lua in it and
    -- calls the Start of the table it returns.
    ComponentSingletion_GameMgr.Instance:StartGame(true)
end
