-- The counter view: a button that counts its clicks on a text.
local UICounter = {}
UICounter.__index = UICounter

function UICounter.New()
    return setmetatable({count = 0}, UICounter)
end

function UICounter:Awake(view, go, utils)
    self.label = go.transform:Find("TxtCount"):GetComponent(Text)
    view:AddClickCall_L(go.transform:Find("BtnAdd").gameObject, UICounter.OnAdd, self)
end

function UICounter:OnAdd(btn)
    self.count = self.count + 1
    self.label.text = "Count: " .. self.count
    print("UICounter: " .. btn.name .. " clicked, " .. self.label.text)
end

return UICounter
