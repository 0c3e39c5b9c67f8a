/*
 * Plays each effect on a fresh copy of the sound template and uses two clip lists to hold back
 * repeats. The break-block clip stays listed until its FxSound calls ReleasePlaying; other clips
 * are unlisted by a timer. Once started, the copy looks after its own end.
 */
#include "core/FxManager.h"

#include <algorithm>

#include "core/FxSound.h"
#include "core/GameDataStoredValues.h"
#include "engine/KeyValueStore.h"
#include "engine/tween/Tween.h"

namespace core {

namespace {
bool Holds(const std::vector<engine::ClipRef>& list, const engine::ClipRef& clip) {
    return std::find(list.begin(), list.end(), clip) != list.end();
}

// Takes out one entry at most and accepts a clip that is not listed.
void RemoveOne(std::vector<engine::ClipRef>& list, const engine::ClipRef& clip) {
    auto it = std::find(list.begin(), list.end(), clip);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void FxManager::Awake() {
    if (!s_instance) s_instance = this;
}

void FxManager::PlayFx(const engine::ClipRef& clip, float volume, float delay) {
    if (!m_fxSoundObjc || ReadStoredInt(engine().store(), kSwitchKey, 1) != 1 || !clip) return;

    const bool noOverlap = clip == m_breakBlock;
    if (noOverlap) {
        if (Holds(m_playingClip, clip)) return;
        m_playingClip.push_back(clip);
    } else {
        if (Holds(m_sameTimeClip, clip)) return;
        m_sameTimeClip.push_back(clip);
        // With the 0.1 s window, a repeat after 0.04 s is dropped and one after 0.12 s plays, even
        // if the first still sounds.
        const float window = clip == m_freeCoin ? kFreeCoinRepeatWindow : kRepeatWindow;
        engine()
            .tweens()
            .DelayedCall(window, [this, clip] { RemoveOne(m_sameTimeClip, clip); })
            .SetTarget(this, Life());
    }

    engine::GameObject* copy = engine().Instantiate(m_fxSoundObjc, gameObject());
    FxSound* sound = copy ? copy->GetComponent<FxSound>() : nullptr;
    engine::AudioSource* source = sound ? sound->m_audioSource.Get() : nullptr;
    // A sound object that cannot play (a broken template, or this manager hidden) would
    // never end, and a no-overlap entry made for it would silence its clip for good.
    if (!source || !copy->activeInHierarchy()) {
        if (noOverlap) RemoveOne(m_playingClip, clip);
        if (copy) engine().DestroyImmediate(copy);
        return;
    }
    copy->transform().SetLocalPosition(engine::Vec3::Zero());
    copy->transform().SetLocalScale(engine::Vec3::One());
    source->volume = volume;
    // Set before Play, since the watch started there needs it to give the entry back.
    if (noOverlap) sound->m_entryHolder = this;
    sound->Play(clip);

    if (delay > 0) {
        // The sound may end before its fade, hence the weak reference. With delay 1 the volume
        // falls from 1 s to 1.3 s; the copy remains until its clip ends.
        engine::Weak<engine::AudioSource> fading = source;
        engine()
            .tweens()
            .To([fading] { return fading ? fading->volume : 0.0f; },
                [fading](float v) {
                    if (fading) fading->volume = v;
                },
                0.0f, kFadeSeconds)
            .SetDelay(delay)
            .SetTarget(source, source->Life());
    }
}

void FxManager::ReleasePlaying(const engine::ClipRef& clip) { RemoveOne(m_playingClip, clip); }

}  // namespace core
