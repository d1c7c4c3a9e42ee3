function Main() ComponentSingletion_GameMgr.Instance:StartGame(true) end
