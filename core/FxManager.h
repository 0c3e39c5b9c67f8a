#pragma once
// Plays the one-shot sound effects of the game scene, each on a sound object of its
// own, and keeps effects from piling up: the plain piece-break sound never overlaps
// itself, and any other effect does not start again within a short repeat window of
// its last start. Obeys the player's effects switch, the stored integer "IsFxOn".
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace core {

class FxManager : public engine::Component {
public:
    static constexpr const char* kSwitchKey = "IsFxOn";  // 1 = on (the default), other = off
    static constexpr float kRepeatWindow = 0.1f;
    static constexpr float kFreeCoinRepeatWindow = 0.05f;
    static constexpr float kFadeSeconds = 0.3f;

    // The first manager made in the scene; null when there is none (callers test it).
    static FxManager* Instance() { return s_instance.Get(); }

    engine::Template m_fxSoundObjc;  // one sound object: an FxSound with its audio source
    engine::ClipRef m_breakBlock;    // a plain piece breaks; never overlaps itself
    engine::ClipRef m_breakLine;
    engine::ClipRef m_breakBomb;
    engine::ClipRef m_breakStar;
    engine::ClipRef m_breakBigStar;
    engine::ClipRef m_breakLine3;
    engine::ClipRef m_breakTimeBomb;
    engine::ClipRef m_showStar;
    engine::ClipRef m_changeItem;
    engine::ClipRef m_changeStar;
    engine::ClipRef m_endMoveBlock;
    engine::ClipRef m_swapBlock;
    engine::ClipRef m_clickButton;
    engine::ClipRef m_missionGet;
    engine::ClipRef m_missionPop;
    engine::ClipRef m_missionDrop;
    engine::ClipRef m_fly;
    engine::ClipRef m_stealMouse;
    engine::ClipRef m_freeCoin;  // repeat window kFreeCoinRepeatWindow

    // Clips that must not overlap and are playing now (only m_breakBlock goes here).
    std::vector<engine::ClipRef> m_playingClip;
    // Clips inside their repeat window.
    std::vector<engine::ClipRef> m_sameTimeClip;

    // Plays clip once at volume; with delay > 0 it fades out over kFadeSeconds from
    // delay seconds after its start. Does nothing without a sound template, with the
    // switch off, without a clip, or when a rule above holds it back.
    void PlayFx(const engine::ClipRef& clip, float volume, float delay);
    void PlayClick() { PlayFx(m_clickButton, 1, 0); }
    // Empties the repeat window at once. Every step that kills all tweens calls it,
    // since that also kills the window's pending removals.
    void ClearSameTimeClips() { m_sameTimeClip.clear(); }

protected:
    void Awake() override;

private:
    friend class FxSound;
    void ReleasePlaying(const engine::ClipRef& clip);

    static inline engine::Weak<FxManager> s_instance;
};

}  // namespace core
