/*
 * Fills a clip with samples of a sine tone whose pitch slides in a straight line from the start to
 * the end frequency, shaped by a short rise and a squared fall.
 */
#include "engine/audio/Tones.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace engine {

AudioClip MakeTone(std::string name, const Tone& tone) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = std::max(tone.sampleRate, 1);
    const float seconds = std::max(tone.seconds, 0.0f);
    // The fraction is dropped: 0.15 s at 22050 Hz is 3307.5, so 3307 samples. The clip's length is
    // then taken from that count, not from the requested seconds.
    const auto count = static_cast<std::size_t>(seconds * static_cast<float>(clip.sampleRate));
    clip.length = static_cast<float>(count) / static_cast<float>(clip.sampleRate);
    clip.samples.resize(count);
    const float f1 = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
    double phase = 0;
    const float attack = std::min(0.005f, seconds / 4);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(clip.sampleRate);
        const float u = seconds > 0 ? t / seconds : 0;
        const float f = tone.frequency + (f1 - tone.frequency) * u;
        // Adding up the phase keeps the wave continuous while the frequency changes from sample to
        // sample.
        phase += 2 * kPi * f / static_cast<float>(clip.sampleRate);
        // A quick rise (no click) and a fall to silence at the end.
        const float envelope = (attack > 0 ? std::min(1.0f, t / attack) : 1.0f) * (1 - u) * (1 - u);
        clip.samples[i] = tone.volume * envelope * static_cast<float>(std::sin(phase));
    }
    return clip;
}

}  // namespace engine
