#pragma once
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// The game's background music and sound effects. The first access to Instance builds the scene objects
// "AudioManager" (this component and the music voice, kept across scene loads) and its child
// "OneShot" (the effects voice). The music voice plays one looping clip at a time; the effects voice
// plays one assigned effect clip or any number of overlapping one-shots. Clips load through the asset
// manager by resource path ("Music/sfx_ui_button_in": archive "music/sfx_ui_button_in", asset
// "sfx_ui_button_in"). The two switches gate music and effect requests; one-shots ignore them.
// Volumes live in the two voices only. A clip that does not load makes a request do nothing.
//
// Clip paths come as optional texts so that a script's nil reaches here: a request that gets as far
// as the path (its switch did not end it first) fails on a missing path with std::invalid_argument.
// Main thread only.
class AudioManager : public Behaviour {
    GH_OBJECT(AudioManager, Behaviour)
public:
    bool isOpenSoundEffect = true;
    bool isOpenBgMusic = true;
    // Name of the music clip last requested (the clip object's name); none after StopBgMusic.
    std::optional<std::string> prevBgMusic;

    template <class B>
    static void Reflect(B& t) {
        t.Field("isOpenSoundEffect", &AudioManager::isOpenSoundEffect)
            .Field("isOpenBgMusic", &AudioManager::isOpenBgMusic)
            .Field("m_bgMusicSource", &AudioManager::m_bgMusicSource, FieldAccess::TemplatesOnly)
            .Field("m_shotMusicSource", &AudioManager::m_shotMusicSource, FieldAccess::TemplatesOnly);
    }

    // The one manager, built on first access and again after the engine destroyed it. An AudioManager
    // already in the scene is not looked for.
    static AudioManager* Instance();

    void SetBgAudioVolume(float value);
    float GetBgAudioVolume() const;
    void SetShotAudioVolume(float value);
    float GetShotAudioVolume() const;

    // The assigned effect clip of the effects voice, replaced and started; nothing while effects are
    // off (a path is then not even loaded). Loaded on every request.
    void PlaySoundEffect(const std::optional<std::string>& clipPath);
    void PlaySoundEffect(AudioClip* clip);
    // Stops the effects voice: its effect clip and every one-shot.
    void StopOneShot();
    // An overlapping sound at volumeScale times the effects volume, whatever the effects switch. A path
    // loads once: the clip, or the miss, is kept for that exact text.
    void PlayOneShot(const std::optional<std::string>& clipPath, float volumeScale = 1);
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);

    // Music on: starts the clip looping unless it is the one last requested. Music off: nothing for a
    // path; a clip's name is recorded without playing it.
    void PlayBgMusic(const std::optional<std::string>& clipPath);
    void PlayBgMusic(AudioClip* clip);
    // A playing voice stops and drops its clip (a paused one keeps it); the name is forgotten either way.
    void StopBgMusic();
    void PauseBgMusic();
    void ReSumeBgMusic();
    // Both switches. Off pauses the music (effects already sounding go on); on resumes it, looping.
    void SoundPow(bool isOn);

    // One entry of the one-shot cache: the clip, or none for a path that loaded nothing.
    struct CachedClip {
        Ref<AudioClip> clip;
        bool found = false;  // the load gave a clip (which may have been destroyed since)
    };

    // The voices (none once destroyed) and the one-shot cache by path.
    AudioSource* BgMusicSource() const { return m_bgMusicSource.Get(); }
    AudioSource* ShotMusicSource() const { return m_shotMusicSource.Get(); }
    const std::unordered_map<std::string, CachedClip>& CacheAudio() const { return m_cacheAudio; }

    // The text after the last "/" of the path; the whole path without "/".
    static std::string AssetName(const std::string& clipPath);

private:
    static AudioClip* LoadClip(const std::string& clipPath);
    static const std::string& RequirePath(const std::optional<std::string>& clipPath, const char* member);

    static inline Ref<AudioManager> instance;
    Ref<AudioSource> m_bgMusicSource;
    Ref<AudioSource> m_shotMusicSource;
    std::unordered_map<std::string, CachedClip> m_cacheAudio;
};

}  // namespace gh
