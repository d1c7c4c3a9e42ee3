-- The game-logic table. The host runs this file in a fresh Lua state when the game starts and calls
-- the functions below when something happens; each is optional.
local LGameMgr = {}

function LGameMgr.Start()
    print("LGameMgr.Start: frame " .. Time.frameCount .. ", fresh Lua state: " .. tostring(entryState == nil))
    local windows = ComponentSingletion_WindowMgr.Instance
    -- Presses show the effect "Battle/Effect/FX_Click" from now on.
    windows:ShowClickEffect()
    -- Loads the template "UI/UIHall", binds its script module and announces it through OnUIOpen.
    windows:CreateUIByName("UIHall")
    LGameMgr.ShowNotices()
end

-- A toast that rises and closes by itself, and a text on the scrolling banner (templates
-- "UI/UISimpleMsg" and "UI/UIWorldBannerMsg").
function LGameMgr.ShowNotices()
    local toast = UISimpleMsg.Show("Welcome to the lobby")
    print("LGameMgr: toast " .. toast.TextMsgShow.text)
    local news = "Gamehost demo: news scroll by on the banner"
    UIWorldBannerMsg.AddMsg(news)
    print("LGameMgr: banner " .. news)
end

function LGameMgr.OnUIOpen(view)
    print("LGameMgr.OnUIOpen: " .. tostring(view))
end

function LGameMgr.OnUIClose(view)
    print("LGameMgr.OnUIClose: " .. tostring(view))
end

function LGameMgr.OnNativeMsgGet(msgID, msg)
    print("LGameMgr.OnNativeMsgGet: " .. msgID .. " " .. msg)
end

function LGameMgr.OnApplicationFocus(hasFocus)
    print("LGameMgr.OnApplicationFocus: " .. tostring(hasFocus))
end

return LGameMgr
