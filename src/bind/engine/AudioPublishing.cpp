// The engine's audio module for scripts: clips and sources. Each member has a one-line comment that
// docs/scripting.md follows.
#include "bind/EnginePublishing.h"

#include <string>

#include "bind/LuaState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace gh {

namespace {

void PublishAudioClip(LuaState& s) {
    s.Class<AudioClip>("AudioClip")
        // AudioClip.Create(name, lengthSamples, channels, frequency): a silent clip; nil when a number is
        // out of range (channels 1..8, frequency 1..384000)
        .Static("Create",
                [](const std::string& name, int lengthSamples, int channels, int frequency) {
                    return AudioClip::Create(name, lengthSamples, channels, frequency);
                })
        // clip.length (seconds), clip.samples (sample frames), clip.channels, clip.frequency
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency);
}

void PublishAudioSource(LuaState& s) {
    s.Class<AudioSource>("AudioSource")
        // src.clip (read/write; another clip stops the old one), src.volume (0..1, clamped), src.mute,
        // src.loop, src.playOnAwake (plays the clip whenever the source is enabled)
        .Fields()
        // src.isPlaying: the clip is playing (not paused, not ended); src.isPaused
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("isPaused", [](const AudioSource& a) { return a.state() == AudioSource::State::Paused; })
        // src.time (read/write, seconds into the clip), src.timeSamples (sample frames)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Property("timeSamples", &AudioSource::timeSamples)
        // src.oneShotCount: one-shots still sounding
        .Property("oneShotCount", [](const AudioSource& a) { return static_cast<int>(a.OneShotCount()); })
        // src:Play() (from the start; a paused source resumes), src:Pause(), src:UnPause(), src:Stop()
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop)
        // src:PlayOneShot(clip [, volumeScale=1]): an overlapping sound at volumeScale x volume
        .Method("PlayOneShot", WithDefaults(&AudioSource::PlayOneShot, 1.0f));
}

}  // namespace

void PublishEngineAudio(LuaState& s) {
    PublishAudioClip(s);
    PublishAudioSource(s);
}

}  // namespace gh
