#pragma once

namespace gh {

// The HTTP client's global response cache switch. Requests consult it, together with their own
// per-request switch, before answering from a cached response.
class HttpCache {
public:
    static bool Enabled() { return s_enabled; }
    static void SetEnabled(bool enabled) { s_enabled = enabled; }

private:
    static inline bool s_enabled = true;
};

}  // namespace gh
