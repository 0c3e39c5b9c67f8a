/*
 * Plays an animator state and fires a kept callback after a wait as long as the matching clip.
 * Play stores the callback and starts the coroutine, which reads it only when the wait is over;
 * Stop ends the coroutine by the name they share.
 */
#include "core/AnimatorCallback.h"

#include "engine/GameObject.h"

namespace core {

namespace {
constexpr const char* kWaitName = "playAnimationAsync";
}

void AnimatorCallback::Play(const std::string& clipName, std::function<void()> callback) {
    _animator = GetComponent<engine::Animator>();
    _callback = std::move(callback);
    StartCoroutine(kWaitName, playAnimationAsync(clipName));
}

void AnimatorCallback::Stop() {
    _animator = GetComponent<engine::Animator>();
    StopCoroutine(kWaitName);
}

// Takes the name by value, because the coroutine outlives the reference passed to Play.
engine::Routine AnimatorCallback::playAnimationAsync(std::string clipName) {
    engine::Animator* animator = _animator.Get();
    if (!animator) co_return;
    animator->Play(clipName);
    float length = 0;
    for (const engine::AnimationClip& clip : animator->clips())
        if (clip.name == clipName) {
            length = clip.length;
            break;
        }
    co_await engine::WaitSeconds(length);
    // A copy: the callback may call Play again and so replace _callback while it runs.
    const std::function<void()> callback = _callback;
    if (callback) callback();
}

}  // namespace core
