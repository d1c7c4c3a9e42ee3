-- Pointer events of any UI object reach script functions through a listener; the radar chart takes
-- its values from GameUtils.SetRadar.
function Main()
    local area = SceneObject.Find("Canvas/Area")
    local listener = PointerEventListener.Get(area)
    print("one listener: " .. tostring(rawequal(listener, PointerEventListener.Get(area))))

    local owner = {name = "area"}
    listener.onClick = PointerEventListener.PointerEventDelegate(function(self, e)
        print(self.name .. " clicked, count " .. e.clickCount)
    end, owner) + function(e)
        print(string.format("clicked at %.0f %.0f", e.position.x, e.position.y))
    end
    listener.onDown = function(e) print("down on " .. e.pointerCurrentRaycast.gameObject.name) end
    listener.onBeginDrag = function(e) print("drag begins") end

    GameUtils.SetRadar(SceneObject.Find("Canvas/Radar"), 1, 0.5, 0.5, 1, 0)
    print("radar set")
    local ok, err = pcall(GameUtils.SetRadar, area, 1, 1, 1, 1, 1)
    print("radar on the area: " .. tostring(ok) .. " " .. tostring(err))

    -- An invisible graphic that takes the pointer: scripts name its type to add it.
    local catcher = SceneObject.New("Catcher", true)
    catcher.transform:SetParent(SceneObject.Find("Canvas").transform, false)
    catcher.transform:SetLayout(Vector2.zero, Vector2.zero, Vector2.zero, Vector2.New(100, 100), Vector2.zero)
    local empty = catcher:AddComponent(EmptyRaycast)
    print("empty raycast: " .. tostring(empty))
    PointerEventListener.Get(catcher).onClick = function(e) print("caught at the corner") end
end
