#pragma once
// Plays a state of the object's animator and calls back once the clip of that name
// has run its length, for screens that wait for an animation before going on.
#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Coroutine.h"

namespace core {

class AnimatorCallback : public engine::Component {
public:
    // Plays clipName from its start and calls callback after the length of the first
    // controller clip of that name (0 s, i.e. the next frame, when none has it). A later
    // Play replaces the kept callback, so a wait still pending calls the new one. An
    // object without an animator never calls back.
    void Play(const std::string& clipName, std::function<void()> callback);
    // Ends every pending wait of Play; their callback is not called.
    void Stop();

private:
    engine::Routine playAnimationAsync(std::string clipName);

    engine::Weak<engine::Animator> _animator;
    std::function<void()> _callback;
};

}  // namespace core
