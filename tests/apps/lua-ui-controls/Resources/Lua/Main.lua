-- The UI controls from Lua: text metrics, values that tell their listeners, enums, canvas groups,
-- and events of a destroyed component.
local function Find(path, class) return SceneObject.Find("Canvas/" .. path):GetComponent(class) end

function Main()
    local label = Find("Label", Text)
    print("preferredWidth " .. label.preferredWidth)
    label.text = "你好ab"
    label.fontSize = 30
    print("preferredWidth " .. label.preferredWidth .. " fontSize " .. label.fontSize)

    local bar = Find("Bar", Image)
    bar.fillAmount = 1.5
    print("bar filled: " .. tostring(bar.type == Image.Type.Filled) .. " " .. bar.fillAmount)

    local check = Find("Check", Toggle)
    check.onValueChanged:AddListener(function(on) print("toggle " .. tostring(on)) end)
    check.isOn = false
    check:SetIsOnWithoutNotify(true)
    print("isOn " .. tostring(check.isOn))
    check.isOn = false

    local volume = Find("Volume", Slider)
    volume.onValueChanged:AddListener(function(v) print("slider " .. v) end)
    volume.value = 0.25
    volume.value = 7
    volume:SetValueWithoutNotify(0.5)
    print("slider value " .. volume.value)

    local input = Find("Input", InputField)
    input.onValueChanged:AddListener(function(t) print("input " .. t) end)
    input.onEndEdit:AddListener(function(t) print("end edit " .. t) end)
    input.text = "abc"
    input.onEndEdit:Invoke(input.text)

    local scroll = Find("Scroll", ScrollRect)
    scroll.onValueChanged:AddListener(function(p) print(string.format("scrolled to %.2f", p.y)) end)
    -- The first late update after enabling only records where the content is.
    StartRoutine(function()
        Yield(nil)
        scroll.verticalNormalizedPosition = 0
    end)

    local group = SceneObject.Find("Canvas"):GetComponent(CanvasGroup)
    group.alpha = 0.5
    group.interactable = false
    print("interactable " .. tostring(check.interactable) .. " " .. tostring(check:IsInteractable()))

    local event = check.onValueChanged
    Object.DestroyImmediate(check)
    print(select(2, pcall(event.AddListener, event, function() end)))
    print(select(2, pcall(function() volume.onValueChanged:AddListener(42) end)))
end
