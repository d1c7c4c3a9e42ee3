local G = {}
function G.Start() ComponentSingletion_WindowMgr.Instance:CreateUIByName("UIList") end
return G
