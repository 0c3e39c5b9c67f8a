#pragma once
// One sound effect on a short-lived object of its own: it plays its clip once and
// destroys its object when the clip has ended.
#include "engine/Audio.h"
#include "engine/Coroutine.h"

namespace core {

class FxManager;

class FxSound : public engine::Component {
public:
    engine::Weak<engine::AudioSource> m_audioSource;  // set by the template

    // Starts clip from its beginning and watches it, once per frame, until it ends.
    void Play(engine::ClipRef clip);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class FxManager;
    engine::Routine PlayFx();
    // Gives up the manager's no-overlap entry of this sound, once.
    void ReleaseEntry();

    engine::ClipRef m_clip;
    // The manager whose no-overlap list holds an entry for this sound; cleared once the
    // entry is given back. However the sound ends (its clip runs out, its object is
    // destroyed early, hidden or the scene unloads), the entry goes, or that clip would
    // stay silent for the rest of the scene.
    engine::Weak<FxManager> m_entryHolder;
};

}  // namespace core
