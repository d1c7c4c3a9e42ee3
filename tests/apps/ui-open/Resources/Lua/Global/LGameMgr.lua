local G = {}
function G.Start()
    local view = ComponentSingletion_WindowMgr.Instance:CreateUIByName("UIRoad")
    print("opened", tostring(view.GUID))
end
function G.OnUIOpen(view)
    print("OnUIOpen", tostring(view.GUID), view.name, view.transform.parent.name)
end
return G
