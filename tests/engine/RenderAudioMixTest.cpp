// What the window's sound device plays for the engine's voices, and the generated tones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/Tones.h"

using namespace engine;

namespace {

// Sample i holds i / n, so with rate and count both 100 a sample's value equals its time in
// seconds, and expected output can be read off directly.
AudioClip Ramp(int rate, std::size_t n) {
    AudioClip c;
    c.name = "ramp";
    c.sampleRate = rate;
    for (std::size_t i = 0; i < n; ++i) c.samples.push_back(static_cast<float>(i) / static_cast<float>(n));
    c.length = static_cast<float>(n) / static_cast<float>(rate);
    return c;
}

TEST(RenderAudioMixTest, VoicesPlayFromTheirTimeAtTheirVolumeAndAdd) {
    const AudioClip ramp = Ramp(100, 100);
    std::vector<float> out;
    // A voice half-way through its clip starts mixing from there.
    SdlAudioDevice::MixInto(out, 10, 100, {{&ramp, 0.5f, 1.0f}});
    ASSERT_EQ(out.size(), 10u);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[9], 0.59f);
    // Still 0.5 rather than 1.0 because each call replaces what the buffer held; only voices
    // within one call add up.
    SdlAudioDevice::MixInto(out, 10, 100, {{&ramp, 0.5f, 0.5f}, {&ramp, 0.5f, 0.5f}});
    EXPECT_FLOAT_EQ(out[0], 0.5f) << "two voices at half volume";
    // The device may run at another rate: the clip is stepped through at its own.
    SdlAudioDevice::MixInto(out, 10, 200, {{&ramp, 0, 1}});
    // Frame 2 at 200 Hz is 0.01 s in, which is sample 1 of the 100 Hz clip.
    EXPECT_FLOAT_EQ(out[2], 0.01f);
}

TEST(RenderAudioMixTest, TheEndOfAClipIsSilenceAndLoudMixesClip) {
    const AudioClip ramp = Ramp(100, 100);
    std::vector<float> out;
    // Starting at 0.95 leaves samples 95 to 99, which fill frames 0 to 4.
    SdlAudioDevice::MixInto(out, 10, 100, {{&ramp, 0.95f, 1}});
    EXPECT_GT(out[4], 0.9f);
    EXPECT_EQ(out[5], 0) << "past the last sample";
    AudioClip loud = ramp;
    for (float& s : loud.samples) s = 0.8f;
    SdlAudioDevice::MixInto(out, 4, 100, {{&loud, 0, 1}, {&loud, 0, 1}});
    // The two voices sum to 1.6, which is limited to full scale.
    EXPECT_EQ(out[0], 1.0f);
    AudioClip silent;
    // A clip with no samples must still overwrite the previous mix with zeros.
    SdlAudioDevice::MixInto(out, 4, 100, {{&silent, 0, 1}});
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0}));
}

TEST(RenderAudioMixTest, ToneHasItsLengthAndFadesOut) {
    Tone shape;
    shape.frequency = 440;
    shape.seconds = 0.2f;
    shape.sampleRate = 22050;
    const AudioClip tone = MakeTone("click", shape);
    EXPECT_EQ(tone.name, "click");
    EXPECT_NEAR(tone.length, 0.2f, 1e-4f);
    EXPECT_EQ(tone.samples.size(), static_cast<std::size_t>(0.2f * 22050));
    float early = 0, late = 0;
    // At 22050 Hz a 440 Hz wave repeats about every 50 samples, so each window of 500 spans some
    // ten periods and catches the peak. The tone has 4410 samples: the early window starts at
    // 1000, the late one at 3810.
    for (std::size_t i = 0; i < 500; ++i) {
        early = std::max(early, std::fabs(tone.samples[1000 + i]));
        late = std::max(late, std::fabs(tone.samples[tone.samples.size() - 600 + i]));
    }
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(late, 0.01f);
    EXPECT_EQ(tone.samples.front(), 0) << "no click at the start";
}

}  // namespace
