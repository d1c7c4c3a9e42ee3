function Main() ComponentSingletion_GameMgr.Instance:StartGame(false) end
