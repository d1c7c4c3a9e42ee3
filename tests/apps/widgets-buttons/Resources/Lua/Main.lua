-- The buttons and small widgets from a script: long presses held through events.json, the click
-- sound (a 1 s clip here), state images, a frame animation, a toggle-driven panel, particle clipping
-- and a label that follows a scene object. The canvas's local coordinates are world coordinates.
local function v3(v) return string.format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

local function refused(f, ...)
    local ok, err = pcall(f, ...)
    return not ok and err
end

function Main()
    -- Long presses: one per press, the click that ends one is swallowed.
    local hold = SceneObject.Find("Canvas/Main/Hold"):GetComponent(UIButtonExtend)
    local longs, clicks = 0, 0
    hold.onLongPress:AddListener(function()
        longs = longs + 1
        print("long press " .. longs)
    end)
    hold.onClick:AddListener(function()
        clicks = clicks + 1
        print("click " .. clicks)
    end)

    -- State images.
    local light = SceneObject.Find("Canvas/Main/Light")
    local si = light:GetComponent(StateImage)
    local img = light:GetComponent(Image)
    print("states " .. si.states.Length .. ", first " .. si.states[0].state .. ", current " .. si.curState)
    si:TriggerState("off")
    print("off: " .. si.curState .. " " .. img.sprite.name)
    si:TriggerState("missing")
    print("unknown: " .. si.curState .. " " .. img.sprite.name)
    si:TriggerState("on", true)
    print("on, native size: " .. img.sprite.name .. " " .. img.rectTransform.sizeDelta.x .. " x "
        .. img.rectTransform.sizeDelta.y)
    print("current sprite " .. si:GetSprite(nil).name .. ", off sprite " .. si:GetSprite("off").name)
    print("no arguments: " .. tostring(refused(si.TriggerState, si)))
    print("three arguments: " .. tostring(refused(si.TriggerState, si, "off", true, 1)))
    print("unknown sprite: " .. tostring(refused(si.GetSprite, si, "missing")))

    -- The follower: placed at once, then every frame.
    local label = SceneObject.Find("Canvas/Main/Label")
    local hero = SceneObject.Find("Hero")
    local cam = SceneObject.Find("SceneCamera"):GetComponent(Camera)
    local follow = UIFollowWorldTransform.Get(label)
    print("one follower: " .. tostring(rawequal(follow, UIFollowWorldTransform.Get(label))))
    follow:Init(cam, hero.transform, Vector3(0, 0.5, 0), Vector2(10, -5))
    print("label at " .. v3(label.transform.localPosition))
    local loose = UIFollowWorldTransform.Get(SceneObject.Find("Holder/Loose"))
    loose:Init(cam, hero.transform, Vector3.zero, Vector2.zero)

    -- The frame animation, seen after each frame's updates.
    local anim = SceneObject.Find("Canvas/Main/Anim"):GetComponent(Image)
    local shown, last = {}, nil
    LateUpdateBeat:Add(function()
        local name = anim.sprite.name
        if name ~= last and #shown < 8 then shown[#shown + 1] = name end
        last = name
    end)

    local panel = SceneObject.Find("Canvas/Main/Panel")
    local check = SceneObject.Find("Canvas/Main/Check"):GetComponent(Toggle)
    UpdateBeat:Add(function()
        local frame = Time.frameCount
        if frame == 2 then
            print("loose follower removed: " .. tostring(not IsAlive(loose)))
            local sparks = SceneObject.Find("Canvas/Main/Clip/Sparks"):GetComponent(ParticleSystemRenderer)
            local m = sparks.sharedMaterial
            print(string.format("particle clip %s: %.2f %.2f %.2f %.2f", m.name, m:GetFloat("_MinX"),
                m:GetFloat("_MinY"), m:GetFloat("_MaxX"), m:GetFloat("_MaxY")))
            print("sorting order " .. sparks.sortingOrder)
            check.isOn = true
            print("toggle on: panel shown " .. tostring(panel.activeSelf))
            check.isOn = false
            print("toggle off: panel shown " .. tostring(panel.activeSelf))
        elseif frame == 3 then
            hero.transform.position = Vector3(-2, 0, 3)
        elseif frame == 5 then
            print("label followed to " .. v3(label.transform.localPosition))
            Object.Destroy(hero)
        elseif frame == 8 then
            print("label stays at " .. v3(label.transform.localPosition))
        elseif frame == 40 then
            print("animation " .. table.concat(shown, " "))
        elseif frame == 95 then
            local effects = SceneObject.Find("AudioManager/OneShot"):GetComponent(AudioSource)
            print("long presses " .. longs .. ", clicks " .. clicks .. ", click sounds " .. effects.oneShotCount)
        end
    end)
end
