#include "core/FxSound.h"

#include "core/FxManager.h"
#include "engine/Engine.h"

namespace core {

void FxSound::Play(engine::ClipRef clip) {
    m_clip = std::move(clip);
    if (engine::AudioSource* source = m_audioSource.Get()) {
        source->clip = m_clip;
        source->Play();
    }
    StartCoroutine("PlayFx", PlayFx());
}

engine::Routine FxSound::PlayFx() {
    // Without a source from the start there is nothing to watch. A source lost on the
    // way ends the sound like its clip's end: the object would otherwise stay for good,
    // and so would its no-overlap entry.
    if (!m_audioSource) co_return;
    while (true) {
        engine::AudioSource* source = m_audioSource.Get();
        if (!source || !source->isPlaying()) {
            ReleaseEntry();
            engine().Destroy(gameObject());
            co_return;
        }
        co_await engine::WaitFrame();
    }
}

void FxSound::ReleaseEntry() {
    if (FxManager* manager = m_entryHolder.Get()) manager->ReleasePlaying(m_clip);
    m_entryHolder.Reset();
}

// A hidden sound object has stopped its source and its watch for good: it is over.
void FxSound::OnDisable() {
    ReleaseEntry();
    engine().Destroy(gameObject());
}

void FxSound::OnDestroy() { ReleaseEntry(); }

}  // namespace core
