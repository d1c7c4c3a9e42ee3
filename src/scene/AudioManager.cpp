/*
 * Plays background music and sound effects through two audio sources, created with the manager on
 * first use. Path overloads load a clip and pass it to the clip overloads, which do the playing.
 * Two switches gate music and effects, and prevBgMusic holds the name of the current track so that
 * asking for it again does not restart it. Each source is looked up again per call, and a
 * destroyed one turns the call into a no-op.
 */
#include "scene/AudioManager.h"

#include <stdexcept>

#include "assets/ResourceMgr.h"
#include "engine/scene/SceneObject.h"

namespace gh {

// Creates the manager when there is none or the previous one was destroyed. The effect source sits
// on a child object, apart from the music source on the root.
AudioManager* AudioManager::Instance() {
    if (AudioManager* existing = instance.Get()) return existing;
    SceneObject* root = SceneObject::Create("AudioManager");
    SceneObject* oneShot = SceneObject::Create("OneShot");
    oneShot->transform()->SetParent(root->transform(), false);
    auto* manager = root->AddComponent<AudioManager>();
    instance = manager;
    manager->m_bgMusicSource = root->AddComponent<AudioSource>();
    manager->m_shotMusicSource = oneShot->AddComponent<AudioSource>();
    SceneObject::DontDestroyOnLoad(root);
    return manager;
}

// "audio/bgm/hall" gives "hall"; a path without a slash is returned whole, and an extension is
// kept.
std::string AudioManager::AssetName(const std::string& clipPath) {
    size_t slash = clipPath.rfind('/');
    return slash == std::string::npos ? clipPath : clipPath.substr(slash + 1);
}

AudioClip* AudioManager::LoadClip(const std::string& clipPath) {
    return ResourceMgr::Instance()->LoadAsset<AudioClip>(clipPath, AssetName(clipPath));
}

const std::string& AudioManager::RequirePath(const std::optional<std::string>& clipPath, const char* member) {
    if (!clipPath) throw std::invalid_argument(std::string(member) + ": the clip path is nil");
    return *clipPath;
}

void AudioManager::SetBgAudioVolume(float value) {
    if (AudioSource* s = m_bgMusicSource.Get()) s->SetVolume(value);
}

float AudioManager::GetBgAudioVolume() const {
    AudioSource* s = m_bgMusicSource.Get();
    return s ? s->volume() : 0.0f;
}

void AudioManager::SetShotAudioVolume(float value) {
    if (AudioSource* s = m_shotMusicSource.Get()) s->SetVolume(value);
}

float AudioManager::GetShotAudioVolume() const {
    AudioSource* s = m_shotMusicSource.Get();
    return s ? s->volume() : 0.0f;
}

// The switch is tested first, so with effects off a nil path is ignored instead of throwing.
void AudioManager::PlaySoundEffect(const std::optional<std::string>& clipPath) {
    if (!isOpenSoundEffect) return;
    PlaySoundEffect(LoadClip(RequirePath(clipPath, "AudioManager.PlaySoundEffect")));
}

void AudioManager::PlaySoundEffect(AudioClip* clip) {
    AudioSource* s = m_shotMusicSource.Get();
    if (!Object::IsLive(clip) || !isOpenSoundEffect || !s) return;
    s->SetClip(clip);
    s->Play();
}

void AudioManager::StopOneShot() {
    if (AudioSource* s = m_shotMusicSource.Get()) s->Stop();
}

void AudioManager::PlayOneShot(const std::optional<std::string>& clipPath, float volumeScale) {
    const std::string& path = RequirePath(clipPath, "AudioManager.PlayOneShot");
    auto it = m_cacheAudio.find(path);
    // A miss stays cached; a clip destroyed since (its archive unloaded) is loaded again.
    if (it == m_cacheAudio.end() || (it->second.found && !it->second.clip)) {
        AudioClip* clip = LoadClip(path);
        // The found flag is needed because a failed load and a destroyed clip both leave an empty
        // reference. Only the second is retried.
        it = m_cacheAudio.insert_or_assign(path, CachedClip{clip, clip != nullptr}).first;
    }
    PlayOneShot(it->second.clip.Get(), volumeScale);
}

void AudioManager::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioSource* s = m_shotMusicSource.Get();
    if (Object::IsLive(clip) && s) s->PlayOneShot(clip, volumeScale);
}

void AudioManager::PlayBgMusic(const std::optional<std::string>& clipPath) {
    if (!isOpenBgMusic) return;
    const std::string& path = RequirePath(clipPath, "AudioManager.PlayBgMusic");
    // Compared before loading, to spare the load for a track already current. This relies on a
    // clip's name matching the last part of its path.
    if (prevBgMusic == AssetName(path)) return;
    PlayBgMusic(LoadClip(path));
}

void AudioManager::PlayBgMusic(AudioClip* clip) {
    if (!Object::IsLive(clip)) return;
    std::string name = clip->GetName();
    if (isOpenBgMusic) {
        if (prevBgMusic == name) return;
        // Stopping also clears prevBgMusic, which is why the new name is recorded only at the end.
        StopBgMusic();
        if (AudioSource* s = m_bgMusicSource.Get()) {
            s->SetLoop(true);
            s->SetClip(clip);
            if (s->clip() && !s->isPlaying()) s->Play();
        }
    }
    // Recorded with music off too, so switching it on later does not restart this clip's request.
    prevBgMusic = std::move(name);
}

void AudioManager::StopBgMusic() {
    AudioSource* s = m_bgMusicSource.Get();
    if (s && s->isPlaying()) {
        s->Stop();
        s->SetClip(nullptr);
    }
    // Cleared even if nothing was playing, so the same track can be requested again.
    prevBgMusic.reset();
}

// Keeps the clip and prevBgMusic, which lets ReSumeBgMusic carry on with the same track.
void AudioManager::PauseBgMusic() {
    AudioSource* s = m_bgMusicSource.Get();
    if (s && s->clip()) s->Pause();
}

void AudioManager::ReSumeBgMusic() {
    AudioSource* s = m_bgMusicSource.Get();
    // Playing music goes on: starting it again would restart it from the beginning.
    if (s && s->clip() && !s->isPlaying()) s->Play();
}

// Sets both switches together. Off pauses the music instead of stopping it, so the clip stays in
// the source and switching on can play it again.
void AudioManager::SoundPow(bool isOn) {
    isOpenBgMusic = isOn;
    isOpenSoundEffect = isOn;
    if (!isOn) {
        PauseBgMusic();
        return;
    }
    AudioSource* s = m_bgMusicSource.Get();
    if (s && !s->isPlaying()) {
        s->SetLoop(true);
        if (s->clip()) s->Play();
    }
}

}  // namespace gh
