-- Two handlers on one button; the first closes the view, so the second never runs.
local Click = {}
Click.__index = Click
function Click.New() return setmetatable({}, Click) end
function Click:Awake(view, go)
    self.view = view
    local btn = go.transform:Find("BtnClose").gameObject
    view:AddClickCall_L(btn, Click.OnClose, self)
    view:AddClickCall_L(btn, Click.OnClose, self)  -- the same function again: still one call
    view:AddClickCall_L(btn, function() print("second handler") end)
end
function Click:OnClose(btn)
    print("clicked", btn.name, rawequal(self.view.UITable, self))
    self.view:DoClose()
    print("after DoClose", self.view)
end
function Click:OnDisable() print("OnDisable") end
function Click:OnDestroy() print("OnDestroy") end
return Click
