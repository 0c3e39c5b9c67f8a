#pragma once
// Sound out of the speakers in windowed runs: each frame it mixes the engine's playing
// voices for that frame's length and queues the result. Headless runs plug in nothing
// and stay silent; the engine keeps play time either way.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Result.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    // Fails when the machine has no sound output.
    static Result<std::unique_ptr<SdlAudioDevice>> Open(int sampleRate = 44100);
    // Closes the device; SDL's sound system itself is left for the process's end.
    ~SdlAudioDevice() override;
    // At the program's end, in place of SDL_Quit: shuts down every part of SDL but the
    // sound system, whose shutdown waits up to 0.1 s on the driver's device watcher.
    static void QuitSdlButSound();

    void Mix(const std::vector<Voice>& voices, float seconds) override;
    int sampleRate() const { return m_rate; }

    // The mix of `voices` over `count` samples at `rate`, clipped to -1..1.
    static void MixInto(std::vector<float>& out, std::size_t count, int rate, const std::vector<Voice>& voices);

private:
    SdlAudioDevice(SDL_AudioDeviceID device, int rate) : m_device(device), m_rate(rate) {}
    SDL_AudioDeviceID m_device;
    int m_rate;
    double m_carry = 0;  // the part of a sample each frame leaves over
    std::vector<float> m_buffer;
};

}  // namespace engine
