-- Scene effects seen from scripts: the lightning bolt, the colour flash and the scene data, and the
-- objects the water reflection and the spinner leave in the scene. Frames are an eighth of a second.
local function f(x) return string.format("%.2f", x) end
local function v3(v) return f(v.x) .. " " .. f(v.y) .. " " .. f(v.z) end
local function rgba(c) return f(c.r) .. " " .. f(c.g) .. " " .. f(c.b) .. " " .. f(c.a) end

function Main()
    local bolt = SceneObject.Find("Bolt"):GetComponent(LightningAnim)
    bolt:SetPosition(SceneObject.Find("From").transform, SceneObject.Find("To").transform)
    local mat = bolt.render.material
    print("bolt: scale " .. v3(bolt.transform.localScale) .. ", texture " .. f(mat.mainTextureScale.x) .. " "
        .. f(mat.mainTextureScale.y) .. ", forward " .. v3(bolt.transform.forward) .. ", " .. mat.name)
    print("fields: " .. f(bolt.pxRatio) .. " " .. bolt.vCount .. " " .. f(bolt.vAnimSpeed) .. " "
        .. tostring(bolt.mLightBallFrom))
    bolt.mLightBallTo = SceneObject.Find("To").transform
    bolt:SetPosition(0, 0, 0, 0, 3, 4)
    print("six numbers: scale " .. v3(bolt.transform.localScale) .. ", end ball at "
        .. v3(bolt.mLightBallTo.position))
    print("three numbers: " .. select(2, pcall(bolt.SetPosition, bolt, 1, 2, 3)))

    local sd = SceneObject.Find("Stage"):GetComponent(SceneData)
    print("stage: height " .. f(sd:GetHeight(5, 10)) .. " " .. f(sd:GetHeight(5, 0)) .. ", walls " .. sd.wall.Length
        .. ", feet " .. sd.foot.Length .. ", terrain " .. tostring(sd.Terrain))
    sd:Wall(2, false)
    sd:Foot(0, true)
    print("wall 2 shown " .. tostring(sd.wall[2].gameObject.activeSelf) .. ", foot 0 shown "
        .. tostring(sd.foot[0].gameObject.activeSelf))
    print("wall 3: " .. select(2, pcall(sd.Wall, sd, 3, true)))

    local flash = SceneObject.Find("Model"):GetComponent(TweenMaterialColor)
    local body = SceneObject.Find("Model/Body"):GetComponent(SkinnedMeshRenderer)
    flash:Init("_Color", 1, 0, 0, 0.5)
    flash:Init("_Color", 0, 1, 0, 0.5)
    local water = SceneObject.Find("Water"):GetComponent("WaterReflection")
    local camera = SceneObject.Find("Main Camera"):GetComponent(Camera)
    local fan = SceneObject.Find("Fan").transform
    local fanBefore
    local beats = 0
    UpdateBeat:Add(function()
        beats = beats + 1
        if beats == 4 then
            fanBefore = fan.forward
            print("flash at t: " .. rgba(body.material.color))
        elseif beats == 8 then
            print("flash at 2t: " .. rgba(body.material.color))
            flash:Init("_Color", 0, 0, 1, 0.5)
        elseif beats == 12 then
            print("second flash at t: " .. rgba(body.material.color))
            local mirror = SceneObject.Find("Mirror Refl Camera id" .. tostring(water:GetInstanceID()) .. " for "
                .. tostring(camera:GetInstanceID()))
            print("mirror camera: " .. tostring(mirror) .. ", enabled " .. tostring(mirror:GetComponent(Camera).enabled))
            local now = fan.forward
            local dot = now.x * fanBefore.x + now.y * fanBefore.y + now.z * fanBefore.z
            print("spinner turned " .. f(math.deg(math.acos(dot))) .. " degrees in a second, up " .. v3(fan.up))
        end
    end)
end
