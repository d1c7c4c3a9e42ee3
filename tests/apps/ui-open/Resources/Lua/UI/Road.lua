-- One opening seen from the view module, then the single-instance and plain-view cases.
local Road = {}
Road.__index = Road

function Road.New()
    print("New")
    return setmetatable({frames = 0}, Road)
end
function Road:Awake(view, go, utils)
    self.view = view
    print("Awake", tostring(view.GUID), tostring(go.transform.parent), utils.name, rawequal(view.UITable, self))
end
function Road:OnEnable() print("OnEnable") end
function Road:OnDisable() print("OnDisable") end
function Road:Start() print("Start") end

function Road:OnUpdate()
    self.frames = self.frames + 1
    if self.frames > 1 or done then return end
    done = true
    print("OnUpdate")
    local wm = ComponentSingletion_WindowMgr.Instance
    local again = wm:CreateUIByName("UIRoad")
    print("again", rawequal(again, self.view), tostring(again.GUID))
    self.view.gameObject:SetActive(false)
    local shown = wm:CreateUIByName("UIRoad", true)
    print("shown", rawequal(shown, self.view), shown.gameObject.activeSelf)
    local second = wm:CreateUIByName("UIRoad", false)
    print("second", tostring(second.GUID), rawequal(wm:GetUIByName("UIRoad"), self.view))
    print("skipped", tostring(wm:GetNextGUID()))
    local plain = wm:CreateUIByName("UIPlain")
    print("plain", tostring(plain.GUID), plain.UIType == UIType.WindowUI, plain.LuaName == "", plain.UITable)
end
return Road
