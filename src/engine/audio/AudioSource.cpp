/*
 * Derives playback from the clock instead of advancing it every frame: stored positions hold as of
 * m_since, and readers add the time elapsed since then without changing anything. Methods that
 * alter how playback runs first call Settle to bring the stored state up to now, or reset it
 * together with m_since as Stop does. The clip and the one-shots share that one time base and the
 * pause flag.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"

namespace gh {

namespace {

// Positions are worked out from the frame clock when asked for, so every reader in a frame sees the
// same numbers whatever the order of components.
double Now() {
    return Time::UnscaledTimeAsDouble();
}

}  // namespace

double AudioSource::Elapsed() const {
    if (m_paused) return 0;
    return std::max(0.0, Now() - m_since);
}

AudioSource::Playhead AudioSource::Current() const {
    if (!m_playing) return {State::Stopped, m_position};
    AudioClip* c = m_clip.Get();
    double length = c ? c->length() : 0;
    // A missing or empty clip counts as stopped, which also keeps a zero length out of fmod.
    if (length <= 0) return {State::Stopped, 0};
    double p = m_position + Elapsed();
    // With a 2-second clip at 1.5 and 1 second elapsed, a looping voice is at 0.5, while another
    // has ended and reads 0.
    if (m_loop)
        p = std::fmod(p, length);
    else if (p >= length)
        return {State::Stopped, 0};
    return {m_paused ? State::Paused : State::Playing, p};
}

void AudioSource::Settle() {
    // Elapsed time is taken once, before the flags change, and m_since moves only at the end;
    // moving it earlier would lose the time still to be added.
    double elapsed = Elapsed();
    if (m_playing) {
        Playhead h = Current();
        m_playing = h.state != State::Stopped;
        m_position = h.position;
    }
    // Within one frame nothing has moved since the last pass (a burst of clicks stays cheap); readers
    // skip what a destroyed clip leaves until then.
    if (elapsed > 0)
        std::erase_if(m_oneShots, [elapsed](Voice& v) {
            AudioClip* c = v.clip.Get();
            v.position += elapsed;
            return !c || v.position >= c->length();
        });
    m_since = Now();
    // With nothing left to hold, a leftover pause would freeze whatever is started next.
    if (!m_playing && m_oneShots.empty()) m_paused = false;
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == m_clip.Get()) return;
    Settle();
    m_clip = clip;
    m_playing = false;
    m_position = 0;
    if (m_oneShots.empty()) m_paused = false;
}

void AudioSource::SetVolume(float value) {
    if (std::isnan(value)) return;
    m_volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool value) {
    // The position so far counts under the old setting.
    Settle();
    // Switching a 2-second loop off after 5 seconds therefore goes on from 1 instead of ending at
    // once.
    m_loop = value;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source (" + GetName() + ")");
        return;
    }
    Settle();
    if (m_paused) {
        m_paused = false;
        // Only a held clip resumes here. If the pause held just one-shots, they go on and the clip
        // is started below.
        if (m_playing) return;
    }
    if (!m_clip) return;
    // A stopped clip keeps its position, so a time set beforehand is where it starts.
    if (m_playing) m_position = 0;
    m_playing = true;
}

void AudioSource::Pause() {
    Settle();
    if (m_playing || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() {
    Settle();
    m_paused = false;
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_position = 0;
    m_oneShots.clear();
    m_since = Now();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!Object::IsLive(clip)) {
        Log::Warning("AudioSource.PlayOneShot: no clip given (" + GetName() + ")");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source (" + GetName() + ")");
        return;
    }
    // The new voice begins at 0 as of m_since, so m_since must be now or the sound would start
    // partway in.
    Settle();
    m_oneShots.push_back({clip, volumeScale > 0 ? volumeScale : 0.0f, 0.0});
}

void AudioSource::SetTime(float seconds) {
    AudioClip* c = m_clip.Get();
    if (!c || std::isnan(seconds)) return;
    Settle();
    m_position = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(c->length()));
}

int AudioSource::timeSamples() const {
    AudioClip* c = m_clip.Get();
    if (!c) return 0;
    double frames = Current().position * c->frequency();
    // The fraction is cut off, so 0.5 seconds at 44100 gives 22050, and rounding cannot push the
    // result past the last frame count.
    return std::min(c->samples(), static_cast<int>(frames));
}

std::vector<AudioSource::OneShot> AudioSource::OneShots() const {
    double elapsed = Elapsed();
    std::vector<OneShot> out;
    for (const Voice& v : m_oneShots) {
        AudioClip* c = v.clip.Get();
        double p = v.position + elapsed;
        if (c && p < c->length()) out.push_back({v.clip, v.volumeScale, static_cast<float>(p)});
    }
    return out;
}

size_t AudioSource::OneShotCount() const {
    double elapsed = Elapsed();
    return static_cast<size_t>(std::count_if(m_oneShots.begin(), m_oneShots.end(), [elapsed](const Voice& v) {
        AudioClip* c = v.clip.Get();
        return c && v.position + elapsed < c->length();
    }));
}

void AudioSource::OnEnable() {
    if (playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace gh
