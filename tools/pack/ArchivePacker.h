#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ArchiveIndex.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace gh {

// Builds packed asset archives and the manifest archive (docs/formats.md).
class ArchivePacker {
public:
    // An asset whose bytes are the zip entry `entry`. The entry is written with the first asset that
    // names it; later assets of the same entry may pass empty bytes.
    void Add(std::string name, std::string type, std::string entry, std::string bytes,
             nlohmann::json fields = nlohmann::json::object());
    void AddTemplate(const std::string& name, std::string json) {
        Add(name, "SceneObject", name + ".json", std::move(json));
    }
    void AddTexture(const std::string& name, std::string png) {
        Add(name, "Texture2D", name + ".png", std::move(png));
    }
    // A sprite of an image entry added before (by AddTexture: name + ".png").
    void AddSprite(std::string name, std::string imageEntry, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                   Vector4 border = {});
    void AddAudio(const std::string& name, std::string wav) {
        Add(name, "AudioClip", name + ".wav", std::move(wav));
    }
    void AddText(const std::string& name, std::string text) {
        Add(name, "TextAsset", name + ".txt", std::move(text));
    }
    // A zip entry that no asset names.
    void AddEntry(std::string entry, std::string bytes);

    const ArchiveIndex& index() const { return m_index; }
    // The zip: index.json first, then the entries in the order added. Empty when writing failed.
    std::string Build() const;

    // Fills `out` from a folder: with `indexPath` (or the folder's own index.json) the files it names,
    // else an index made from the files (docs/formats.md). False (with `error`) when an index is bad
    // or names a file the folder lacks.
    static bool FromFolder(const std::string& folder, const std::string& indexPath, ArchivePacker& out,
                           std::string* error);
    // Loads the archive as the engine would and decodes every asset; false (with `error`) when the
    // archive is refused, an asset does not decode or one is of a type the engine does not know.
    static bool Check(std::string_view archive, std::string* error);

    // The manifest archive ("StreamingAssets") of these direct dependencies and variant archives.
    static std::string BuildManifest(const std::map<std::string, std::vector<std::string>>& dependencies,
                                     const std::vector<std::string>& variants = {});

private:
    ArchiveIndex m_index;
    std::vector<std::pair<std::string, std::string>> m_entries;  // in order added
};

}  // namespace gh
