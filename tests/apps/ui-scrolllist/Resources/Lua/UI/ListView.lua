-- A list of 200 items scrolled down to its end and back, a cell step at a time: the list keeps the
-- same few cells throughout, each filled from the script's data when it comes into view.
local ListView = {}
ListView.__index = ListView

function ListView.New()
    local data = {}
    for i = 1, 200 do data[i] = "item " .. i end
    return setmetatable({data = data, frame = 0, fills = 0}, ListView)
end

function ListView:Awake(view, go)
    self.list = go.transform:Find("List"):GetComponent(UIGroup)
    self.grid = go.transform:Find("List/Grid")
    self.list.onInitializeItem = UIGroup.OnInitializeItem(ListView.Fill, self)
    self.list:OnInit(#self.data)
    print("cells", self.grid.childCount, "first", self:FirstLabel())
end

function ListView:Fill(cell, index)
    self.fills = self.fills + 1
    cell.transform:Find("Label"):GetComponent(Text).text = self.data[index + 1]
end

-- The label of the visible cell nearest the top.
function ListView:FirstLabel()
    local best, bestY
    for i = 0, self.grid.childCount - 1 do
        local cell = self.grid:GetChild(i)
        local group = cell:GetComponent(CanvasGroup)
        if group.alpha > 0 and (bestY == nil or cell.localPosition.y > bestY) then
            best, bestY = cell:Find("Label"):GetComponent(Text).text, cell.localPosition.y
        end
    end
    return best
end

function ListView:OnUpdate()
    self.frame = self.frame + 1
    local f = self.frame
    local y = self.grid.anchoredPosition.y
    if f <= 200 then
        -- Down by 99.5 units a frame: 199 * 100 - 500 is the far end.
        self.grid.anchoredPosition = Vector2(0, math.min(y + 99.5, 19500))
    elseif f <= 400 then
        self.grid.anchoredPosition = Vector2(0, math.max(y - 99.5, 0))
    end
    if f % 50 == 0 then print("frame", f, "cells", self.grid.childCount, "first", self:FirstLabel()) end
    if f == 401 then
        table.remove(self.data, 1)
        self.list:DelItem(0)
        print("after delete", "cells", self.grid.childCount, "first", self:FirstLabel())
        table.insert(self.data, 1, "new first")
        self.list:AddItem(0)
        print("after insert", "cells", self.grid.childCount, "first", self:FirstLabel())
        print("filled more than the list holds", tostring(self.fills > 200))
    end
end

return ListView
