local G = {}
function G.Start()
    local wm = ComponentSingletion_WindowMgr.Instance
    wm:ShowClickEffect()
    wm:CreateUIByName("UIWatch")
    wm:CreateUIByName("UIClick")
end
function G.OnUIClose(view) print("OnUIClose", view.name) end
return G
