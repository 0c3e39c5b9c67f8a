/*
 * Keeps the playback position of each source and hands the audible ones to the output device.
 * Sources enter the system's list in Awake and leave it in OnDestroy, which matters because the
 * list holds plain pointers. Each Update collects voices, advances the sources by unscaled time,
 * then mixes if there is a device.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

void AudioSource::Play() {
    // Restarts from 0 even when already playing; without a clip the source stays stopped.
    m_playing = clip != nullptr;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Pause() {
    if (m_playing) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::Advance(float seconds) {
    if (!m_playing || m_paused || !clip) return;
    // Pitch scales clip time: at pitch 2, half a second moves the position by a whole one.
    m_time += seconds * pitch;
    if (m_time < clip->length) return;
    if (loop && clip->length > 0) {
        // Keeps the overshoot, so a 2 s clip at 2.3 s goes on from 0.3 s.
        m_time = std::fmod(m_time, clip->length);
    } else {
        m_playing = false;
        m_time = 0;
    }
}

void AudioSource::Awake() { engine().audio().Register(this); }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { engine().audio().Unregister(this); }

AudioClip AudioClip::Made(std::string name, float length, int sampleRate, std::function<std::vector<float>()> make) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.sampleRate = sampleRate;
    clip.m_made = std::make_shared<Maker>();
    clip.m_made->make = std::move(make);
    return clip;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!m_made) return samples;
    Maker& m = *m_made;
    // Copies of a clip share one Maker, so the samples are made once for all of them. A second
    // thread waits here until they are ready. Dropping make afterwards frees what it captured.
    std::call_once(m.once, [&m] {
        if (m.make) m.samples = m.make();
        m.make = nullptr;
        m.done = true;
    });
    return m.samples;
}

ClipRef AudioSystem::AddClip(AudioClip clip) {
    std::string name = clip.name;
    auto ref = std::make_shared<const AudioClip>(std::move(clip));
    // A clip of the same name replaces the entry; sources holding the old one keep it alive.
    m_clips[name] = ref;
    return ref;
}

ClipRef AudioSystem::Clip(const std::string& name) const {
    auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : it->second;
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(m_sources, source); }

void AudioSystem::Update(float unscaledSeconds) {
    std::vector<Voice> voices;
    for (AudioSource* s : m_sources) {
        if (!s->IsAlive()) continue;
        // Taken before Advance, so the device gets the position at the start of the step and a
        // clip that ends within it is still mixed.
        if (m_device && s->isPlaying()) voices.push_back({s->clip.get(), s->time(), s->volume});
        s->Advance(unscaledSeconds);
    }
    if (m_device) m_device->Mix(voices, unscaledSeconds);
}

std::size_t AudioSystem::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(m_sources.begin(), m_sources.end(),
                                                  [](const AudioSource* s) { return s->IsAlive() && s->isPlaying(); }));
}

}  // namespace engine
