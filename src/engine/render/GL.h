#pragma once

namespace gh {

// Low-level render state.
class GL {
public:
    // Draw back faces instead of front faces (mirror renders flip the winding); off by default.
    static bool invertCulling() { return s_invertCulling; }
    static void SetInvertCulling(bool v) { s_invertCulling = v; }
    static void Reset() { s_invertCulling = false; }

private:
    static inline bool s_invertCulling = false;
};

}  // namespace gh
