local Layer = {}
Layer.__index = Layer
function Layer.New() return setmetatable({}, Layer) end
function Layer:Awake(view, go) self.name, self.step = go.name, 0 end
function Layer:OnDisable() print("OnDisable", self.name) end
function Layer:OnDestroy() print("OnDestroy", self.name, "in the closing frame", Time.frameCount == closeFrame) end
function Layer:OnUpdate()
    if self.name ~= "BannerUI(Clone)" then return end
    self.step = self.step + 1
    if steps[self.step] then
        closeFrame = Time.frameCount
        steps[self.step]()
    end
end
return Layer
