#pragma once
// The game's sounds: a generated tone for each effect and a short loop for each of the
// two musics, with real lengths, so the timing rules of the sound managers (no overlap
// of the break sound, repeat windows, fades) act on real clip ends. Clips are found in
// the engine's audio table by these names.
#include <string_view>

namespace engine {
class AudioSystem;
class GameObject;
}  // namespace engine

namespace core {

namespace clip_names {
inline constexpr std::string_view kBreakBlock = "BreakBlock";
inline constexpr std::string_view kBreakLine = "BreakLine";
inline constexpr std::string_view kBreakBomb = "BreakBomb";
inline constexpr std::string_view kBreakStar = "BreakStar";
inline constexpr std::string_view kBreakBigStar = "BreakBigStar";
inline constexpr std::string_view kBreakLine3 = "BreakLine3";
inline constexpr std::string_view kBreakTimeBomb = "BreakTimeBomb";
inline constexpr std::string_view kShowStar = "ShowStar";
inline constexpr std::string_view kChangeItem = "ChangeItem";
inline constexpr std::string_view kChangeStar = "ChangeStar";
inline constexpr std::string_view kEndMoveBlock = "EndMoveBlock";
inline constexpr std::string_view kSwapBlock = "SwapBlock";
inline constexpr std::string_view kClickButton = "ClickButton";
inline constexpr std::string_view kMissionGet = "MissionGet";
inline constexpr std::string_view kMissionPop = "MissionPop";
inline constexpr std::string_view kMissionDrop = "MissionDrop";
inline constexpr std::string_view kFly = "Fly";
inline constexpr std::string_view kStealMouse = "StealMouse";
inline constexpr std::string_view kFreeCoin = "FreeCoin";
inline constexpr std::string_view kBgmMap = "BgmMap";
inline constexpr std::string_view kBgmGame = "BgmGame";
}  // namespace clip_names

// Adds every clip above to the audio table; clips already there are kept, so each
// scene load reuses them.
void RegisterSoundClips(engine::AudioSystem& audio);

// Builds the scene's effect manager and music manager under root, wired to the clips
// (registered first when missing) and to a template of one sound object.
void AddSoundManagers(engine::GameObject& root);

}  // namespace core
