-- A button clicked through pointer events runs its Lua listeners once per click.
function Main()
    local btn = SceneObject.Find("Canvas/Btn"):GetComponent(Button)
    local clicks = 0
    btn.onClick:AddListener(function()
        clicks = clicks + 1
        print("clicked " .. clicks)
    end)

    local Panel = {name = "panel"}
    function Panel:OnClick() print("listener with self: " .. self.name) end
    btn.onClick:AddListener(ButtonClickedEvent.Listener(Panel.OnClick, Panel))

    local removed = function() print("removed listener ran") end
    btn.onClick:AddListener(removed)
    btn.onClick:RemoveListener(removed)
    print("listeners: " .. btn.onClick:GetListenerCount())

    local ok, err = pcall(function() btn.onClick:AddListener(nil) end)
    print("nil listener: " .. tostring(ok) .. " " .. tostring(err))

    -- Where the pointer events of events.json press.
    local p = Camera.main:WorldToScreenPoint(btn.transform.position)
    print(string.format("button on screen at %.1f %.1f", p.x, p.y))
end
