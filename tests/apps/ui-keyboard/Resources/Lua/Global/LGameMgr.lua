-- Text input through the on-screen keyboard, typed, confirmed and cancelled by events.json.
local G = {}

function G.Start()
    local kb = SceneObject.Find("Input"):GetComponent(NetSoftKeyboard)
    local label = SceneObject.Find("Label"):GetComponent(Text)
    local asked = 0
    local function ask(length)
        asked = asked + 1
        kb:OnKeyboard(label, "", length, function(text)
            print("callback", asked, text, "label", label.text)
            if asked == 1 then ask(0) end
        end)
    end
    -- The label as the frames go by: it changes only when an input is over.
    UpdateBeat:Add(function() print("frame", Time.frameCount, "label", label.text) end)
    ask(6)
end

return G
