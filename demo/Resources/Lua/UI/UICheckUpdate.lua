-- The update view's script: the template "UI/UICheckUpdate" binds it. The view itself runs the check
-- (its host start hook replaces "Start") and closes itself when it hands over to the game; this script
-- only writes the status line and the progress to the log as they change, so that a headless run shows
-- the update as it goes.
local UICheckUpdate = {}
UICheckUpdate.__index = UICheckUpdate

function UICheckUpdate.New()
    return setmetatable({}, UICheckUpdate)
end

function UICheckUpdate:Awake(view, go, utils)
    self.info = utils:Find(go, "TxtInfo"):GetComponent(Text)
    self.progress = utils:Find(go, "SliderProgress"):GetComponent(Slider)
end

function UICheckUpdate:OnUpdate()
    local text, value = self.info.text, math.floor(self.progress.value * 100 + 0.5)
    if text ~= self.shownText or value ~= self.shownValue then
        self.shownText, self.shownValue = text, value
        print("UICheckUpdate: " .. text .. " (" .. value .. "%)")
    end
end

return UICheckUpdate
