/*
 * Gathers zip entries and an index of the assets that name them, then turns both into the bytes of
 * one zip. Assets go through Add, which keeps the index and the entry list in step; AddEntry
 * touches the entries alone. FromFolder fills a packer from disk by calling Add for each asset,
 * and Build writes what was gathered. Check takes the opposite path: it hands finished bytes to
 * the engine's loader and judges them by what loads and what is logged.
 */
#include "ArchivePacker.h"

#include <algorithm>
#include <filesystem>

#include "ZipWriter.h"
#include "engine/content/ArchiveManifest.h"
#include "engine/content/AssetArchive.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/TemplateIO.h"

namespace gh {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Parsing runs with exceptions off, so broken JSON yields a discarded value that is no object and
// the answer is false. The object test must come first, because value() throws on other JSON types
// such as an array.
bool IsTemplate(const std::string& bytes) {
    json doc = json::parse(bytes, nullptr, false);
    return doc.is_object() && doc.value("format", json()) == TemplateIO::kFormat;
}

}  // namespace

void ArchivePacker::Add(std::string name, std::string type, std::string entry, std::string bytes,
                        json fields) {
    // Searched before `entry` is moved into the index below. The first bytes given for an entry
    // win: a later asset naming it gets its index record, but its bytes are dropped.
    bool known =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == entry; });
    if (!known) m_entries.emplace_back(entry, std::move(bytes));
    m_index.assets.push_back({std::move(name), std::move(type), std::move(entry),
                              fields.is_object() ? std::move(fields) : json::object()});
}

void ArchivePacker::AddSprite(std::string name, std::string imageEntry, Rect rect, Vector2 pivot,
                              Vector4 border) {
    json fields = {{"rect", {rect.x, rect.y, rect.width, rect.height}},
                   {"pivot", {pivot.x, pivot.y}},
                   {"border", {border.x, border.y, border.z, border.w}}};
    // Passes empty bytes, which Add ignores only when the image entry exists already. Called
    // before the image is added, this would create an empty entry and the image's own bytes would
    // then be dropped.
    Add(std::move(name), "Sprite", std::move(imageEntry), {}, std::move(fields));
}

void ArchivePacker::AddEntry(std::string entry, std::string bytes) {
    // Does not search for an entry of the same name, so the caller keeps names unique; adding one
    // twice writes it twice.
    m_entries.emplace_back(std::move(entry), std::move(bytes));
}

std::string ArchivePacker::Build() const {
    ZipWriter zip;
    zip.Add(ArchiveIndex::kFileName, m_index.Serialize());
    // The results need no check: after a failed Add, ZipWriter refuses the rest and Finish returns
    // an empty string.
    for (const auto& [entry, bytes] : m_entries) zip.Add(entry, bytes);
    return zip.Finish();
}

bool ArchivePacker::FromFolder(const std::string& folder, const std::string& indexPath, ArchivePacker& out,
                               std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail(folder + " is not a folder");
    std::string index = indexPath;
    if (index.empty() && fs::is_regular_file(fs::path(folder) / ArchiveIndex::kFileName, ec))
        index = (fs::path(folder) / ArchiveIndex::kFileName).string();

    // Reset only once `folder` proved to be a folder; a failure after this can leave `out` partly
    // filled.
    out = ArchivePacker();
    if (!index.empty()) {
        std::optional<std::string> text = FileUtil::ReadAll(index);
        if (!text) return fail("cannot read " + index);
        std::string why;
        std::optional<ArchiveIndex> parsed = ArchiveIndex::Parse(*text, &why);
        if (!parsed) return fail(index + ": " + why);
        for (ArchiveIndex::Asset& a : parsed->assets) {
            fs::path file = fs::path(folder) / a.entry;
            std::string bytes;
            // Two assets may share an entry, such as a texture and its sprite. The file is read
            // for the first one; the second passes empty bytes that Add drops.
            bool known = std::any_of(out.m_entries.begin(), out.m_entries.end(),
                                     [&](const auto& e) { return e.first == a.entry; });
            if (!known) {
                if (!fs::is_regular_file(file, ec))
                    return fail("asset '" + a.name + "': no file " + file.string());
                std::optional<std::string> b = FileUtil::ReadAll(file.string());
                if (!b) return fail("cannot read " + file.string());
                bytes = std::move(*b);
            }
            out.Add(std::move(a.name), std::move(a.type), std::move(a.entry), std::move(bytes),
                    std::move(a.fields));
        }
        return true;
    }

    // No index: one asset per file (two for an image), in path order.
    std::vector<std::string> files;
    // is_regular_file follows links, so the is_symlink test is what keeps linked files out.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    if (ec) return fail("cannot list " + folder + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files) {
        std::optional<std::string> bytes = FileUtil::ReadAll((fs::path(folder) / rel).string());
        if (!bytes) return fail("cannot read " + rel);
        // The name drops folder and extension while the entry keeps the whole path: "ui/Icon.PNG"
        // gives the name "Icon", the entry "ui/Icon.PNG" and, lowered, the extension ".png".
        std::string name = fs::path(rel).stem().string();
        std::string ext = TextCodec::Lower(fs::path(rel).extension().string());
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
            out.Add(name, "Texture2D", rel, std::move(*bytes));
            // Comes after the texture, which brought the bytes of the shared entry.
            out.Add(name, "Sprite", rel, {});
        } else if (ext == ".wav") {
            out.Add(name, "AudioClip", rel, std::move(*bytes));
        } else if (ext == ".controller") {
            out.Add(name, "AnimatorController", rel, std::move(*bytes));
        } else if (ext == ".anim") {
            out.Add(name, "AnimationClip", rel, std::move(*bytes));
        } else if (ext == ".json" && IsTemplate(*bytes)) {
            out.Add(name, "SceneObject", rel, std::move(*bytes));
        } else {
            out.Add(name, "TextAsset", rel, std::move(*bytes));
        }
    }
    return true;
}

bool ArchivePacker::Check(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    LogCapture log(true);
    std::string why;
    AssetArchive* archive = AssetArchive::LoadFromMemory(bytes, &why);
    if (!archive) return fail(why);
    // Five names but four loaded objects fail the check, even with nothing logged.
    size_t known = archive->GetAllAssetNames().size();
    size_t loaded = archive->LoadAllAssets(Object::StaticType()).size();
    archive->Unload(true);
    // No frame ends here to free what the check destroyed.
    ObjectRegistry::FreeDead();
    std::string lines;
    // Any line not at Info level fails the check even when the counts agree, and the joined lines
    // become the error text.
    for (const LogCapture::Line& l : log.Lines())
        if (l.level != LogLevel::Info) lines += (lines.empty() ? "" : "\n") + l.text;
    if (loaded != known || !lines.empty()) return fail(lines.empty() ? "an asset does not load" : lines);
    return true;
}

std::string ArchivePacker::BuildManifest(const std::map<std::string, std::vector<std::string>>& dependencies,
                                         const std::vector<std::string>& variants) {
    ArchivePacker p;
    p.Add("ArchiveManifest", "ArchiveManifest", "ArchiveManifest.json",
          ArchiveManifest::Serialize(dependencies, variants));
    return p.Build();
}

}  // namespace gh
