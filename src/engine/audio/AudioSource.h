#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A voice that plays its assigned clip and any number of overlapping one-shot clips. Nothing is heard:
// the playback position follows the frame clock (unscaled time, so a paused game keeps its music),
// a clip that does not loop ends by itself, and state and position can be read at any time.
//
// Rules:
// - Play starts the clip from the beginning (a playing clip restarts); on a paused voice it resumes.
// - Pause holds the clip and the one-shots where they are; Play or UnPause goes on from there.
// - Stop ends the clip and every one-shot and puts the position back to 0.
// - Assigning another clip stops the old one (the one-shots go on).
// - A disabled source (or one on an inactive object) is stopped; enabling it plays its clip again
//   when `playOnAwake` is set.
// - Volume and mute are settings only: they never change how playback advances.
class AudioSource : public Behaviour {
    GH_OBJECT(AudioSource, Behaviour)
public:
    enum class State { Stopped, Playing, Paused };

    // One overlapping sound started by PlayOneShot and still sounding.
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale = 1;
        float time = 0;  // seconds into the clip
    };

    bool mute = false;
    bool playOnAwake = true;

    template <class B>
    static void Reflect(B& t) {
        t.Property("clip", &AudioSource::clipRef, &AudioSource::SetClipRef)
            .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
            .Field("mute", &AudioSource::mute)
            .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop)
            .Method("Pause", &AudioSource::Pause)
            .Method("UnPause", &AudioSource::UnPause);
    }

    AudioClip* clip() const { return m_clip.Get(); }
    void SetClip(AudioClip* clip);
    // 0..1 (values outside are clamped; NaN is ignored). 1 for a new source.
    float volume() const { return m_volume; }
    void SetVolume(float value);
    bool loop() const { return m_loop; }
    void SetLoop(bool value);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Adds an overlapping sound at `volumeScale` times the voice's volume (negative or NaN counts as 0).
    // A null clip is refused with a warning.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);

    State state() const { return Current().state; }
    // The assigned clip is playing (one-shots do not count; see OneShots).
    bool isPlaying() const { return state() == State::Playing; }
    // Seconds into the assigned clip; while stopped, where the next Play starts (0 unless set).
    float time() const { return static_cast<float>(Current().position); }
    // Clamped to the clip's length; NaN is ignored; nothing without a clip.
    void SetTime(float seconds);
    // The position in sample frames of the clip.
    int timeSamples() const;
    // The one-shots still sounding (paused ones included), oldest first.
    std::vector<OneShot> OneShots() const;
    size_t OneShotCount() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        Ref<AudioClip> clip;
        float volumeScale;
        double position;
    };
    struct Playhead {
        State state;
        double position;
    };

    Ref<AudioClip> clipRef() const { return m_clip; }
    void SetClipRef(Ref<AudioClip> clip) { SetClip(clip.Get()); }

    // Seconds of playback since the positions were last written down (0 while paused).
    double Elapsed() const;
    Playhead Current() const;
    // Writes the current positions down and drops what has ended, so a change takes effect from now.
    void Settle();

    Ref<AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_playing = false;  // the clip was started and has not been stopped (it may be paused)
    bool m_paused = false;   // the whole voice holds still
    double m_position = 0;   // clip position at m_since
    double m_since = 0;      // unscaled time of the last Settle
    std::vector<Voice> m_oneShots;
};

}  // namespace gh
