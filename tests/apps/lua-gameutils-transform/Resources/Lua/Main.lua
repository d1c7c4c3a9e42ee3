-- The transform and layer members of GameUtils and the LuaExtensions table as scripts call them, on a
-- small scene built here.
local failed = 0

local function check(what, got, want)
    if got ~= want then
        failed = failed + 1
        print("FAIL " .. what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
    end
end

local function near(what, got, want)
    if math.abs(got - want) > 1e-4 then
        failed = failed + 1
        print("FAIL " .. what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
    end
end

local function nearXyz(what, x, y, z, wx, wy, wz)
    near(what .. " x", x, wx)
    near(what .. " y", y, wy)
    near(what .. " z", z, wz)
end

-- The three results of a Get member, as a table: {GameUtils.GetPosition(go)}.
local function nearT(what, t, wx, wy, wz)
    check(what .. " gives three results", #t, 3)
    nearXyz(what, t[1], t[2], t[3], wx, wy, wz)
end

local function nearV(what, v, wx, wy, wz)
    nearXyz(what, v.x, v.y, v.z, wx, wy, wz)
end

local function nearV2(what, v, wx, wy)
    near(what .. " x", v.x, wx)
    near(what .. " y", v.y, wy)
end

local function fails(what, want, f, ...)
    local ok, err = pcall(f, ...)
    if ok then
        failed = failed + 1
        print("FAIL " .. what .. ": no error")
    elseif not string.find(tostring(err), want, 1, true) then
        failed = failed + 1
        print("FAIL " .. what .. ": error '" .. tostring(err) .. "' does not name '" .. want .. "'")
    end
end

local root, child

local function values()
    root = SceneObject.New("Root")
    child = SceneObject.New("Child")
    child.transform:SetParent(root.transform, false)
    GameUtils.SetPosition(root, 1, 2, 3)
    -- Get members give three results.
    nearT("GetPosition of the child", {GameUtils.GetPosition(child)}, 1, 2, 3)
    GameUtils.SetLocalPosition(child.transform, 1, 0, 0)
    nearT("GetPosition after a local move", {GameUtils.GetPosition(child.transform)}, 2, 2, 3)
    nearT("GetLocalPosition", {GameUtils.GetLocalPosition(child)}, 1, 0, 0)
    GameUtils.SetPosition(child.transform, Vector3.New(0, 0, 0))
    nearV("SetPosition with a vector", child.transform.localPosition, -1, -2, -3)
    GameUtils.SetLocalScale(child, 2, 3, 4)
    nearT("GetLocalScale", {GameUtils.GetLocalScale(child.transform)}, 2, 3, 4)
    GameUtils.SetEulerAngle(child, 0, 30, 0)
    nearT("GetEulerAngle", {GameUtils.GetEulerAngle(child)}, 0, 30, 0)
    -- From (1, 2, 3) towards (4, y, 7).
    GameUtils.LookAt(root, 4, 7)
    nearV("LookAt with two numbers", root.transform.forward, 0.6, 0, 0.8)
    nearV("and stays upright", root.transform.up, 0, 1, 0)
    GameUtils.SetTransformUp(root.transform, Vector3.New(1, 0, 0))
    nearV("SetTransformUp", root.transform.up, 1, 0, 0)
    fails("GetPosition of nil", "GameUtils.GetPosition", GameUtils.GetPosition, nil)
    fails("SetAnchoredPosition of a plain transform", "has no RectTransform", GameUtils.SetAnchoredPosition, root, 1, 2)
end

local function layersAndComponents()
    GameUtils.SetLayer(root, "UI")
    check("SetLayer by name", root.layer, 5)
    check("reaches the child", child.layer, 5)
    GameUtils.SetLayer(root, 4, false)
    check("SetLayer without children", root.layer, 4)
    check("child unchanged", child.layer, 5)
    fails("SetLayer of an unknown name", "no layer is named 'Nope'", GameUtils.SetLayer, root, "Nope")

    local cam = GameUtils.GetComponent(Camera, root)
    check("GetComponent adds", cam ~= nil, true)
    check("GetComponent returns the same", rawequal(GameUtils.GetComponent(Camera, root), cam), true)
    check("only one added", root:GetComponents(Camera).Length, 1)

    local copy = GameUtils.CopyUITemplate(child, nil)
    check("copy without a parent", copy.transform.parent, nil)
    nearV("copy scale", copy.transform.localScale, 1, 1, 1)
    local under = GameUtils.CopyUITemplate(child, root)
    check("copy under an object", rawequal(under.transform.parent, root.transform), true)
    Object.DestroyImmediate(under)

    fails("Move without a controller", "has no CharacterController", GameUtils.Move, root.transform, 1, 0, 0)
    GameUtils.AddChararcterController(root.transform)
    local x, y, z = GameUtils.GetPosition(root)
    GameUtils.Move(root.transform, 1, 0, 0)
    nearT("Move", {GameUtils.GetPosition(root)}, x + 1, y, z)
    return copy
end

local function extensions(copy)
    local t = child.transform
    LuaExtensions.SetPos(t, 0 / 0, 5)
    nearV("SetPos with a NaN x", t.localPosition, 0, 5, 0)
    LuaExtensions.SetPos(child, 1)
    nearV("SetPos of an object", t.localPosition, 1, 0, 0)
    LuaExtensions.SetScale(t, 2)
    nearV("SetScale with defaults", t.localScale, 2, 1, 1)
    LuaExtensions.AddPos(t, 1, 1)
    nearV("AddPos", t.localPosition, 2, 1, 0)
    LuaExtensions.SetRotation(t, 0, 90)
    LuaExtensions.AddRotation(t, 0, -45)
    near("AddRotation", t.localEulerAngles.y, 45)

    local ui = SceneObject.New("Panel", true)
    LuaExtensions.SetSize(ui.transform, 30, 40)
    nearV2("SetSize", ui.transform.sizeDelta, 30, 40)
    LuaExtensions.SetAnchPos(ui.transform, 0 / 0, 7)
    nearV2("SetAnchPos", ui.transform.anchoredPosition, 0, 7)
    LuaExtensions.SetAnchorMin(ui.transform, 0)
    nearV2("SetAnchorMin with a default y", ui.transform.anchorMin, 0, 0)
    LuaExtensions.SetAnchPos(t, 1, 1)  -- a plain transform: nothing happens
    fails("SetAnchPos of nil", "LuaExtensions.SetAnchPos", LuaExtensions.SetAnchPos, nil, 1)
    fails("SetSize of a plain transform", "has no RectTransform", LuaExtensions.SetSize, t, 1, 1)
    fails("SetScale of nil", "LuaExtensions.SetScale", LuaExtensions.SetScale, nil, 1)
    LuaExtensions.SetPos(nil, 1)  -- no alive object: nothing

    LuaExtensions.OnSetActive(root, false)
    check("IsActive under an inactive parent", LuaExtensions.IsActive(t), true)
    check("child not active in the hierarchy", child.activeInHierarchy, false)
    LuaExtensions.OnSetActive(t, false)
    check("OnSetActive of a component", child.activeSelf, false)
    check("IsActive of nil", LuaExtensions.IsActive(nil), false)

    check("IsNull of a live object", LuaExtensions.IsNull(copy), false)
    Object.DestroyImmediate(copy)
    check("IsNull of a destroyed object", LuaExtensions.IsNull(copy), true)
    check("IsNull of nil", LuaExtensions.IsNull(nil), true)
end

function Main()
    values()
    extensions(layersAndComponents())
    print("transform checks done, failed: " .. failed)
end
