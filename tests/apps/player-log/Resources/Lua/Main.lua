-- One line of each level in frame 0, one of information in frame 1.
print("info line")
Log.Warning("warning line")
Log.Error("error line")

function Main()
    StartRoutine(function()
        WaitForEndOfFrame()
        WaitForEndOfFrame()
        print("next frame " .. Time.frameCount)
    end)
end
