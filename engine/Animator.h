#pragma once
// Designer-made animation without the drawing: an animator plays named states, each
// showing one clip of its controller for the clip's length and raising the clip's
// timed events as its time passes them. What a clip would move on screen is left to
// the listeners of its events; callers that only wait for a clip read its length.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AnimationEvent {
    float time = 0;  // seconds from the clip's start
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;  // any order
};

struct AnimatorState {
    std::string name;
    std::string clip;  // name of the controller clip it shows; empty or unknown: none
};

// An asset shared by every animator that uses it.
struct AnimatorController {
    std::string name;
    std::vector<AnimationClip> clips;  // in the order the designer listed them
    std::vector<AnimatorState> states;
    // Entered whenever the animator is enabled; empty: the animator waits for Play.
    std::string defaultState;

    // One state per clip, each named after its clip: the usual shape.
    static AnimatorController FromClips(std::string name, std::vector<AnimationClip> clips,
                                        std::string defaultState = {});

    const AnimatorState* FindState(std::string_view stateName) const;
    // The first clip of that name in listed order.
    const AnimationClip* FindClip(std::string_view clipName) const;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
public:
    using EventListener = std::function<void(const AnimationEvent&)>;
    using ListenerId = std::uint64_t;

    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return m_controller; }
    // The controller's clips in listed order; empty without a controller.
    const std::vector<AnimationClip>& clips() const;

    // Starts the state from its beginning, even when it is the state already playing.
    // False, with a warning, when the controller has no state of that name; the state
    // that was playing then goes on.
    bool Play(std::string_view stateName);

    // Empty before the first Play.
    const std::string& currentState() const { return m_stateName; }
    bool IsInState(std::string_view stateName) const { return !m_stateName.empty() && m_stateName == stateName; }
    // Seconds since the state started: the frame of Play counts as 0, each later frame
    // adds its scaled time, so it matches a wait of the same length started with Play.
    float stateTime() const { return m_time; }
    // Inside a state whose clip has not run to its end (a looping clip never does).
    bool isPlaying() const;

    // Listeners hear each event of the playing clip once its time is reached (every
    // loop of a looping clip). They may add or remove listeners and play states.
    ListenerId AddEventListener(EventListener listener);
    void RemoveEventListener(ListenerId id);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Advance(float seconds);
    // Raises the events of the clip in (after, upTo]; false when a listener destroyed
    // this animator or started another state.
    bool Raise(float after, float upTo);

    AnimatorControllerRef m_controller;
    // The state playing keeps its controller alive even if SetController swaps it.
    AnimatorControllerRef m_playingController;
    const AnimationClip* m_clip = nullptr;
    std::string m_stateName;
    float m_time = 0;
    // Events at or before this time of the current loop were raised; below 0 none was.
    float m_raisedUpTo = -1;
    std::int64_t m_playFrame = -1;
    std::uint64_t m_playCount = 0;

    struct Listener {
        ListenerId id;
        EventListener fn;
    };
    std::vector<Listener> m_listeners;
    ListenerId m_nextListener = 1;
};

}  // namespace engine
