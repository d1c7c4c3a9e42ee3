// Random events files into the player's reader: no crash, no sanitizer report. A file it takes is
// delivered whole, as the player would, over a small scene with a canvas and a button (so clicks by
// path find something), and a frame runs to hand the queued input to the engine.
#include <cstdint>
#include <limits>
#include <string>

#include "EventFeed.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TemplateIO.h"

namespace {

constexpr const char* kScene = R"({"format": "gamehost.template/1", "roots": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "fields": {"renderMode": 0}}],
   "children": [{"name": "Btn", "rect": {"sizeDelta": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Plain"}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        gh::RegisterEngineComponents();
        return true;
    }();
    (void)registered;
    gh::EventFeed feed;
    std::string error;
    if (feed.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        if (!gh::TemplateIO::LoadScene(kScene)) std::abort();
        // An entry that cannot be carried out stops a run; here the rest are delivered all the same.
        while (!feed.Deliver(std::numeric_limits<int64_t>::max(), &error)) {
        }
        gh::Player::Step(0.02);
    } else if (error.empty()) {
        std::abort();  // a refused file always says why
    }
    gh::Player::ResetEngine();
    return 0;
}
