/*
 * Opens a zip held in memory and hands out the objects its index describes, decoding them when
 * they are first asked for. Loading checks the index against the zip's entries and turns its
 * records into slots, which pair a record with a decoder from the type table. A request finds a
 * slot by name and type, and Get runs the decoder, which comes back to the archive for raw bytes
 * or a shared texture. Since a decoder may destroy the archive it is reading from, a count of
 * running decoders puts off freeing the data until the outermost one has returned.
 */
#include "engine/content/AssetArchive.h"

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/content/ArchiveManifest.h"
#include "engine/content/TextAsset.h"
#include "engine/content/detail/ZipReader.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"

namespace gh {

using nlohmann::json;

namespace {

// What an index type name stands for: `type` is matched against requests with IsA, and `decode`
// makes the object.
struct TypeEntry {
    const TypeInfo* type;
    AssetArchive::Decoder decode;
};

// Gives a reference into m_entries, so nothing is copied. It holds until the entry is taken or the
// archive releases its data.
const std::string& Bytes(AssetArchive& archive, const ArchiveIndex::Asset& asset) {
    // LoadFromMemory refuses an archive whose index names an absent entry; empty after a release.
    static const std::string kNone;
    const std::string* bytes = archive.EntryBytes(asset.entry);
    return bytes ? *bytes : kNone;
}

// Reads an optional array of exactly `n` numbers. A missing key counts as success and leaves the
// caller's defaults in `out`. On failure `out` may be half written: [1, 2, "x", 4] stores 1 and 2
// before it is refused, so callers must drop the values.
bool Numbers(const json& fields, const char* key, float* out, size_t n, std::string* error) {
    auto it = fields.find(key);
    if (it == fields.end()) return true;
    bool ok = it->is_array() && it->size() == n;
    for (size_t i = 0; ok && i < n; ++i) {
        ok = (*it)[i].is_number();
        if (ok) out[i] = (*it)[i].get<float>();
    }
    if (!ok && error) *error = std::string("'") + key + "' needs " + std::to_string(n) + " numbers";
    return ok;
}

// Builds a sprite on the texture of its entry, which other sprites of that image share. The fields
// are checked after the texture is decoded because the default rect and the bounds test need its
// size.
Object* DecodeSprite(AssetArchive& archive, const ArchiveIndex::Asset& asset, std::string* error) {
    Texture2D* tex = archive.EntryTexture(asset.entry, error);
    if (!tex) return nullptr;
    float rect[4] = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    float ppu = 100;
    if (!Numbers(asset.fields, "rect", rect, 4, error) || !Numbers(asset.fields, "pivot", pivot, 2, error) ||
        !Numbers(asset.fields, "border", border, 4, error))
        return nullptr;
    if (auto it = asset.fields.find("pixelsPerUnit"); it != asset.fields.end()) {
        // The value is compared as a float, so a positive number too small for a float becomes 0
        // and is refused too.
        if (!it->is_number() || !(it->get<float>() > 0)) {
            if (error) *error = "'pixelsPerUnit' needs a number above 0";
            return nullptr;
        }
        ppu = it->get<float>();
    }
    // The far edges may touch the image border. With a 64x32 image, x 32 and width 32 pass (64 <=
    // 64), while x 40 and width 32 fail (72 > 64).
    if (!(rect[2] > 0 && rect[3] > 0 && rect[0] >= 0 && rect[1] >= 0 && rect[0] + rect[2] <= tex->width() &&
          rect[1] + rect[3] <= tex->height())) {
        if (error) *error = "the sprite's rect lies outside its image";
        return nullptr;
    }
    Sprite* s = Sprite::Create(tex, Rect(rect[0], rect[1], rect[2], rect[3]), {pivot[0], pivot[1]}, ppu,
                               {border[0], border[1], border[2], border[3]});
    s->SetName(asset.name);
    return s;
}

// The table is built on first use, so a registration from another file's static initialiser still
// finds the engine's types in place. Slots keep pointers to the decoders in it, which works
// because a std::map does not move its elements when others are added.
std::map<std::string, TypeEntry>& Types() {
    static std::map<std::string, TypeEntry> types = [] {
        std::map<std::string, TypeEntry> t;
        t["SceneObject"] = {
            &SceneObject::StaticType(),
            [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
                // Its messages name the archive and the entry: "ui/uihall/UIHall.json".
                return TemplateIO::LoadTemplate(Bytes(a, asset), error, a.GetName() + "/" + asset.entry);
            }};
        // No name is set here: the texture may serve several assets, and EntryTexture has already
        // chosen one.
        t["Texture2D"] = {&Texture2D::StaticType(),
                          [](AssetArchive& a, const ArchiveIndex::Asset& asset,
                             std::string* error) -> Object* { return a.EntryTexture(asset.entry, error); }};
        t["Sprite"] = {&Sprite::StaticType(), DecodeSprite};
        t["AudioClip"] = {
            &AudioClip::StaticType(),
            [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
                return AudioClip::FromWAV(Bytes(a, asset), asset.name, error);
            }};
        t["TextAsset"] = {&TextAsset::StaticType(),
                          [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string*) -> Object* {
                              // Taking the bytes is possible because Get runs a slot's decoder
                              // once and keeps the result.
                              auto* text = new TextAsset(a.TakeEntryBytes(asset.entry));
                              text->SetName(asset.name);
                              return text;
                          }};
        t["ArchiveManifest"] = {
            &ArchiveManifest::StaticType(),
            [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
                ArchiveManifest* m = ArchiveManifest::Parse(Bytes(a, asset), error);
                if (m) m->SetName(asset.name);
                return m;
            }};
        return t;
    }();
    return types;
}

}  // namespace

AssetArchive::Limits& AssetArchive::limits() {
    static Limits l;
    return l;
}

// Register a new type name before loading archives that use it: LoadFromMemory looks names up once
// and gives unknown ones no slot. Registering a known name again replaces its decoder in place,
// which also reaches open archives for assets not decoded yet.
void AssetArchive::RegisterAssetType(std::string typeName, const TypeInfo& type, Decoder decode) {
    Types()[std::move(typeName)] = {&type, std::move(decode)};
}

AssetArchive* AssetArchive::LoadFromFile(const std::string& path, std::string* error) {
    std::optional<std::string> bytes = FileUtil::ReadAll(path);
    if (!bytes) {
        if (error) *error = "cannot read the file";
        return nullptr;
    }
    return LoadFromMemory(*bytes, error);
}

AssetArchive* AssetArchive::LoadFromMemory(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> AssetArchive* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::unordered_map<std::string, std::string> entries;
    std::string why;
    if (!detail::ZipReader::ReadAll(bytes, {limits().maxEntryBytes, limits().maxTotalBytes}, entries, &why))
        return fail(std::move(why));
    auto indexEntry = entries.find(ArchiveIndex::kFileName);
    if (indexEntry == entries.end()) return fail("the archive holds no index.json");
    std::optional<ArchiveIndex> index = ArchiveIndex::Parse(indexEntry->second, &why);
    if (!index) return fail(std::move(why));

    auto* archive = new AssetArchive();
    // The index must reach its final place before the loop below, since the slots point at its
    // records.
    archive->m_index = std::move(*index);
    archive->m_slots.reserve(archive->m_index.assets.size());
    // The entry is checked before the type, so a record without its entry refuses the whole
    // archive even when its type is unknown. An unknown type whose entry exists costs just that
    // asset.
    for (const ArchiveIndex::Asset& a : archive->m_index.assets) {
        if (!entries.count(a.entry)) {
            Object::DestroyImmediate(archive);
            return fail("asset '" + a.name + "' names the entry " + a.entry +
                        ", which the archive does not hold");
        }
        auto type = Types().find(a.type);
        if (type == Types().end()) {
            Log::Warning("AssetArchive: asset '" + a.name + "' is of the unknown type " + a.type +
                         "; skipped");
            continue;
        }
        archive->m_slots.push_back({&a, type->second.type, &type->second.decode, {}});
        // Counted after the type check, so a skipped asset does not stop TakeEntryBytes from
        // moving the bytes out.
        ++archive->m_entryUsers[a.entry];
        // emplace keeps the first name: if textures "A" and "B" both use one entry, the shared
        // object is called "A".
        if (type->second.type == &Texture2D::StaticType()) archive->m_textureNames.emplace(a.entry, a.name);
    }
    entries.erase(indexEntry);
    archive->m_entries = std::move(entries);
    archive->SetName("AssetArchive");
    return archive;
}

// Decodes a slot at most once. `tried` is set on failure too, so a broken asset is logged once and
// later requests get null without another attempt.
Object* AssetArchive::Get(Slot& slot) {
    if (slot.tried || slot.decoding) return slot.object.Get();
    // A template that refers to its own archive may come back here for another asset, never for this
    // one: `decoding` answers none to a reference of an asset to itself.
    slot.decoding = true;
    // While this is above zero, OnDestroyObject leaves the data alone. Decoders can nest through
    // templates that load from the same archive, hence a count and not a flag.
    ++m_busy;
    std::string why;
    Object* obj = nullptr;
    try {
        obj = (*slot.decode)(*this, *slot.record, &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    --m_busy;
    slot.decoding = false;
    slot.tried = true;
    if (obj) {
        slot.object = obj;
        m_made.emplace_back(obj);  // a shared texture twice: destroying it again does nothing
    } else {
        Log::Error("AssetArchive: cannot load asset '" + slot.record->name + "' (" + slot.record->type +
                   "): " + why);
    }
    // Does the release that OnDestroyObject put off. With two nested decoders the inner call sees
    // a count of 1 and leaves it to the outer one.
    if (m_busy == 0 && !IsAlive()) Release();
    return obj;
}

// A match that fails to decode does not end the search; a later slot with the same name and a
// fitting type gets its turn.
Object* AssetArchive::LoadAsset(std::string_view name, const TypeInfo& type) {
    if (!IsAlive()) return nullptr;
    for (Slot& s : m_slots)
        if (s.record->name == name && s.type->IsA(type))
            if (Object* o = Get(s)) return o;
    return nullptr;
}

// Two texture assets that name the same entry put the same object into the result twice.
std::vector<Object*> AssetArchive::LoadAllAssets(const TypeInfo& type) {
    std::vector<Object*> out;
    if (!IsAlive()) return out;
    for (Slot& s : m_slots)
        if (s.type->IsA(type))
            if (Object* o = Get(s)) out.push_back(o);
    return out;
}

// Asks the slots and decodes nothing, so an asset that turns out to be broken is still reported.
// Assets of unknown type are not.
bool AssetArchive::Contains(std::string_view name) const {
    for (const Slot& s : m_slots)
        if (s.record->name == name) return true;
    return false;
}

std::vector<std::string> AssetArchive::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (const Slot& s : m_slots) out.push_back(s.record->name);
    return out;
}

// The pointer stays good until that entry is taken or the archive releases its data; removing
// other entries does not disturb it.
const std::string* AssetArchive::EntryBytes(const std::string& entry) const {
    auto it = m_entries.find(entry);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::string AssetArchive::TakeEntryBytes(const std::string& entry) {
    auto it = m_entries.find(entry);
    if (it == m_entries.end()) return {};
    auto users = m_entryUsers.find(entry);
    // The count covers assets of all known types and does not go down. An entry named by two text
    // assets is therefore copied for both, and its bytes stay in the archive.
    if (users != m_entryUsers.end() && users->second == 1) {
        std::string bytes = std::move(it->second);
        m_entries.erase(it);
        return bytes;
    }
    return it->second;
}

Texture2D* AssetArchive::EntryTexture(const std::string& entry, std::string* error) {
    // The record is made before decoding, so a failure is remembered as well: later calls repeat
    // the stored error without decoding the image again.
    auto [it, fresh] = m_textures.try_emplace(entry);
    TextureSlot& t = it->second;
    if (!fresh) {
        if (!t.texture && error) *error = t.error;
        return t.texture.Get();
    }
    const std::string* bytes = EntryBytes(entry);
    if (!bytes) {
        t.error = "no entry " + entry;
    } else {
        auto name = m_textureNames.find(entry);
        // An image that is used only by sprites has no texture name in the index and takes its
        // file stem: "ui/icon.png" becomes "icon".
        std::string texName =
            name != m_textureNames.end() ? name->second : std::filesystem::path(entry).stem().string();
        if (Texture2D* tex = Texture2D::FromImage(*bytes, std::move(texName), &t.error)) {
            t.texture = tex;
            m_made.emplace_back(tex);
        }
    }
    if (!t.texture && error) *error = t.error;
    return t.texture.Get();
}

void AssetArchive::Unload(bool unloadAllLoadedObjects) {
    if (!IsAlive()) return;
    if (unloadAllLoadedObjects) {
        // The list is moved to a local first, so the loop stays valid even if destroying an object
        // leads back into the archive.
        std::vector<Ref<Object>> made = std::move(m_made);
        m_made.clear();
        for (Ref<Object>& o : made) Object::DestroyImmediate(o.Get());
    }
    Object::DestroyImmediate(this);
}

// Freeing now would pull the bytes from under a running decoder, so in that case Get releases once
// the last one is done.
void AssetArchive::OnDestroyObject() {
    if (m_busy == 0) Release();
}

void AssetArchive::Release() {
    // The index and slots stay: a decoder running further up the stack still reads them.
    m_entries = {};
    m_entryUsers = {};
    m_textures = {};
    m_made = {};
}

}  // namespace gh
