#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace gh {

// The dependency manifest of the packed asset archives: each archive's direct dependencies, and the
// archives that carry a variant ("<base>.<variant>"). It lives as the asset "ArchiveManifest" in the
// manifest archive "StreamingAssets" (docs/formats.md).
class ArchiveManifest : public Object {
    GH_OBJECT(ArchiveManifest, Object)
public:
    static constexpr const char* kFormat = "gamehost.manifest/1";

    // Null (with `error`) for bad JSON, another format version or the wrong shape.
    static ArchiveManifest* Parse(std::string_view json, std::string* error = nullptr);
    // The JSON of a manifest (the pack tool writes it).
    static std::string Serialize(const std::map<std::string, std::vector<std::string>>& dependencies,
                                 const std::vector<std::string>& variants);

    // Every archive name, sorted.
    std::vector<std::string> GetAllArchives() const;
    std::vector<std::string> GetAllArchivesWithVariant() const { return m_variants; }
    // Empty for an unknown archive.
    std::vector<std::string> GetDirectDependencies(std::string_view archive) const;
    // Direct and indirect, depth-first with each archive's own dependencies before it, every name once
    // and never `archive` itself, so a cycle ends.
    std::vector<std::string> GetAllDependencies(std::string_view archive) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> m_dependencies;
    std::vector<std::string> m_variants;
};

}  // namespace gh
