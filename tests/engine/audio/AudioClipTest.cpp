/*
 * Builds WAV files byte by byte and checks what AudioClip makes of them. The helpers nest: Le
 * writes the integers, Chunk frames a body, and FmtChunk and Riff put a file together, so a test
 * case can bend one header field while the sizes around it still agree. Other tests send a clip
 * through EncodeToWAV and back, and check the limits of SetData, GetData and Create.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Writes the low bytes of v, lowest first, and drops the rest: Le(0x8000, 2) gives 00 80.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

struct Fmt {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: the right one
};

// The size field counts the body without its padding: "abc" is stored with size 3 but takes 8 + 3
// + 1 bytes, because RIFF chunks start at even offsets.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + Le(static_cast<uint32_t>(body.size()), 4) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

std::string FmtChunk(const Fmt& f) {
    uint16_t align = f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign)
                                       : static_cast<uint16_t>(f.channels * f.bits / 8);
    // The byte rate is worked out from align, so an overridden blockAlign disagrees with channels
    // and bits but not with the byte rate.
    std::string body = Le(f.format, 2) + Le(f.channels, 2) + Le(f.rate, 4) + Le(f.rate * align, 4) +
                       Le(align, 2) + Le(f.bits, 2);
    return Chunk("fmt ", body);
}

std::string Riff(const std::string& chunks) {
    // The RIFF size covers "WAVE" and the chunks, not the 8 bytes of tag and size before them.
    return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

std::string Wav(const Fmt& f, const std::string& samples) {
    return Riff(FmtChunk(f) + Chunk("data", samples));
}

// Format 0xFFFE leaves the real format to subFormat, the first two bytes of a 16-byte identifier.
// The 22 is the length of what follows it: 2 + 4 + 2 + 14.
std::string Extensible(uint16_t subFormat, uint16_t bits, const std::string& samples) {
    std::string body = Le(0xFFFE, 2) + Le(1, 2) + Le(8000, 4) + Le(8000 * bits / 8, 4) + Le(bits / 8, 2) +
                       Le(bits, 2) + Le(22, 2) + Le(bits, 2) + Le(4, 4) + Le(subFormat, 2) +
                       std::string(14, '\x01');
    return Riff(Chunk("fmt ", body) + Chunk("data", samples));
}

std::string Float32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Le(u, 4);
}

class AudioClipTest : public test::EngineTest {};

// Integer samples are divided by half their range. 8-bit ones are centred on 128, so 0xFF becomes
// 127/128, while 24-bit 0xFFFFFF has to be sign-extended to -1 first.
TEST_F(AudioClipTest, DecodesEverySampleFormat) {
    struct Case {
        const char* what;
        std::string wav;
        std::vector<float> expected;
    } cases[] = {
        {"8-bit unsigned", Wav({.bits = 8}, std::string("\x00\x80\xff", 3)), {-1.0f, 0.0f, 127 / 128.0f}},
        {"16-bit", Wav({.bits = 16}, Le(0x8000, 2) + Le(0, 2) + Le(0x4000, 2)), {-1.0f, 0.0f, 0.5f}},
        {"24-bit",
         Wav({.bits = 24}, Le(0x800000, 3) + Le(0x400000, 3) + Le(0xFFFFFF, 3)),
         {-1.0f, 0.5f, -1 / 8388608.0f}},
        {"32-bit", Wav({.bits = 32}, Le(0x80000000u, 4) + Le(0x40000000, 4)), {-1.0f, 0.5f}},
        {"32-bit float, out of range clamped",
         Wav({.format = 3, .bits = 32}, Float32(0.25f) + Float32(3.0f)),
         {0.25f, 1.0f}},
        {"extensible PCM", Extensible(1, 16, Le(0x4000, 2)), {0.5f}},
        {"extensible float", Extensible(3, 32, Float32(-0.75f)), {-0.75f}},
        {"stray chunks and an odd-sized one skipped",
         Riff(Chunk("LIST", "abc") + FmtChunk({}) + Chunk("junk", "x") + Chunk("data", Le(0x4000, 2))),
         {0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        AudioClip* clip = AudioClip::FromWAV(c.wav, "clip", &error);
        ASSERT_NE(clip, nullptr) << error;
        // An assertion, because the loop below indexes data() by the expected size.
        ASSERT_EQ(clip->data().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(clip->data()[i], c.expected[i]) << i;
    }
}

TEST_F(AudioClipTest, RoundTripKeepsShapeAndSamples) {
    AudioClip* clip = AudioClip::Create("tone", 4410, 2, 44100);
    ASSERT_NE(clip, nullptr);
    std::vector<float> data(4410 * 2);
    // A ramp from -1.0 to 0.99 that repeats every 200 values; neighbouring values differ, so
    // swapped channels would show.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    ASSERT_TRUE(clip->SetData(data, 0));

    AudioClip* back = AudioClip::FromWAV(clip->EncodeToWAV(), "tone");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "tone");
    EXPECT_EQ(back->samples(), 4410);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 44100);
    EXPECT_FLOAT_EQ(back->length(), 0.1f);
    // Two 16-bit steps (2/32768) are allowed, as encoding may round the samples.
    for (size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(back->data()[i], data[i], 1.0f / 16384) << i;
}

TEST_F(AudioClipTest, RefusesBrokenOrUnsupportedFiles) {
    std::string pcm = Le(0, 2) + Le(0, 2);
    std::string good = Wav({}, pcm);
    std::string pastEnd = good;
    // The data chunk still declares 4 bytes, but only 3 are left.
    pastEnd.resize(pastEnd.size() - 1);
    // Added to the 44 bytes before the samples in 32 bits, the size 0xFFFFFFF0 would wrap to 0x1C
    // and seem to fit. Nine channels get 18 bytes, one whole frame, so only the channel count is
    // at fault.
    struct Case {
        const char* what;
        std::string wav;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"no format chunk", Riff(Chunk("data", pcm))},
        {"no data chunk", Riff(FmtChunk({}))},
        {"a chunk past the end", pastEnd},
        {"a chunk size near 4 GiB", Riff(FmtChunk({}) + "data" + Le(0xFFFFFFF0u, 4) + pcm)},
        {"compressed samples", Wav({.format = 2, .bits = 4, .blockAlign = 1}, pcm)},
        {"12-bit samples", Wav({.bits = 12, .blockAlign = 2}, pcm)},
        {"no channels", Wav({.channels = 0, .blockAlign = 2}, pcm)},
        {"too many channels", Wav({.channels = 9}, std::string(18, '\0'))},
        {"zero sample rate", Wav({.rate = 0}, pcm)},
        {"block size not matching", Wav({.channels = 2, .blockAlign = 2}, pcm)},
        {"8-bit float", Wav({.format = 3, .bits = 8}, pcm)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(AudioClip::FromWAV(c.wav, "x", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AudioClipTest, GetAndSetDataStayInsideTheClip) {
    AudioClip* clip = AudioClip::Create("c", 4, 1, 8000);
    EXPECT_TRUE(clip->SetData({0.1f, 0.2f, 0.3f}, 2));  // the last sample falls off the end
    // The -5 filler shows that GetData writes every element, zeros included.
    std::vector<float> out(3, -5.0f);
    EXPECT_TRUE(clip->GetData(out, 1));
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.1f, 0.2f}));
    // Offset 5 lies beyond the 4 samples and is refused, unlike a write that starts inside and
    // runs over.
    EXPECT_FALSE(clip->GetData(out, 5));
    EXPECT_FALSE(clip->SetData(out, -1));
    EXPECT_EQ(AudioClip::Create("bad", 1, 0, 8000), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 8000), nullptr);
}

}  // namespace
}  // namespace gh
