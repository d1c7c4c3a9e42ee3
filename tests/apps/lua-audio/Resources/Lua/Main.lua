-- The audio manager seen from scripts: its objects, music requests over time, the switches, one-shots,
-- the clip forms and the errors of calls that fit no form. Clips are 100 sample frames a second:
-- Music/bgm_a and Music/bgm_b last 2 s, Music/click 0.5 s.
local function f(x) return string.format("%.2f", x) end

function Main()
    local am = AudioManager.Instance
    local root = SceneObject.Find("AudioManager")
    local music = root:GetComponent(AudioSource)
    local effects = root.transform:Find("OneShot").gameObject:GetComponent(AudioSource)
    print("one manager: " .. tostring(rawequal(am, AudioManager.Instance))
        .. ", on " .. tostring(am.gameObject)
        .. ", effects on " .. effects.transform.parent.name .. "/" .. effects.gameObject.name)
    print("switches " .. tostring(am.isOpenBgMusic) .. " " .. tostring(am.isOpenSoundEffect)
        .. ", volumes " .. f(am:GetBgAudioVolume()) .. " " .. f(am:GetShotAudioVolume()))

    am:SetBgAudioVolume(0.5)
    am:SetShotAudioVolume(0.25)
    print("volumes set: " .. f(am:GetBgAudioVolume()) .. " " .. f(music.volume) .. " " .. f(effects.volume))

    am:PlayBgMusic("Music/bgm_a")
    print("music " .. tostring(music.clip) .. " playing " .. tostring(music.isPlaying)
        .. " loop " .. tostring(music.loop))

    am:PlayOneShot("Music/click")
    am:PlayOneShot("Music/click", 0.5)
    print("one-shots " .. effects.oneShotCount)

    local made = AudioClip.Create("made", 50, 1, 100)
    am:PlaySoundEffect(made)
    print("effect " .. effects.clip.name .. " playing " .. tostring(effects.isPlaying)
        .. ", length " .. f(made.length))

    local cases = {
        {"PlayOneShot", {5}}, {"PlayOneShot", {"Music/click", "loud"}}, {"PlayOneShot", {}},
        {"PlayBgMusic", {true}}, {"PlaySoundEffect", {Vector3.zero}}, {"SoundPow", {1}},
        {"PlayBgMusic", {"Music/bgm_a", 1}},
    }
    for _, case in ipairs(cases) do
        local ok, e = pcall(am[case[1]], am, unpack(case[2], 1, table.maxn(case[2])))
        local expected = "invalid arguments to method: AudioManager." .. case[1]
        print((not ok and string.find(e, expected, 1, true)) and ("refused: " .. case[1])
            or ("not refused: " .. case[1] .. " " .. tostring(e)))
    end
    for _, name in ipairs({"PlayBgMusic", "PlaySoundEffect", "PlayOneShot"}) do
        local ok, e = pcall(am[name], am, nil)
        print("nil path for " .. name .. ": " .. tostring(ok) .. " " .. tostring(e))
    end
    am:SoundPow(false)
    for _, name in ipairs({"PlayBgMusic", "PlaySoundEffect"}) do
        local ok = pcall(am[name], am, nil)
        print("nil path for " .. name .. " with the switch off: " .. tostring(ok))
    end
    am:SoundPow(true)

    StartRoutine(function()
        WaitForSeconds(0.5)
        am:PlayBgMusic("Music/bgm_a")
        WaitForSeconds(0.5)
        print("the same tune again does not restart: " .. f(music.time))
        am:PlayBgMusic("Music/bgm_b")
        print("switched to " .. music.clip.name .. " at " .. f(music.time))
        WaitForSeconds(0.5)
        am:SoundPow(false)
        am:PlayBgMusic("Music/bgm_a")
        am:PlaySoundEffect("Music/click")
        am:PlayOneShot("Music/click")
        print("switched off: paused " .. tostring(music.isPaused) .. " " .. music.clip.name
            .. " " .. f(music.time) .. ", effect " .. effects.clip.name
            .. ", one-shots " .. effects.oneShotCount)
        WaitForSeconds(0.5)
        am:SoundPow(true)
        WaitForSeconds(0.25)
        print("switched on: playing " .. tostring(music.isPlaying) .. " " .. f(music.time))
        am:StopBgMusic()
        print("stopped: clip " .. tostring(music.clip))
        Application.Quit()
    end)
end
