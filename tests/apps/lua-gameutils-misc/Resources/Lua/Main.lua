-- Bits, GUIDs, the number tween on a text, screen capture and the little members of GameUtils.
function Main()
    print("bits", tostring(GameUtils.GetBitValue(1, 0)), tostring(GameUtils.GetBitValue(-2147483648, 31)),
        tostring(GameUtils.GetBitValue(2, 33)), GameUtils.SetBitValue(0, 0, true), GameUtils.SetBitValue(0, 31, true))
    print("bit 32", pcall(GameUtils.SetBitValue, 0, 32, true))
    local guid = GameUtils.NewGuid()
    print("guid", #guid, tostring(guid == string.lower(guid)), tostring(guid:match("^%x+%-%x+%-%x+%-%x+%-%x+$") ~= nil))
    GameUtils.DelayShow(nil, 5)

    local score = SceneObject.Find("Score"):GetComponent(Text)
    local tween = score:DoNumber(0, 100, 1)
    print("tween target", tostring(rawequal(tween.target, score)))
    local seen, wholes = {}, true
    UpdateBeat:Add(function()
        local t = score.text
        if t ~= seen[#seen] then seen[#seen + 1] = t end
        if not t:match("^%d+$") and t ~= "-" then wholes = false end
    end)
    StartRoutine(function()
        WaitForSeconds(1.5)
        print("counted", seen[#seen], "whole numbers only", tostring(wholes), "steps", tostring(#seen > 5))
        -- The red image covers the two bottom-left pixels.
        local shot = GameUtils.CaptureScreen(0, 0, 3, 1)
        print("capture", shot.width, shot.height)
        print("empty capture", pcall(GameUtils.CaptureScreen, -10, 0, 5, 1))
        local turned = GameUtils.RotateTexture(shot)
        print("rotated", turned.width, turned.height)
        local buffer = GameUtils.NewByteBuffer()
        buffer:WriteObject(7, "int")
        local back = GameUtils.NewByteBuffer(buffer:ToBytes())
        print("byte buffer", back:ReadInt())
        local request = GameUtils.NewHttpRequest("http://127.0.0.1:9/x", function() end)
        print("request", request.url, request.state == HttpRequest.States.Initial)
        print("over the UI", tostring(GameUtils.IsInputTouchOverUI()))
    end)
end
