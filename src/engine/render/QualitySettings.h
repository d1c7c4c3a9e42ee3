#pragma once

namespace gh {

// Renderer quality switches that effects change while they render.
class QualitySettings {
public:
    // How many lights light objects per pixel (the rest per vertex); 4 by default.
    static int pixelLightCount() { return s_pixelLightCount; }
    static void SetPixelLightCount(int n) { s_pixelLightCount = n < 0 ? 0 : n; }
    static void Reset() { s_pixelLightCount = 4; }

private:
    static inline int s_pixelLightCount = 4;
};

}  // namespace gh
