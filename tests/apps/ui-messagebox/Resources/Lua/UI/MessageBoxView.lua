-- The script module of the message-box template: the box keeps "Start" to itself.
local V = {}
V.__index = V
function V.New() return setmetatable({}, V) end
function V:Awake(view) print("view Awake", view.UIPath == "") end
function V:Start() print("view Start") end
function V:OnDestroy() print("view OnDestroy") end
return V
