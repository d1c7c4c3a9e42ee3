-- The game-logic table: the host calls its functions when something happens; each is optional.
local LGameMgr = {}

function LGameMgr.Start()
    -- The template "UI/UICounter" (Resources/ui/uicounter.json), bound to the module UI/UICounter.
    ComponentSingletion_WindowMgr.Instance:CreateUIByName("UICounter")
end

function LGameMgr.OnUIOpen(view)
    print("LGameMgr.OnUIOpen: " .. tostring(view))
end

return LGameMgr
