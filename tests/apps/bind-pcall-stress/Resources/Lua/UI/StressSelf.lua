-- A view that closes itself from its own routine and from its button's click, then raises host errors
-- on what is left of it.
local Probe = require("Utils/Probe")
local StressSelf = {}
StressSelf.__index = StressSelf

function StressSelf.New() return setmetatable({}, StressSelf) end

function StressSelf:Awake(view, go)
    self.view = view
    self.btn = go.transform:Find("Btn").gameObject
    self.failing = Probe.Arm(go)
    view:AddClickCall_L(self.btn, StressSelf.OnClick, self)
end

local function CloseAndRaise(self, where)
    if self.closed then return end
    self.closed = true
    self.view:DoClose()
    Probe.Dead(where, self.view, self.btn, 50)
end

function StressSelf:Start()
    StartRoutine(function()
        Probe.Run("own routine", self.view, self.btn, 5)
        WaitForSeconds(0.15)
        CloseAndRaise(self, "own routine")
    end)
end

function StressSelf:OnClick()
    print("self-closing view clicked")
    CloseAndRaise(self, "own click")
end

return StressSelf
