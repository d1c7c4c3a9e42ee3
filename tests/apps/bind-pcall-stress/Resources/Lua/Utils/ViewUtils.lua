-- Helpers every view receives as the fourth argument of its Awake. The host calls New() once per view
-- when it is present; otherwise the module table itself is handed over.
local ViewUtils = {}
ViewUtils.__index = ViewUtils

function ViewUtils.New()
    return setmetatable({}, ViewUtils)
end

-- The scene object at `path` below `go` ("Panel/BtnOk"), or nil.
function ViewUtils:Find(go, path)
    local t = go.transform:Find(path)
    return t and t.gameObject
end

return ViewUtils
