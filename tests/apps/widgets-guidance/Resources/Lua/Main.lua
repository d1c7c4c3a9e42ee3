-- The tutorial mask driven from a script on a 1280 x 720 world-space canvas whose local coordinates
-- are world coordinates: the hole closes, opens around the 100 x 40 target at (150, 70) half a second
-- later, shrinks onto it and shows the border; then clicks are routed (events.json).
local function f(x) return string.format("%.2f", x) end

function Main()
    local mask = SceneObject.Find("Canvas/Main/Mask"):GetComponent(RectGuidanceController)
    local mat = mask:GetComponent(Image).material
    local target = SceneObject.Find("Canvas/Main/Target")
    print("mask material " .. mat.name .. ", button mode " .. tostring(mask.isButton)
        .. ", target " .. mask.target.name)

    target:GetComponent(Button).onClick:AddListener(function() print("button clicked") end)
    target:GetComponent(Toggle).onValueChanged:AddListener(function(on) print("toggle " .. tostring(on)) end)
    SceneObject.Find("Canvas/Main/Back"):GetComponent(Button).onClick:AddListener(function()
        print("back clicked")
    end)
    mask.clickOnComplete = function() print("click in the hole") end

    local t0 = Time.time
    local completions = 0
    mask.animationOnComplete = function()
        completions = completions + 1
        local size = mask.boder.sizeDelta
        print("border shown at " .. f(Time.time - t0) .. " s: " .. size.x .. " x " .. size.y
            .. ", active " .. tostring(mask.boder.gameObject.activeSelf))
    end

    mat:SetFloat("_SliderX", 9)
    mask:SetTarget(target.transform)
    print("after SetTarget: sliders " .. f(mat:GetFloat("_SliderX")) .. " " .. f(mat:GetFloat("_SliderY"))
        .. ", centre set " .. tostring(mat:HasProperty("_Center")))
    print("inside " .. tostring(mask:IsRect(Vector2(790, 430))) .. ", outside "
        .. tostring(mask:IsRect(Vector2(100, 100))))

    -- After the frame's scheduled calls: the refresh, then the shrink frame by frame.
    local refreshed, closed, steady = false, true, true
    local lastX, lastY
    LateUpdateBeat:Add(function()
        local x, y = mat:GetFloat("_SliderX"), mat:GetFloat("_SliderY")
        if not refreshed then
            if mat:HasProperty("_Center") then
                refreshed = true
                print("refresh at " .. f(Time.time - t0) .. " s: centre " .. tostring(mat:GetVector("_Center"))
                    .. ", sliders " .. f(x) .. " " .. f(y))
                print("closed before the refresh: " .. tostring(closed))
            elseif x ~= 0 or y ~= 0 then
                closed = false
            end
        else
            if x > lastX or y > lastY or x < 50 or y < 20 then steady = false end
        end
        lastX, lastY = x, y
    end)
    StartRoutine(function()
        WaitForSeconds(3)
        print("after 3 s: sliders " .. f(lastX) .. " " .. f(lastY) .. ", shrank steadily "
            .. tostring(steady) .. ", completions " .. completions)
    end)
    UpdateBeat:Add(function()
        if Time.frameCount == 76 then
            mask.isButton = false
            print("pass-through")
        end
    end)
end
