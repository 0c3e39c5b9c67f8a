#pragma once
// Plays the background music of the game scene, one clip at a time (map music or game
// music), with short fades. Obeys the player's music switch, the stored integer
// "IsBgmOn".
#include "engine/Audio.h"
#include "engine/tween/Tween.h"

namespace core {

class BgmManager : public engine::Component {
public:
    static constexpr const char* kSwitchKey = "IsBgmOn";  // 1 = on (the default), other = off
    static constexpr float kVolume = 0.3f;
    static constexpr float kFadeSeconds = 0.3f;

    // The first manager made in the scene; null when there is none (callers test it).
    static BgmManager* Instance() { return s_instance.Get(); }

    engine::Weak<engine::AudioSource> m_audioSource;
    engine::ClipRef m_bgm1;  // map music
    engine::ClipRef m_bgm2;  // game music

    // Starts clip from its beginning and fades it in to kVolume from the volume the
    // source has. With the switch off or no clip nothing changes: what played goes on.
    void PlayBgm(const engine::ClipRef& clip);
    // Fades to silence; the source keeps running silently until the next PlayBgm.
    void StopBgm();
    // Hold and continue the music where it is (around full-screen advertisements);
    // the volume stays as it is.
    void PauseBgm();
    void ResumeBgm();

protected:
    void Awake() override;

private:
    void FadeTo(float volume);

    // The fade under way: a new one replaces it, so the last call decides the volume.
    engine::tween::Tween m_fade;

    static inline engine::Weak<BgmManager> s_instance;
};

}  // namespace core
