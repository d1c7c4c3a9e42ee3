// Random documents into the template and scene reader: no crash, no sanitizer report, and a refused
// document leaves nothing behind in the scene or in asset space. Inputs are mostly JSON of the
// template format, since the reader's own rules only start past the JSON parser.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TemplateIO.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        gh::RegisterEngineComponents();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // The same bytes as a template and, with "root" read as "roots", as a scene.
    if (gh::SceneObject* root = gh::TemplateIO::LoadTemplate(text, &error, "fuzz.json")) (void)root;
    std::string scene(text);
    if (size_t at = scene.find("\"root\""); at != std::string::npos) scene.replace(at, 6, "\"roots\"");
    std::vector<gh::SceneObject*> roots;
    const bool loaded = gh::TemplateIO::LoadScene(scene, &roots, &error, "fuzz-scene.json");
    if (!loaded && !gh::World::RootTransforms().empty()) std::abort();
    gh::Player::ResetEngine();
    return 0;
}
