#include "util/Test.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/content/ArchiveManifest.h"
#include "engine/content/AssetArchive.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

// A number in the general format with `digits` significant digits, as the platform's number texts
// are: fixed below the exponent `digits` and down to 1e-5, else "1.5E+100"; no trailing zeros.
std::string General(double v, int digits) {
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", digits, v);
    return text;
}

// The archive in a file, or null when it cannot be read or is no archive.
AssetArchive* LoadArchiveFile(const std::string& path, std::string* error) {
    std::optional<std::string> bytes = FileUtil::ReadAll(path);
    if (!bytes) {
        *error = "cannot read " + path;
        return nullptr;
    }
    return AssetArchive::LoadFromMemory(*bytes, error);
}

}  // namespace

void Test::Start() {
    std::string error;
    AssetArchive* archive = LoadArchiveFile(ArchivePath, &error);
    if (!archive) {
        Log::Info("Failed to load archive!");
        return;
    }
    std::vector<SceneObject*> objects = archive->LoadAllAssets<SceneObject>();
    if (!objects.empty()) SceneObject::Instantiate(objects.front());
    archive->Unload(false);

    AssetArchive* manifestArchive = LoadArchiveFile(ManifestPath, &error);
    if (!manifestArchive) {
        Log::Error("Test: the manifest archive cannot be loaded: " + error);
        return;
    }
    ArchiveManifest* manifest = manifestArchive->LoadAsset<ArchiveManifest>("ArchiveManifest");
    manifestArchive->Unload(false);
    if (!manifest) {
        Log::Error("Test: " + ManifestPath + " holds no ArchiveManifest");
        return;
    }
    for (const std::string& name : manifest->GetAllArchives()) {
        Log::Info(name);
        for (const std::string& dependency : manifest->GetAllDependencies(name))
            Log::Info("--->" + dependency);
    }
}

void Test::OnClickBtn() {
    Log::Info("OnClickBtn:" + General(Time::realtimeSinceStartup(), 7));
}

std::string Test::ShowDoubleInShortString(double iValue) {
    if (std::isnan(iValue)) return "???";
    char text[64];
    std::snprintf(text, sizeof text, "%.5e", iValue);
    const std::string e5 = text;
    const size_t e = e5.find('e');
    if (e == std::string::npos) return General(iValue, 3);
    const int exponent = std::atoi(e5.c_str() + e + 1);
    if (exponent <= 2) {
        if (iValue < 1) {
            const float cut = static_cast<float>(static_cast<int32_t>(iValue * 100)) / 100.0f;
            return General(cut, 7);
        }
        return General(std::floor(iValue), 15);
    }
    if (exponent >= 93) return General(iValue, 3);
    // The text steps read the mantissa's digits; a negative value is shortened by its size.
    std::string mantissa = e5.substr(0, e);
    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    const int k = exponent % 3;
    mantissa.erase(1, 1);
    // The first k + 3 digits with the point after the first k + 1.
    const size_t whole = static_cast<size_t>(k) + 1;
    const std::string digits = mantissa.substr(0, whole) + "." + mantissa.substr(whole, 2);
    const int group = exponent / 3;
    static const char* const kSuffixes[] = {"K", "M", "B", "T"};
    std::string suffix =
        group <= 4 ? kSuffixes[group - 1] : std::string(2, static_cast<char>('a' + group - 5));
    return sign + digits + suffix;
}

}  // namespace gh
