#include "engine/audio/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open(int sampleRate) {
    using R = Result<std::unique_ptr<SdlAudioDevice>>;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return R::Fail(std::string("no sound system: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // The sound system stays up even so: see ~SdlAudioDevice.
    if (id == 0) return R::Fail(std::string("no sound output: ") + SDL_GetError());
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, have.freq));
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing stops the device's own thread, so nothing mixes from here on. Shutting
    // the whole sound system down would also wait for the sound driver's device
    // watcher, which wakes only every 0.1 s: the process's end takes it instead
    // (QuitSdlButSound).
    SDL_CloseAudioDevice(m_device);
}

void SdlAudioDevice::QuitSdlButSound() { SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO); }

void SdlAudioDevice::MixInto(std::vector<float>& out, std::size_t count, int rate, const std::vector<Voice>& voices) {
    out.assign(count, 0.0f);
    for (const Voice& v : voices) {
        if (!v.clip || v.clip->sampleRate <= 0) continue;
        const auto& samples = v.clip->Samples();
        if (samples.empty()) continue;
        const double step = static_cast<double>(v.clip->sampleRate) / rate;
        double at = v.time * v.clip->sampleRate;
        for (std::size_t k = 0; k < count; ++k, at += step) {
            const auto i = static_cast<std::size_t>(at);
            if (i >= samples.size()) break;
            out[k] += samples[i] * v.volume;
        }
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

void SdlAudioDevice::Mix(const std::vector<Voice>& voices, float seconds) {
    const double exact = seconds * m_rate + m_carry;
    const auto count = static_cast<std::size_t>(exact);
    m_carry = exact - static_cast<double>(count);
    if (count == 0) return;
    // More than a few frames queued means the device fell behind: drop this frame's
    // sound rather than let the delay grow.
    const Uint32 queued = SDL_GetQueuedAudioSize(m_device);
    if (queued > static_cast<Uint32>(m_rate * sizeof(float) / 6)) return;
    MixInto(m_buffer, count, m_rate, voices);
    SDL_QueueAudio(m_device, m_buffer.data(), static_cast<Uint32>(m_buffer.size() * sizeof(float)));
}

}  // namespace engine
