-- Message boxes answered through pointer presses (events.json), one after another.
local G = {}

local function describe(name, box)
    print(name, box.Title.text, box.Context.text, tostring(box.CancelButton.gameObject.activeSelf),
        tostring(box.Toggle_NotShow.gameObject.activeSelf))
end

function G.Start()
    StartRoutine(function()
        local box1 = UIMessageBox.Show("Download the update?", "Update",
            UIMessageBox.OnBtnClick(function() print("ok pressed") end),
            UIMessageBox.OnBtnClick(function() print("cancel pressed") end))
        describe("box1", box1)
        print("scale at open", box1.transform:Find("MainPanel").localScale.x)
        WaitForSeconds(2)

        local box2 = UIMessageBox.Show("Just so you know")
        describe("box2", box2)
        -- A nil title keeps the template's.
        local kept = UIMessageBox.Show("kept", nil)
        describe("kept", kept)
        kept:DestroySelf()
        WaitForSeconds(2)

        local Dialog = {name = "dialog"}
        function Dialog:OnCancel() print("cancel with self", self.name) end
        UIMessageBox.Show("Keep the old version?",
            UIMessageBox.OnBtnClick(function() print("never") end),
            UIMessageBox.OnBtnClick(Dialog.OnCancel, Dialog),
            function(tr) print("start hook", tr.name) end)
        WaitForSeconds(2)

        -- Only the six-argument form takes plain functions.
        local sys = UIMessageBoxSystem.Show("System notice", "System", nil, nil,
            function(on) print("toggle", tostring(on)) end, nil)
        describe("sys", sys)
        print("sys layer", sys.transform.parent.name)
        WaitForSeconds(2)

        for _, call in ipairs({
            function() return UIMessageBox.Show() end,
            function() return UIMessageBox.Show("a", function() end) end,
            function() return UIMessageBox.Show("a", UIMessageBoxSystem.OnBtnClick(function() end)) end,
        }) do
            local ok, err = pcall(call)
            print("refused", tostring(ok), (string.match(tostring(err), "invalid arguments to method: [%w%.]+")))
        end
        print("open views", ComponentSingletion_WindowMgr.Instance:GetUIByName("UIMessageBox") == nil)
    end)
end

function G.OnUIOpen(view) print("OnUIOpen", view.UIPath, tostring(view.GUID)) end
function G.OnUIClose(view) print("OnUIClose", view.UIPath, tostring(view.GUID)) end
return G
