-- The music state machine as one sequence, with 1/4 s frames. Clips are 100 sample frames a second:
-- Music/bgm_a and Music/bgm_b last 2 s, Music/click 0.5 s. Music/bad and Broken/bgm_a do not decode,
-- so every load of them writes an error line: counting those lines counts the loads.
local function f(x) return string.format("%.2f", x) end

function Main()
    local am = AudioManager.Instance
    local music = SceneObject.Find("AudioManager"):GetComponent(AudioSource)
    local effects = SceneObject.Find("AudioManager/OneShot"):GetComponent(AudioSource)
    local function state(what)
        print(what .. ": " .. (music.clip and music.clip.name or "none") .. " playing " .. tostring(music.isPlaying)
            .. " paused " .. tostring(music.isPaused) .. " loop " .. tostring(music.loop) .. " at " .. f(music.time))
    end

    StartRoutine(function()
        am:PlayBgMusic("Music/bgm_a")
        state("1 play")
        WaitForSeconds(0.5)
        am:PlayBgMusic("Music/bgm_a")
        state("2 the same clip again")
        am:SoundPow(false)
        state("3 switched off")
        am:PlayBgMusic("Music/bad")
        state("4 another clip while off")
        am:PlaySoundEffect("Music/bad")
        am:PlayOneShot("Music/click")
        print("5 effect gated: " .. tostring(effects.clip) .. ", one-shots " .. effects.oneShotCount)
        WaitForSeconds(0.5)
        am:SoundPow(true)
        state("6 switched on")
        WaitForSeconds(0.5)
        state("6 later")
        am:StopBgMusic()
        state("7 stopped")
        am:PlayBgMusic("Broken/bgm_a")
        am:PlayBgMusic("Music/bgm_a")
        state("7 played again")
        am:PlayBgMusic("Broken/bgm_a")
        state("8 a path with the same asset name")

        am:PlayOneShot("Music/bad")
        am:PlayOneShot("Music/bad", 0.5)
        print("9 one-shots of a path that loads nothing: " .. effects.oneShotCount)
        local ok, e = pcall(am.PlayOneShot, am, {})
        print("10 PlayOneShot({}): " .. tostring(ok) .. " " .. tostring(e))
        Application.Quit()
    end)
end
