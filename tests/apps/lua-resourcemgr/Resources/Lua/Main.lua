-- The asset manager seen from scripts: the shared instance, a separate one, built-in fallbacks, texts,
-- the download folder, and errors.
function Main()
    local mgr = Singletion_ResourceMgr.Instance
    print("the accessor gives the same manager: " .. tostring(rawequal(mgr, Singletion_ResourceMgr.Instance)))
    print("DataPath " .. ResourceMgr.DataPath)
    local ok, err = pcall(function() ResourceMgr.DataPath = "/tmp/" end)
    print("writing DataPath: " .. tostring(ok) .. " " .. tostring(string.find(err, "ResourceMgr.DataPath is read-only", 1, true) ~= nil)
        .. ", still " .. ResourceMgr.DataPath)

    -- No archive "ui/x" in the download folder: the built-in template is instantiated.
    local x = mgr:LoadSceneObject("UI/X", "X")
    print("LoadSceneObject gives " .. tostring(x) .. " with child " .. x.transform:GetChild(0).name
        .. ", in the scene " .. tostring(rawequal(SceneObject.Find("X(Clone)"), x)))
    local y = mgr:LoadSceneObject("UI/X", "X")
    print("a second load is a new instance: " .. tostring(not rawequal(x, y)))
    print("missing template: " .. tostring(mgr:LoadSceneObject("UI/Nothing", "Nothing")))
    ok, err = pcall(mgr.LoadSceneObject, mgr, "Text/Builtin", "Builtin")
    print("text asset as a scene object: " .. tostring(ok) .. " " .. err)

    print("LoadText downloaded: " .. mgr:LoadText("Text/Hello", ".txt"))
    print("LoadText built in: " .. mgr:LoadText("Text/Builtin", ".txt"))
    print("LoadText missing: " .. tostring(mgr:LoadText("Text/None", ".txt")))
    mgr:SaveTextFile("never written", "Text/Saved.txt")
    print("after SaveTextFile: " .. tostring(mgr:LoadText("Text/Saved", ".txt")))
    print("LoadBundle missing: " .. tostring(mgr:LoadBundle("ui/x")) .. ", ABManifest " .. tostring(mgr.ABManifest))

    -- A script-made manager has caches of its own.
    local own = ResourceMgr.New()
    own:AddWhiteBundle("keep")
    print("separate manager: " .. tostring(not rawequal(own, mgr)) .. ", keep list own "
        .. tostring(own:HasWhiteBundle("keep")) .. ", shared " .. tostring(mgr:HasWhiteBundle("keep")))
    own:RemoveWhiteBundle("keep")
    print("after RemoveWhiteBundle: " .. tostring(own:HasWhiteBundle("keep")))
    print("its own built-in load: " .. own:LoadSceneObject("UI/X", "X").name)

    for _, case in ipairs({{"LoadText", {"Text/Hello"}}, {"LoadText", {1, ".txt"}}, {"UnloadBundleCache", {}},
                           {"UnloadBundle", {"ui/x", "yes"}}, {"LoadSceneObject", {"UI/X"}}}) do
        local good, e = pcall(mgr[case[1]], mgr, unpack(case[2], 1, table.maxn(case[2])))
        local expected = "invalid arguments to method: ResourceMgr." .. case[1]
        print((not good and string.find(e, expected, 1, true)) and ("refused: " .. case[1])
            or ("not refused: " .. case[1] .. " " .. tostring(e)))
    end
end
