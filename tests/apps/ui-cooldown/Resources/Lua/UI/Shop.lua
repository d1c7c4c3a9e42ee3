-- A buy button with a half-second cool-down beside a plain button, both pressed in quick succession
-- (events.json): the buy button lets through only the presses that come after its cool-down.
local Shop = {}
Shop.__index = Shop

function Shop.New() return setmetatable({buys = 0, plain = 0}, Shop) end

function Shop:Awake(view, go)
    local buy = go.transform:Find("BtnBuy").gameObject
    local plain = go.transform:Find("BtnPlain").gameObject
    print("buy is a button", tostring(buy:GetComponent(Button) ~= nil))
    view:AddClickCall_L(buy, Shop.OnBuy, self)
    view:AddClickCall_L(plain, Shop.OnPlain, self)
end

function Shop:OnBuy(btn)
    self.buys = self.buys + 1
    print("buy", self.buys, string.format("%.1f", Time.realtimeSinceStartup))
end

function Shop:OnPlain(btn)
    self.plain = self.plain + 1
    print("plain", self.plain)
end

return Shop
