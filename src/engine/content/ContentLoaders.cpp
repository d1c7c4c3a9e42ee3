/*
 * Connects file extensions to the decoders of the plain asset types by registering one loader per
 * type with Resources. The loaders turn bytes into an object or return null, and those that can
 * fail log why; caching and path lookup stay with Resources. Registration replaces by type, so a
 * second call changes nothing.
 */
#include "engine/content/ContentLoaders.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace gh {

void RegisterContentLoaders() {
    const std::vector<std::string> images{".png", ".jpg", ".jpeg"};
    Resources::RegisterLoader(Texture2D::StaticType(), images,
                              [](const std::string& bytes, const std::string& name) {
                                  std::string error;
                                  Texture2D* tex = Texture2D::FromImage(bytes, name, &error);
                                  if (!tex)
                                      Log::Error("Resources: cannot load texture " + name + ": " + error);
                                  return static_cast<Object*>(tex);
                              });
    // Images are registered for two types, and a file loaded as both is decoded twice into
    // separate textures.
    Resources::RegisterLoader(
        Sprite::StaticType(), images, [](const std::string& bytes, const std::string& name) {
            std::string error;
            Texture2D* tex = Texture2D::FromImage(bytes, name, &error);
            if (!tex) {
                Log::Error("Resources: cannot load sprite " + name + ": " + error);
                // The cast gives both returns the same type, which the lambda's deduced return
                // type requires.
                return static_cast<Object*>(nullptr);
            }
            Sprite* s = Sprite::Create(
                tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())));
            // The texture was decoded for this sprite alone and is not in the Resources cache, so
            // the sprite has to answer for it.
            s->SetOwnsTexture(true);
            return static_cast<Object*>(s);
        });
    Resources::RegisterLoader(AudioClip::StaticType(), {".wav"},
                              [](const std::string& bytes, const std::string& name) {
                                  std::string error;
                                  AudioClip* clip = AudioClip::FromWAV(bytes, name, &error);
                                  if (!clip)
                                      Log::Error("Resources: cannot load audio clip " + name + ": " + error);
                                  return static_cast<Object*>(clip);
                              });
    // The list supplies endings for paths given without one and decides which files a folder scan
    // takes. A direct request for a TextAsset may name a file with another ending.
    Resources::RegisterLoader(
        TextAsset::StaticType(),
        {".txt", ".bytes", ".json", ".lua", ".xml", ".csv", ".html", ".htm", ".yaml", ".yml", ".fnt"},
        [](const std::string& bytes, const std::string& name) {
            auto* text = new TextAsset(bytes);
            text->SetName(name);
            return static_cast<Object*>(text);
        });
}

}  // namespace gh
