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
    self:ShowRadar(utils:Find(go, "Radar"))
    self.richText = utils:Find(go, "RichText")
    self:InitRowList(go)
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
    self:ShowRichText(self.richText)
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

-- The player's five values on the radar chart, in the order bottom-left, bottom-right, right, apex,
-- left (its corner labels run bottom-left, apex, left, bottom-right, right).
function UIHall:ShowRadar(radar)
    GameUtils.SetRadar(radar, 0.9, 0.6, 0.75, 1, 0.4)
    -- Any UI object hands its pointer events to script functions through a listener.
    PointerEventListener.Get(radar).onClick = function(e)
        print(string.format("UIHall: radar tapped at %.0f, %.0f", e.position.x, e.position.y))
    end
end

-- The rich text shows its link in blue and its emoji tag as an image from "Icon/Emoji", made when
-- the text is first enabled.
function UIHall:ShowRichText(rich)
    print("UIHall: rich text " .. rich:GetComponent(Text).text)
    local emoji = rich.transform:Find("Image")
    local sprite = emoji and emoji:GetComponent(Image).sprite
    print("UIHall: emoji image " .. (sprite and sprite.name or "missing"))
end

-- A list of 1,000 rows through UIGroup: only the cells the view needs exist, and each is filled from
-- the script's data when it comes into view.
function UIHall:InitRowList(go)
    self.rows = {}
    for i = 1, 1000 do self.rows[i] = "Row " .. i end
    self.rowList = go.transform:Find("RowList"):GetComponent(UIGroup)
    self.rowList.onInitializeItem = UIGroup.OnInitializeItem(UIHall.FillRow, self)
    self.rowList:OnInit(#self.rows)
    local grid = go.transform:Find("RowList/Grid")
    print("UIHall: a list of " .. #self.rows .. " rows in " .. grid.childCount .. " cells")
    -- Half way down after a second: the cells that leave the view show the rows that enter it.
    StartRoutine(function()
        WaitForSeconds(1)
        if not self.rowList then return end
        self.rowList:SetViewNormalizedPosition(0.5)
        print("UIHall: scrolled to the middle, " .. grid.childCount .. " cells, top cell " .. UIHall.TopRow(grid))
    end)
end

function UIHall:FillRow(cell, index)
    cell.transform:Find("Label"):GetComponent(Text).text = self.rows[index + 1]
end

-- The label of the shown cell nearest the top of the list.
function UIHall.TopRow(grid)
    local label, top
    for i = 0, grid.childCount - 1 do
        local cell = grid:GetChild(i)
        if cell:GetComponent(CanvasGroup).alpha > 0 and (top == nil or cell.localPosition.y > top) then
            label, top = cell:Find("Label"):GetComponent(Text).text, cell.localPosition.y
        end
    end
    return label
end

function UIHall:OnDisable() print("UIHall.OnDisable") end
function UIHall:OnDestroy() print("UIHall.OnDestroy") end

return UIHall
