/*
 * Gives each test an engine on a temporary folder of its own, made before the test and deleted
 * after it. A test calls Load to bring up the game scene, then reaches the running game through
 * Root, Popups and S. Those three dereference singletons, so they must not be used before the
 * scene is loaded. Global state that outlives a test, such as the log sink and the list of active
 * back handlers, is reset on the way in and out.
 */
#pragma once
// The game scene as the program builds it, on a data folder of its own, for the tests of
// the online services: analytics lines, links, consent and reminders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/BackManager.h"
#include "core/Game.h"
#include "core/HVCipher.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/DataDir.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "ui/PopupController.h"

namespace online_test {

namespace fs = std::filesystem;

// The process id and the test's full name keep test programs that run side by side out of each
// other's folders. It must be called while a test is running, because there is no current test
// info otherwise.
inline fs::path TestFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   (prefix + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class OnlineScene : public ::testing::Test {
protected:
    OnlineScene() : dir(TestFolder("quenlit_online_")), e(Options(dir)) {
        core::BackManager::m_activeList.clear();
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        EXPECT_TRUE(core::HVCipher::RequireKey());
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        // If the store cannot be opened, the engine simply keeps the one it already has.
        if (store) e.SetStore(std::move(store).value());
    }
    ~OnlineScene() override {
        engine::Log::SetSink({});
        core::BackManager::m_activeList.clear();
        // With an error code, a failed delete is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static engine::EngineOptions Options(const fs::path& dir) {
        engine::EngineOptions o;
        o.assetsDir = QUENLIT_ASSETS_DIR;
        o.dataDir = dir;
        return o;
    }

    void Load() {
        // The game has to be registered with the engine before its scene is loaded.
        core::RegisterGame(e);
        ASSERT_TRUE(e.LoadScene(core::kSceneGame));
        e.Step();
        e.Step();
    }
    void Seconds(float s) { e.RunSeconds(s); }
    core::ObjectManager& Root() { return *core::ObjectManager::Instance(); }
    ui::PopupController& Popups() { return *ui::PopupController::Instance(); }
    core::Static& S() { return *core::Static::Instance(); }
    static bool Shown(const ui::Holder& h) { return h && h->activeSelf(); }
    static engine::GameObject* PopupOf(const ui::Holder& h) {
        // A popup is the first child of its holder, so a hidden or empty holder gives null.
        if (!Shown(h) || h->transform().childCount() == 0) return nullptr;
        return &h->transform().GetChild(0)->gameObject();
    }
    // Searches depth first, a parent before its children, and returns the first match. A null root
    // gives null, so the result of PopupOf can be passed straight in.
    static engine::GameObject* Find(engine::GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        for (int i = 0; i < root->transform().childCount(); ++i)
            if (engine::GameObject* f = Find(&root->transform().GetChild(i)->gameObject(), name)) return f;
        return nullptr;
    }

    // Must stay above `e`: members are initialised in this order, and the engine's options are
    // built from the folder.
    fs::path dir;
    engine::Engine e;
};

}  // namespace online_test
