-- The camera rig seen from scripts on an 800 x 600 screen with 1/16 s frames: the two projection
-- set-ups, the no-op type change, errors that reach the script, ground picking, the follow after a
-- fixed point, and the shake against its formula.
local function n(x)
    local s = string.format("%.2f", x)
    return s == "-0.00" and "0.00" or s
end
local function v(p) return "(" .. n(p.x) .. ", " .. n(p.y) .. ", " .. n(p.z) .. ")" end

function Main()
    local rig = SceneObject.Find("Rig"):GetComponent(EntityCamera)
    local cam = rig.Camera
    local hero = SceneObject.Find("Hero")
    local floor = SceneObject.Find("Floor")

    rig:SetCameraData(hero, 1.5, 1, 30, 45, 6)
    print("orthographic " .. tostring(cam.orthographic) .. " size " .. n(cam.orthographicSize) .. " near "
        .. n(cam.nearClipPlane) .. " far " .. n(cam.farClipPlane) .. " at " .. v(cam.transform.localPosition)
        .. " turned " .. v(rig.transform.localEulerAngles))
    cam.orthographicSize = 9
    rig:SetCameraProjectionType(1)
    print("the same type again: size " .. n(cam.orthographicSize))
    rig:SetCameraData(0, 0, 0, 0, 30, 45, 10)
    print("perspective " .. tostring(not cam.orthographic) .. " at " .. v(cam.transform.localPosition))

    local ok, e = pcall(rig.SetCameraData, rig, nil, 1, 1, 0, 0, 5)
    print("no entity: " .. tostring(ok) .. " " .. tostring(e))
    rig.Camera = nil
    ok, e = pcall(rig.SetCameraProjectionType, rig, 1)
    print("no camera: " .. tostring(ok) .. " " .. tostring(e))
    rig.Camera = cam

    for _, t in ipairs({1, 0}) do
        rig:SetCameraData(3, 10, 2, t, 90, 0, 5)
        print("ground under the centre (type " .. t .. "): " .. v(rig:ScreenPointToWorldPoint(Vector2(400, 300))))
    end
    floor.layer = 0
    print("another layer: " .. v(rig:ScreenPointToWorldPoint(Vector2(400, 300))))
    floor.layer = LayerMask.NameToLayer("Ground")
    print("layers: Ground " .. floor.layer .. ", " .. LayerMask.LayerToName(8) .. ", mask of Ground and UI "
        .. LayerMask.GetMask("Ground", "UI"))
    rig:SetCameraData(3, 30, 2, 1, -90, 0, 5)
    print("the sky: " .. v(rig:ScreenPointToWorldPoint(Vector2(400, 300))))

    StartRoutine(function()
        rig:SetCameraData(hero, 1.5, 1, 90, 0, 6)
        Yield(nil)
        print("following at " .. v(rig.transform.position))
        rig:SetCameraData(9, 9, 9, 1, 90, 0, 6)
        print("fixed point at " .. v(rig.transform.position))
        Yield(nil)
        print("the next frame at " .. v(rig.transform.position))

        -- The shake: each end of frame the force loses min(1, 5 dt) of itself and the size is the
        -- rest size plus cos(80 t) times the force's z.
        rig:Shake(0.2, 0.3, 0.5)
        local force, worst = -0.5, 0
        for k = 1, 32 do
            Yield(nil)
            force = force * (1 - math.min(1, Time.deltaTime * 5))
            local t = Time.time - Time.deltaTime
            worst = math.max(worst, math.abs(cam.orthographicSize - (6 + math.cos(80 * t) * force)))
        end
        print("shake follows its formula: " .. tostring(worst < 1e-4))
        local settled = cam.orthographicSize
        Yield(nil)
        Yield(nil)
        print("settled: " .. tostring(settled == cam.orthographicSize and math.abs(settled - 6) < 1e-4))

        -- A second shake restarts the 2 s: 2.5 s after the first it still moves the size.
        rig:Shake(0, 0, 2)
        WaitForSeconds(1.5)
        rig:Shake(0, 0, 2)
        WaitForSeconds(1)
        local before = cam.orthographicSize
        Yield(nil)
        print("restarted: still shaking " .. tostring(before ~= cam.orthographicSize))
        WaitForSeconds(1.5)
        before = cam.orthographicSize
        Yield(nil)
        print("then stopped: " .. tostring(before == cam.orthographicSize))
        Application.Quit()
    end)
end
