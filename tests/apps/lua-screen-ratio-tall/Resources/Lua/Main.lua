-- ScreenRatioInfo read and written from Lua; the screen size comes from the player's --screen.
function Main()
    local S = ScreenRatioInfo
    print(string.format("before Set: %g x %g, match width %s, offset %g", S.ScreenWidth, S.ScreenHeight,
                        tostring(S.CanvasMatchWidth), S.ScreenPxOffset))
    S.Set()
    print(string.format("screen %g x %g, ratio %.7f, match width %s, canvas %.4f x %.4f, scale %.7f",
                        S.ScreenWidth, S.ScreenHeight, S.ScreenRatio, tostring(S.CanvasMatchWidth),
                        S.CanvasRealWidth, S.CanvasRealHeight, S.CanvasScaleToScreen))
    local offsetMin, offsetMax = S.GetRectOffset(S.ScreenPxOffset)
    print(string.format("offsets (%.4f, %g) (%.4f, %g)", offsetMin.x, offsetMin.y, offsetMax.x, offsetMax.y))

    S.ScreenPxOffset = 44
    S.CanvasRealWidth = 100
    print(string.format("written: offset %g, canvas width %g", S.ScreenPxOffset, S.CanvasRealWidth))
    print("instance: " .. type(ScreenRatioInfo.New()))
    print(select(2, pcall(S.GetRectOffset, "wide")))
end
