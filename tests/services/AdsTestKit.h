/*
 * Builds the scene that the advertising and screen tests start from. A test calls Launch, which
 * installs a hand-driven clock and the scripted network, sets the best level, starts the music and
 * only then makes the ads manager. Run steps frames from there on, and HasEvent searches what the
 * manager sent to its sink. The raw pointers refer to objects handed over to the engine, so they
 * must not be used after it is gone.
 */
#pragma once
// A headless engine with the local advertisement network on a given script, the
// stored state, the remote settings and a playing music source, for the tests of the
// advertising manager and the native views.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/BgmManager.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/GameData.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/AdNetworkStandIn.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/AdsManager.h"

namespace services::testing {

using namespace std::chrono;

inline engine::EngineOptions HeadlessOptions() {
    engine::EngineOptions options;
    options.assetsDir = QUENLIT_ASSETS_DIR;
    return options;
}

inline engine::AdScript Script(const std::string& json) {
    auto parsed = engine::ParseJson(json);
    EXPECT_TRUE(parsed) << parsed.error();
    auto script = engine::AdScript::FromJson(parsed.value());
    EXPECT_TRUE(script) << script.error();
    // A refused script fails the test through EXPECT and a default one is returned, because ASSERT
    // cannot be used in a function that returns a value.
    return script ? std::move(script).value() : engine::AdScript{};
}

inline std::string GameUnit() { return std::string(core::Define::MediationIntGameKey); }
inline std::string LightUnit() { return std::string(core::Define::MediationIntLightKey); }
inline std::string RewardUnit() { return std::string(core::Define::MediationRewardKey); }
inline std::string BannerUnit() { return std::string(core::Define::MediationBannerKey); }

class AdsFixture : public ::testing::Test {
protected:
    static inline const sys_days kLaunchDay = year{2026} / 3 / 10;

    void SetUp() override {
        // The sink is static and would outlast the fixture, so TearDown replaces this silent one
        // with an empty one.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        ASSERT_TRUE(core::HVCipher::RequireKey());
    }
    void TearDown() override { engine::Log::SetSink({}); }

    // Starts the run: network on `script`, the manager made and through its first frames.
    void Launch(engine::AdScript script = {}) {
        auto clock = std::make_unique<engine::ManualUtcClock>(kLaunchDay + hours{9});
        // The raw pointer is taken before the move: the engine owns the clock afterwards, but
        // RunWithClock still has to advance it.
        utc = clock.get();
        engine->SetUtcClock(std::move(clock));
        auto owned = std::make_unique<engine::AdNetworkStandIn>(*engine, std::move(script));
        network = owned.get();
        engine::InstallAdNetwork(*engine, std::move(owned));
        // Copied once, here, so a test that wants another best level must change bestLevel before
        // it calls Launch.
        core::Static::Instance()->s_bestLevel = bestLevel;
        engine::GameObject* music = engine->CreateObject("Music");
        source = music->AddComponent<engine::AudioSource>();
        bgm = music->AddComponent<core::BgmManager>();
        bgm->m_audioSource = source;
        engine::AudioClip clip;
        clip.name = "music";
        clip.length = 600;
        source->clip = engine->audio().AddClip(clip);
        source->Play();
        ads = AdsManager::Instance();
        ads->SetEventSink([this](const ServiceEvent& e) { events.push_back(e); });
        Run(1.0);  // SDK initialised, every unit loaded
    }

    void Run(double seconds) {
        // Sixty frames make a second, and the added 0.5 rounds to the nearest frame: Run(0.5)
        // gives 30.5, cut to 30 steps.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    // The UTC clock does not follow the frames by itself.
    void RunWithClock(double seconds) {
        // The clock jumps by the whole span before the frames run, so even the first of them sees
        // the end time.
        utc->Advance(duration_cast<system_clock::duration>(duration<double>(seconds)));
        Run(seconds);
    }

    bool HasEvent(const std::string& name, const std::string& value = {}) const {
        for (const ServiceEvent& e : events) {
            if (e.name != name) continue;
            // Without a value the name alone decides. With one, the search goes on past events of
            // the same name until some parameter, whatever its key, holds that value.
            if (value.empty()) return true;
            for (const auto& p : e.params)
                if (p.second == value) return true;
        }
        return false;
    }

    core::ConfigManager& config() { return *core::ConfigManager::Instance(); }

    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(HeadlessOptions());
    engine::ManualUtcClock* utc = nullptr;
    engine::AdNetworkStandIn* network = nullptr;
    engine::AudioSource* source = nullptr;
    core::BgmManager* bgm = nullptr;
    AdsManager* ads = nullptr;
    std::vector<ServiceEvent> events;
    int bestLevel = 6;
};

}  // namespace services::testing
