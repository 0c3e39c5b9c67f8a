#pragma once
// Generated sounds, for clips that have no recording: a tone with a short attack and a
// fading tail, or a rising or falling sweep.
#include <string>

#include "engine/Audio.h"

namespace engine {

struct Tone {
    float frequency = 440;     // Hz at the start
    float endFrequency = 0;    // Hz at the end; 0: the same as the start
    float seconds = 0.15f;
    float volume = 0.4f;
    int sampleRate = 22050;
};

AudioClip MakeTone(std::string name, const Tone& tone);

}  // namespace engine
