-- The lobby view: a template's UIViewBehaviour with LuaName "UIHall" binds this module. The host calls
-- New() for the view table, then Awake(table, view, gameObject, viewUtils), and relays Start, OnEnable,
-- OnDisable, OnUpdate and OnDestroy to the table. Every function here is optional.
local UIHall = {}
UIHall.__index = UIHall

function UIHall.New()
    print("UIHall.New")
    return setmetatable({}, UIHall)
end

function UIHall:Awake(view, go, utils)
    print("UIHall.Awake: " .. go.name)
    self.view = view
    -- Click handlers are released by the view when it is destroyed.
    view:AddClickCall_L(utils:Find(go, "BtnStart"), UIHall.OnStartClick, self)
end

function UIHall:OnEnable() print("UIHall.OnEnable") end

function UIHall:Start()
    print("UIHall.Start: view " .. tostring(self.view.GUID) .. " on " .. self.view.transform.parent.name)
    -- Lobby music: the clip "bgm_lobby" of the packed archive "music/bgm_lobby" in the download
    -- folder ("make demo" packs it from demo/Archives). Without the archive nothing plays.
    AudioManager.Instance:PlayBgMusic("Music/bgm_lobby")
    local music = SceneObject.Find("AudioManager"):GetComponent(AudioSource)
    if music.isPlaying then
        print("UIHall: lobby music " .. music.clip.name .. " playing, looping " .. tostring(music.loop))
    else
        print("UIHall: no lobby music (the archive music/bgm_lobby is not in the download folder)")
    end
    -- Close after two seconds, the way a view closes itself.
    StartRoutine(function()
        WaitForSeconds(2)
        self.view:DoClose()
    end)
end

function UIHall:OnUpdate()
    if not self.updating then
        self.updating = true
        print("UIHall.OnUpdate: called every frame")
    end
end

function UIHall:OnStartClick(btn)
    print("UIHall: " .. btn.name .. " clicked")
    -- A confirmation from the template "UI/UIMessageBox": every Show opens a box of its own, which
    -- closes itself once answered.
    UIMessageBox.Show("Start the game?", "Lobby",
        UIMessageBox.OnBtnClick(function() print("UIHall: confirmed") end),
        UIMessageBox.OnBtnClick(function() print("UIHall: not now") end))
end

function UIHall:OnDisable() print("UIHall.OnDisable") end
function UIHall:OnDestroy() print("UIHall.OnDestroy") end

return UIHall
