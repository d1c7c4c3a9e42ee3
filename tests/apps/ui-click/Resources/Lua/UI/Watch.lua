-- Reports each change of the click effect's visibility, with the frame.
local Watch = {}
Watch.__index = Watch
function Watch.New() return setmetatable({}, Watch) end
function Watch:OnUpdate()
    local shown = ComponentSingletion_WindowMgr.Instance.effectClick.activeSelf
    if shown ~= self.shown then
        self.shown = shown
        print("effect shown", shown, Time.frameCount)
    end
end
return Watch
