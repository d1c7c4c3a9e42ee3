local G = {}
function G.Start() ComponentSingletion_WindowMgr.Instance:CreateUIByName("UIShop") end
return G
