#pragma once
// The start-up scene's component: fixes the frame rate, creates the global services in
// their order one frame apart, registers the store products, picks the interface
// language, plays the logo, fills the loading bar and loads the game scene.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/Object.h"

namespace engine {
class Engine;
class Image;
class Text;
}  // namespace engine

namespace core {

class AnimatorCallback;

inline constexpr const char* kSceneStart = "SceneStart";

class Splash : public engine::Component {
public:
    static constexpr const char* kLogoClip = "TolvaneLogo";
    static constexpr float kLogoSeconds = 1.5f;
    static constexpr float kBarSeconds = 2.0f;

    engine::Weak<engine::Image> m_progress;
    engine::Weak<engine::Text> m_textLoading;
    engine::Weak<AnimatorCallback> m_animatorCallback;

    // The store products registered at start, by group.
    static const std::array<std::string_view, 13>& ConsumableProducts();
    static std::array<std::string, 2> NonConsumableProducts();
    static std::array<std::string, 3> SubscriptionProducts();

    // "Loading {0}%" for load progress p: (p + 0.1) x 100, halves to the even number.
    static std::string LoadingCaption(float progress);
    // The language to start in: a non-Korean system never starts in Korean.
    static std::string StartLanguage(std::string_view current, std::string_view system);

    // Set once the start sequence has handed over to the game scene's load.
    bool LoadStarted() const { return m_loadStarted; }
    // Set from the moment the loading bar shows.
    bool BarShown() const { return m_barShown; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine StartStep();
    engine::Routine DependencyCheck();
    engine::Routine LoadGameScene();
    void AfterLogo();

    bool m_checkDone = false;
    bool m_loadStarted = false;
    bool m_barShown = false;
    std::shared_ptr<engine::Engine::SceneLoad> m_load;
};

// Registers the start-up scene with the engine.
void RegisterStartScene(engine::Engine& engine);

}  // namespace core
