-- Tweens from Lua: completion callbacks run once, at the end; killed tweens and tweens of destroyed
-- objects never complete; a failing callback is logged and the other tweens go on.
function Main()
    local box = SceneObject.New("Box").transform
    local done = 0
    Tweens.Scale(box, 2, 0.5):SetEase(Ease.Linear):OnComplete(function()
        done = done + 1
        print("scale done " .. done .. " at " .. tostring(box.localScale))
    end)

    local last
    local seq = Tweens.NewSequence()
    seq:Append(Tweens.Number(0, 10, 0.3, function(v) last = v end):SetEase(Ease.Linear))
        :AppendInterval(0.2)
        :AppendCallback(function() print("sequence callback, number at " .. last) end)
    local Watcher = {name = "watcher"}
    function Watcher:Done() print(self.name .. ": sequence done") end
    seq:OnComplete(Tween.Callback(Watcher.Done, Watcher))

    local killed = Tweens.Move(box, Vector3(5, 0, 0), 1):OnComplete(function() print("killed tween completed") end)
    killed:Kill()
    print("killed is alive: " .. tostring(IsAlive(killed)))

    local other = SceneObject.New("Other")
    Tweens.Scale(other.transform, 3, 1):OnComplete(function() print("tween of a destroyed object completed") end)
    Object.Destroy(other)

    Tweens.Number(0, 1, 0.1, function() end):OnComplete(function() error("boom in a completion callback") end)

    print("no target: " .. tostring(Tweens.Scale(nil, 2, 1)))
    print(select(2, pcall(Tweens.Scale, box, "big", 1)))
    print(select(2, pcall(function() Tweens.Number(0, 1, 1, function() end):From(Vector3.one) end)))
end
