-- Two overlapping toasts, and a banner that scrolls a queue of texts, hides, and shows again.
local G = {}

-- Reports what the banner shows whenever it changes, and each pass: a new text, or the text back at
-- its start.
local function watchBanner()
    local last, lastText, lastX
    UpdateBeat:Add(function()
        local b = ComponentSingletion_WindowMgr.Instance:GetUIByName("UIWorldBannerMsg")
        if not b then return end
        local txt = b.transform:Find("MainPanel/Mask/Txt_Msg"):GetComponent(Text)
        local shown = b.gameObject.activeSelf
        local state = (shown and "shown " or "hidden ") .. txt.text
        if state ~= last then print("banner", state) last = state end
        local x = txt.transform.localPosition.x
        if shown and (txt.text ~= lastText or x > lastX + 1) then print("pass", txt.text) end
        lastText, lastX = txt.text, x
    end)
end

function G.Start()
    local toast = UISimpleMsg.Show("Saved")
    print("toast", toast.TextMsgShow.text, toast.MainPanel.localPosition.y)
    StartRoutine(function()
        WaitForSeconds(1)
        local second = UISimpleMsg.Show("Second")
        print("toasts rising", tostring(second.GUID), string.format("%.0f", toast.MainPanel.localPosition.y))
    end)

    watchBanner()
    -- 10 characters of 10 units + 450 at 1100 units per second: half a second a pass.
    UIWorldBannerMsg.SetBannerSpeed(1100, 0)
    UIWorldBannerMsg.AddMsg(string.rep("a", 10))
    UIWorldBannerMsg.SetBannerMsgLoop(2)
    UIWorldBannerMsg.AddMsg(string.rep("b", 10))
    StartRoutine(function()
        WaitForSeconds(3)
        UIWorldBannerMsg.SetBannerMsgLoop(1)
        UIWorldBannerMsg.AddMsg(string.rep("c", 10))
    end)
end

function G.OnUIOpen(view) print("OnUIOpen", view.UIPath, tostring(view.GUID)) end
function G.OnUIClose(view) print("OnUIClose", view.UIPath, tostring(view.GUID), string.format("%.1f", Time.time)) end
return G
