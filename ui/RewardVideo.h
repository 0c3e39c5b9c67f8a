#pragma once
// The screens' way to a rewarded video and to short notices for the player.
#include <functional>
#include <string>

namespace ui {

// Shows a rewarded video through the advertising service; `done(true)` only when the
// reward was earned. Without the service, or when it has no video, the player is told
// that no video is ready and `done(false)` follows.
void ShowRewardVideo(std::function<void(bool rewarded)> done);

// A rewarded video that paid its reward counts for the daily "watch videos" mission.
void CountRewardedVideo();

// A short line over every screen that fades away by itself (about 2 s).
void ShowToast(const std::string& text);

// An analytics event through the game-scene root, when it exists.
void LogEvent(const std::string& category, const std::string& action, const std::string& label);

}  // namespace ui
