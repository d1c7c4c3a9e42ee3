/*
 * Converts between WAV bytes and the interleaved float samples a clip holds. Reading walks the
 * chunks to find format and data, checks the format in full, and only then allocates a clip and
 * decodes each sample; writing goes the other way and produces 16-bit PCM. GetData and SetData
 * copy ranges of the same buffer, whose size stays samples times channels, with offsets counted in
 * frames.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace gh {

namespace {

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

// Maps one little-endian sample to -1..1 by dividing by the magnitude of the most negative value.
// Float input is clamped instead, and NaN or infinity becomes silence.
float Sample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        uint32_t u = U32(p);
        std::memcpy(&f, &u, 4);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8:
            // Samples of 8 bits are unsigned with silence at 128, so 0 gives -1 and 255 gives
            // 127/128.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that shifting back down carries the
            // sign along: FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24) >>
                8;
            return v / 8388608.0f;
        }
        default:
            // The division is done in double because a float cannot hold every 32-bit integer
            // exactly.
            return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    // Zero samples are allowed and give an empty clip; the checks come before the allocation, so a
    // refusal leaves nothing to free.
    if (lengthSamples < 0 || channels < 1 || channels > kMaxChannels || frequency < 1 ||
        frequency > kMaxFrequency)
        return nullptr;
    auto* clip = new AudioClip();
    clip->m_samples = lengthSamples;
    clip->m_channels = channels;
    clip->m_frequency = frequency;
    clip->m_data.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    clip->SetName(std::move(name));
    return clip;
}

AudioClip* AudioClip::FromWAV(std::string_view bytes, std::string name, std::string* error) {
    auto fail = [&](const char* why) -> AudioClip* {
        if (error) *error = why;
        return nullptr;
    };
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    // Walk the chunks by the file's real length: writers that stream often leave the RIFF size wrong.
    const unsigned char* fmt = nullptr;
    size_t fmtSize = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // The loop condition guarantees a whole 8-byte chunk header, which also keeps the subtraction
    // below from wrapping. Fewer than 8 trailing bytes are ignored, and the first chunk of each
    // kind wins.
    for (size_t pos = 12; pos + 8 <= size;) {
        uint32_t chunkSize = U32(p + pos + 4);
        if (chunkSize > size - pos - 8) return fail("a chunk runs past the end of the file");
        const unsigned char* body = p + pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && !fmt) {
            fmt = body;
            fmtSize = chunkSize;
        } else if (std::memcmp(p + pos, "data", 4) == 0 && !data) {
            data = body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length that their size field does not count: a 5-byte body
        // advances pos by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
    }
    if (!fmt || fmtSize < 16) return fail("no format chunk");
    if (!data) return fail("no data chunk");

    uint16_t format = U16(fmt);
    int channels = U16(fmt + 2);
    uint32_t rate = U32(fmt + 4);
    int blockAlign = U16(fmt + 12);
    int bits = U16(fmt + 14);
    // The extensible tag only says that the real format is stored further on, so it is replaced
    // before the format checks below.
    if (format == kFormatExtensible) {
        if (fmtSize < 40) return fail("short extensible format chunk");
        format = U16(fmt + 24);  // the sub-format GUID starts with the plain format tag
    }
    bool isFloat = format == kFormatFloat;
    if (format != kFormatPcm && !isFloat) return fail("not PCM or float samples");
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail("unsupported sample size");
    if (channels < 1 || channels > kMaxChannels) return fail("unsupported channel count");
    if (rate < 1 || rate > static_cast<uint32_t>(kMaxFrequency)) return fail("unsupported sample rate");
    int frameBytes = channels * bits / 8;
    // Decoding assumes tightly packed samples, so stereo 16-bit must declare 2 * 16 / 8 = 4 bytes
    // per frame.
    if (blockAlign != frameBytes) return fail("block size does not match the sample format");

    // Integer division drops an incomplete last frame: 10 data bytes at 4 per frame give 2 frames.
    // That also keeps the decoding loop inside the chunk.
    size_t frames = dataSize / static_cast<size_t>(frameBytes);
    if (frames > static_cast<size_t>(INT32_MAX)) return fail("too many samples");
    auto* clip = new AudioClip();
    clip->m_samples = static_cast<int>(frames);
    clip->m_channels = channels;
    clip->m_frequency = static_cast<int>(rate);
    clip->m_data.resize(frames * channels);
    int step = bits / 8;
    for (size_t i = 0; i < clip->m_data.size(); ++i) clip->m_data[i] = Sample(data + i * step, bits, isFloat);
    clip->SetName(std::move(name));
    return clip;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    // An offset equal to the frame count is accepted and copies nothing.
    if (offsetSamples < 0 || offsetSamples > m_samples) return false;
    size_t start = static_cast<size_t>(offsetSamples) * m_channels;
    // The size of out sets how much is wanted. In a stereo clip of 100 frames, offset 90 starts at
    // value 180, so 20 values are left; a larger out keeps its remaining elements as they were.
    size_t n = std::min(out.size(), m_data.size() - start);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > m_samples) return false;
    size_t start = static_cast<size_t>(offsetSamples) * m_channels;
    size_t n = std::min(in.size(), m_data.size() - start);
    std::copy_n(in.begin(), n, m_data.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

std::string AudioClip::EncodeToWAV() const {
    uint32_t dataBytes = static_cast<uint32_t>(m_data.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes, hence 36 of the 44 header bytes plus the
    // data.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint16_t>(m_channels));
    Put32(out, static_cast<uint32_t>(m_frequency));
    Put32(out, static_cast<uint32_t>(m_frequency * m_channels * 2));
    Put16(out, static_cast<uint16_t>(m_channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float f : m_data) {
        // SetData stores values unchecked, so non-finite and out-of-range samples are dealt with
        // here, before the rounding to an integer.
        float c = std::clamp(std::isfinite(f) ? f : 0.0f, -1.0f, 1.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace gh
