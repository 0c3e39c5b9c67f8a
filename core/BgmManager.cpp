/*
 * Runs the music through a single audio source whose volume is moved by one tween at a time.
 * Starting and stopping both go through FadeTo, while pausing and resuming act on the source
 * directly and leave the fade alone.
 */
#include "core/BgmManager.h"

#include "core/GameDataStoredValues.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"

namespace core {

void BgmManager::Awake() {
    if (!s_instance) s_instance = this;
}

void BgmManager::PlayBgm(const engine::ClipRef& clip) {
    engine::AudioSource* source = m_audioSource.Get();
    if (ReadStoredInt(engine().store(), kSwitchKey, 1) != 1 || !clip || !source) return;
    source->clip = clip;
    source->Play();
    FadeTo(kVolume);
}

void BgmManager::StopBgm() { FadeTo(0); }

void BgmManager::PauseBgm() {
    if (engine::AudioSource* source = m_audioSource.Get()) source->Pause();
}

void BgmManager::ResumeBgm() {
    if (engine::AudioSource* source = m_audioSource.Get()) source->UnPause();
}

void BgmManager::FadeTo(float volume) {
    engine::AudioSource* source = m_audioSource.Get();
    if (!source) return;
    // Without this, a StopBgm soon after PlayBgm would leave two tweens writing the volume at
    // once, one towards 0.3 and one towards 0.
    m_fade.Kill();
    engine::Weak<engine::AudioSource> fading = source;
    m_fade = engine()
                 .tweens()
                 .To([fading] { return fading ? fading->volume : 0.0f; },
                     [fading](float v) {
                         if (fading) fading->volume = v;
                     },
                     volume, kFadeSeconds)
                 .SetTarget(source, source->Life());
}

}  // namespace core
