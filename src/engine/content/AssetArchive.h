#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/ArchiveIndex.h"
#include "engine/object/Ref.h"

namespace gh {

class Texture2D;

// A packed asset archive loaded from its zip bytes (docs/formats.md): the assets its index.json
// names, decoded on first request and kept, so asking twice gives the same object. The objects
// belong to the engine once made; Unload(false) leaves them alive, Unload(true) destroys them too.
class AssetArchive : public Object {
    GH_OBJECT(AssetArchive, Object)
public:
    // Decompressed sizes above these refuse the archive, whatever the zip declares.
    struct Limits {
        size_t maxEntryBytes = size_t{256} << 20;
        size_t maxTotalBytes = size_t{1} << 30;
    };
    static Limits& limits();

    // Makes an asset of one type from its record. Null (with `error`) when the bytes do not decode.
    using Decoder =
        std::function<Object*(AssetArchive& archive, const ArchiveIndex::Asset& asset, std::string* error)>;
    // The index type name `typeName` loads as objects of `type`. The engine's own types are known
    // from the start: SceneObject, Texture2D, Sprite, AudioClip, TextAsset, ArchiveManifest.
    static void RegisterAssetType(std::string typeName, const TypeInfo& type, Decoder decode);

    // Null (with `error`) for bytes that are no readable archive: see docs/formats.md for what that
    // covers. Never throws, whatever the bytes.
    static AssetArchive* LoadFromMemory(std::string_view bytes, std::string* error = nullptr);
    // The archive in the file at `path`, as LoadFromMemory; "cannot read the file" when it cannot be read.
    static AssetArchive* LoadFromFile(const std::string& path, std::string* error = nullptr);

    // The first asset of that name whose type is `type` or derives from it (any type for Object).
    Object* LoadAsset(std::string_view name, const TypeInfo& type);
    template <class T>
    T* LoadAsset(std::string_view name) {
        return static_cast<T*>(LoadAsset(name, T::StaticType()));
    }
    // Every asset of the type, in index order (those that fail to decode left out).
    std::vector<Object*> LoadAllAssets(const TypeInfo& type);
    template <class T>
    std::vector<T*> LoadAllAssets() {
        std::vector<T*> out;
        for (Object* o : LoadAllAssets(T::StaticType())) out.push_back(static_cast<T*>(o));
        return out;
    }
    bool Contains(std::string_view name) const;
    // Names in index order.
    std::vector<std::string> GetAllAssetNames() const;

    // Frees the archive (it is destroyed); with `unloadAllLoadedObjects` also destroys every object
    // made from it.
    void Unload(bool unloadAllLoadedObjects);

    // For decoders: an entry's bytes (null when absent), and the texture of an image entry, decoded
    // once and shared by every texture and sprite of that entry.
    const std::string* EntryBytes(const std::string& entry) const;
    // The bytes of an entry for an asset that keeps them: moved out when no other asset names the
    // entry (a text asset then costs no copy), copied otherwise.
    std::string TakeEntryBytes(const std::string& entry);
    Texture2D* EntryTexture(const std::string& entry, std::string* error);

protected:
    void OnDestroyObject() override;

private:
    struct Slot {
        const ArchiveIndex::Asset* record;
        const TypeInfo* type;
        const Decoder* decode;
        Ref<Object> object;
        bool tried = false;
        bool decoding = false;
    };
    struct TextureSlot {
        Ref<Texture2D> texture;
        std::string error;
    };
    Object* Get(Slot& slot);
    void Release();

    ArchiveIndex m_index;
    std::vector<Slot> m_slots;
    std::unordered_map<std::string, std::string> m_entries;
    std::unordered_map<std::string, int> m_entryUsers;  // entry -> assets naming it
    std::unordered_map<std::string, TextureSlot> m_textures;
    std::unordered_map<std::string, std::string> m_textureNames;  // entry -> name of its shared texture
    std::vector<Ref<Object>> m_made;  // every object made from the archive, shared textures included
    int m_busy = 0;                   // decoders running
};

}  // namespace gh
