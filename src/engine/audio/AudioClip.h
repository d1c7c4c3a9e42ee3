#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace gh {

// Sound as sample data: `samples` frames of `channels` interleaved samples in -1..1, `frequency`
// frames a second. Loaded from WAV (PCM); playback is simulated elsewhere from these numbers.
class AudioClip : public Object {
    GH_OBJECT(AudioClip, Object)
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;

    // A silent clip; null when a number is out of range.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);
    // A clip of a RIFF/WAVE file: PCM integer samples of 8, 16, 24 or 32 bits or 32-bit float. Null
    // (with `error`) for anything else.
    static AudioClip* FromWAV(std::string_view bytes, std::string name, std::string* error = nullptr);

    int samples() const { return m_samples; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    // Seconds.
    float length() const { return m_frequency > 0 ? static_cast<float>(m_samples) / m_frequency : 0.0f; }

    const std::vector<float>& data() const { return m_data; }
    // Copies interleaved samples starting at frame `offsetSamples` into `out` (as many as fit); false
    // when the offset lies outside the clip.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    // Overwrites samples from frame `offsetSamples` on; samples past the clip's end are dropped.
    bool SetData(const std::vector<float>& in, int offsetSamples);

    // 16-bit PCM WAV bytes of the clip.
    std::string EncodeToWAV() const;

private:
    int m_samples = 0, m_channels = 1, m_frequency = 44100;
    std::vector<float> m_data;
};

}  // namespace gh
