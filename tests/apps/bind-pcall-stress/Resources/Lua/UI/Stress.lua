-- The view opened and closed over and over; its hooks and its button's clicks raise host errors too.
local Probe = require("Utils/Probe")
local Stress = {}
Stress.__index = Stress

function Stress.New() return setmetatable({}, Stress) end

function Stress:Awake(view, go)
    self.view = view
    self.btn = go.transform:Find("Btn").gameObject
    self.failing = Probe.Arm(go)
    Probe.Run("awake", view, self.btn, 3)
    view:AddClickCall_L(self.btn, Stress.OnClick, self)
end

function Stress:OnEnable() Probe.Run("enable", self.view, self.btn, 3) end

function Stress:OnClick(btn)
    Probe.Run("click", self.view, btn, 10)
    print("click probed")
end

return Stress
