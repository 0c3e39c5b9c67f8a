#pragma once
// Sound: clips with real lengths, sources that play them, and the system that moves
// every playing source along each frame. Playback time is kept here, not by the
// output device, so headless runs (no device) still report a clip as playing for
// exactly its length.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1..1; empty for a silent clip or a made one

    // A clip whose samples `make` computes the first time they are asked for: its name
    // and length are there at once for the rules that time by them, and a run that
    // never plays it out loud never pays for it.
    static AudioClip Made(std::string name, float length, int sampleRate, std::function<std::vector<float>()> make);
    // What a device plays: `samples`, or those made on the first call (once, safe from
    // several threads; the reference stays valid as long as the clip).
    const std::vector<float>& Samples() const;
    bool SamplesMade() const { return !m_made || m_made->done.load(); }

private:
    struct Maker {
        std::once_flag once;
        std::atomic<bool> done{false};
        std::function<std::vector<float>()> make;
        std::vector<float> samples;
    };
    std::shared_ptr<Maker> m_made;
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool loop = false;
    float pitch = 1;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // False while paused, as a player pausing music expects.
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_playing && m_paused; }
    float time() const { return m_time; }

    // Called by AudioSystem.
    void Advance(float seconds);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
};

// What an output device needs to mix one source this frame.
struct Voice {
    const AudioClip* clip;
    float time;
    float volume;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Mix(const std::vector<Voice>& voices, float seconds) = 0;
};

class AudioSystem {
public:
    AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    ClipRef AddClip(AudioClip clip);
    // Null when no clip has that name.
    ClipRef Clip(const std::string& name) const;

    void SetDevice(std::unique_ptr<AudioDevice> device) { m_device = std::move(device); }
    void Update(float unscaledSeconds);
    std::size_t PlayingCount() const;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    std::map<std::string, ClipRef> m_clips;
    std::vector<AudioSource*> m_sources;
    std::unique_ptr<AudioDevice> m_device;
};

}  // namespace engine
