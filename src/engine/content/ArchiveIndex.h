#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

// The table of contents of a packed asset archive, its entry "index.json": the assets in index order,
// each with its name, type and the zip entry holding its bytes (docs/formats.md).
struct ArchiveIndex {
    static constexpr const char* kFormat = "gamehost.archive/1";
    static constexpr const char* kFileName = "index.json";

    struct Asset {
        std::string name;
        std::string type;
        std::string entry;
        // The whole record, for the fields of one type (a sprite's rect, pivot, border).
        nlohmann::json fields = nlohmann::json::object();
    };
    std::vector<Asset> assets;

    // None (with `error`) for bad JSON, another format version or records of the wrong shape.
    static std::optional<ArchiveIndex> Parse(std::string_view json, std::string* error = nullptr);
    std::string Serialize() const;
};

}  // namespace gh
