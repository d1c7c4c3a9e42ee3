#include "scene/SceneRegistration.h"

#include <stdexcept>
#include <string>

#include "bind/LuaState.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/ComponentRegistry.h"
#include "scene/AudioManager.h"

namespace gh {

void RegisterSceneComponents() {
    ComponentRegistry::Register<AudioManager>();
}

namespace {

// What a clip argument of a script is: a path (a text, or nil, which the manager refuses once the
// request reaches the path) or a clip (a destroyed one counts as none). Anything else fits no form.
struct ClipArg {
    std::optional<std::string> path;
    AudioClip* clip = nullptr;
    bool isClip = false;
};

ClipArg ReadClipArg(const LuaValue& v, const char* member) {
    ClipArg a;
    switch (v.GetType()) {
        case LuaValue::Type::Nil:
            return a;
        case LuaValue::Type::Text:
        case LuaValue::Type::Bytes:
            // A text ends at its first NUL, as everywhere at the script boundary.
            a.path = std::string(v.AsString().c_str());
            return a;
        case LuaValue::Type::Object: {
            Object* o = v.AsObject();
            if (!o || o->Is<AudioClip>()) {
                a.isClip = true;
                a.clip = static_cast<AudioClip*>(o);
                return a;
            }
            break;
        }
        default:
            break;
    }
    ThrowInvalidArguments(member);
}

void PublishAudioManager(LuaState& lua) {
    lua.Class<AudioManager>("AudioManager")
        // AudioManager.Instance (read only): the manager, built on first access
        .StaticProperty("Instance", [] { return AudioManager::Instance(); })
        // am.isOpenBgMusic, am.isOpenSoundEffect (read/write): the switches; writing sets the flag only
        .Fields()
        // am:SetBgAudioVolume(v), am:GetBgAudioVolume(), am:SetShotAudioVolume(v), am:GetShotAudioVolume()
        .Method("SetBgAudioVolume", &AudioManager::SetBgAudioVolume)
        .Method("GetBgAudioVolume", &AudioManager::GetBgAudioVolume)
        .Method("SetShotAudioVolume", &AudioManager::SetShotAudioVolume)
        .Method("GetShotAudioVolume", &AudioManager::GetShotAudioVolume)
        // am:PlaySoundEffect(path or clip): the effects voice's clip, replaced and started (effects on)
        .Method("PlaySoundEffect",
                [](AudioManager& m, const LuaValue& arg) {
                    ClipArg a = ReadClipArg(arg, "AudioManager.PlaySoundEffect");
                    if (a.isClip)
                        m.PlaySoundEffect(a.clip);
                    else
                        m.PlaySoundEffect(a.path);
                })
        // am:StopOneShot(): stops the effects voice
        .Method("StopOneShot", &AudioManager::StopOneShot)
        // am:PlayOneShot(path or clip [, volumeScale=1]): an overlapping effect, whatever the switch
        .Method("PlayOneShot", WithDefaults(
                                   [](AudioManager& m, const LuaValue& arg, float volumeScale) {
                                       ClipArg a = ReadClipArg(arg, "AudioManager.PlayOneShot");
                                       if (a.isClip)
                                           m.PlayOneShot(a.clip, volumeScale);
                                       else
                                           m.PlayOneShot(a.path, volumeScale);
                                   },
                                   1.0f))
        // am:PlayBgMusic(path or clip): the looping music (music on), unless already requested
        .Method("PlayBgMusic",
                [](AudioManager& m, const LuaValue& arg) {
                    ClipArg a = ReadClipArg(arg, "AudioManager.PlayBgMusic");
                    if (a.isClip)
                        m.PlayBgMusic(a.clip);
                    else
                        m.PlayBgMusic(a.path);
                })
        // am:StopBgMusic(), am:PauseBgMusic(), am:ReSumeBgMusic()
        .Method("StopBgMusic", &AudioManager::StopBgMusic)
        .Method("PauseBgMusic", &AudioManager::PauseBgMusic)
        .Method("ReSumeBgMusic", &AudioManager::ReSumeBgMusic)
        // am:SoundPow(isOn): both switches; off pauses the music, on resumes it
        .Method("SoundPow", &AudioManager::SoundPow);
}

}  // namespace

void PublishScene(LuaState& lua) {
    PublishAudioManager(lua);
}

}  // namespace gh
