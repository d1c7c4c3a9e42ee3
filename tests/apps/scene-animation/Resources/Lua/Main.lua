-- Character and entity animation seen from scripts, with 1/4 s frames: pausing and speeds, unknown
-- states, the name checks, the controller swap, placing, backgrounds, an entity with both an
-- animator and clips, the clip fallback, and trigger contacts reaching TriggerCb.
local function n(x)
    local s = string.format("%.2f", x)
    return s == "-0.00" and "0.00" or s
end
local function v(p) return "(" .. n(p.x) .. ", " .. n(p.y) .. ", " .. n(p.z) .. ")" end

function Main()
    local player = SceneObject.Find("Player"):GetComponent(MJPlayer)
    local anim = player.EntityAnim
    print("player runs " .. tostring(anim.runtimeAnimatorController) .. " in Idle " .. tostring(player:NowAnimIs("Idle")))

    player:PauseAnim(true)
    player:SetAnimSpeed(2)
    print("paused, then speed 2: animator speed " .. n(anim.speed))
    player:PauseAnim(false)
    print("unpaused: animator speed " .. n(anim.speed))

    player:PlayAnim("Dance")
    print("unknown state: still Idle " .. tostring(player:NowAnimIs("Idle")) .. ", HasAnim "
        .. tostring(player:HasAnim("Dance")) .. " " .. tostring(player:HasAnim("Attack")))

    player:SetPosition(Vector2(3, 4))
    print("placed at " .. v(player.transform.position))

    local function shown()
        local out = {}
        for i = 0, player.BgTrans.Length - 1 do out[#out + 1] = tostring(player.BgTrans[i].gameObject.activeSelf) end
        return table.concat(out, " ")
    end
    player:SetBg(1)
    print("SetBg(1): " .. shown())
    local ok, e = pcall(player.SetBg, player, 3)
    print("SetBg(3): " .. tostring(ok) .. ", " .. shown())
    print("SetBg error: " .. tostring(e))
    ok, e = pcall(player.ChangeAnimator, player, 2)
    print("ChangeAnimator(2): " .. tostring(ok) .. ", still " .. tostring(anim.runtimeAnimatorController))
    player:ChangeAnimator(1)
    print("ChangeAnimator(1): " .. tostring(anim.runtimeAnimatorController) .. " in Sit " .. tostring(player:NowAnimIs("Sit")))
    player:ChangeAnimator(0)

    -- The engine classes behind them.
    local info = anim:GetCurrentAnimatorStateInfo(0)
    print("state info: Idle " .. tostring(info:IsName("Idle")) .. ", full path "
        .. tostring(info.fullPathHash == Animator.StringToHash("Base Layer.Idle")) .. ", length " .. n(info.length)
        .. ", loop " .. tostring(info.loop) .. ", has Attack " .. tostring(anim:HasState(0, Animator.StringToHash("Attack"))))

    local both = SceneObject.Find("Both"):GetComponent(AnimatedEntity)
    both:PlayAnim("Roll")
    print("both: HasAnim Roll " .. tostring(both:HasAnim("Roll")) .. ", clips playing "
        .. tostring(both.EntityAnim2.isPlaying) .. ", Idle " .. tostring(both:NowAnimIs("Idle")))

    local dice = SceneObject.Find("Dice"):GetComponent(AnimatedEntity)
    print("dice plays its default clip: " .. tostring(dice:NowAnimIs("Spin")) .. ", top " .. dice.TopTrans.name)

    local bullet = SceneObject.New("Bullet")
    bullet:AddComponent(SphereCollider).radius = 0.25
    bullet.transform.position = Vector3(10, 0, 0)

    StartRoutine(function()
        player:PlayAnim("Attack")
        player:SetAnimSpeed(1)
        player:PauseAnim(false)
        WaitForSeconds(0.5)
        print("attack at " .. n(player:NowAnimTime()))
        player:PlayAnim("Attack")
        print("played again from " .. n(player:NowAnimTime()))
        player:CrossFadeAnim("Idle", 0.5)
        WaitForSeconds(0.5)
        print("crossfaded to Idle " .. tostring(player:NowAnimIs("Idle")))
        player:SetAnimTrigger("attack", true)
        player:SetAnimTrigger("attack", false)
        Yield(nil)
        print("trigger reset: Idle " .. tostring(player:NowAnimIs("Idle")))
        player:SetAnimTrigger("attack", true)
        Yield(nil)
        print("trigger set: Attack " .. tostring(player:NowAnimIs("Attack")))

        dice:PlayAnim("Roll")
        WaitForSeconds(0.5)
        print("dice rolls: " .. tostring(dice:NowAnimIs("Roll")) .. " at " .. n(dice:NowAnimTime()))
        local roll = dice.EntityAnim2:GetState("Roll")
        print("roll state: " .. roll.name .. " " .. n(roll.time) .. " of " .. n(roll.length) .. ", enabled "
            .. tostring(roll.enabled) .. ", none " .. tostring(dice.EntityAnim2:GetState("Nope")))
        dice:SetAnimTrigger("attack", true)
        dice:CrossFadeAnim("Spin", 0.5)
        dice:PauseAnim(true)
        print("dice paused: playing " .. tostring(dice.EntityAnim2.isPlaying))
        WaitForSeconds(0.5)
        dice:PauseAnim(false)
        dice:PlayAnim("Spin")
        print("dice unpaused: Spin " .. tostring(dice:NowAnimIs("Spin")) .. " from " .. n(dice:NowAnimTime()))

        -- Trigger contacts: nothing while TriggerCb is unset, then the other object's name.
        bullet.transform.position = Vector3(0.5, 0, 0)
        WaitForSeconds(0.25)
        bullet.transform.position = Vector3(10, 0, 0)
        WaitForSeconds(0.25)
        dice.TriggerCb = function(name) print("TriggerCb: " .. name) end
        bullet.transform.position = Vector3(0.5, 0, 0)
        WaitForSeconds(0.25)
        print("done")
        Application.Quit()
    end)
end
