// Sound effects and music on the game scene's own managers and generated clips: the
// no-overlap rule of the break sound, the repeat window, the switches and the fades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/BgmManager.h"
#include "core/FxManager.h"
#include "core/FxSound.h"
#include "core/Game.h"
#include "core/SoundClips.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/tween/Tween.h"

using core::BgmManager;
using core::FxManager;
using core::FxSound;
using engine::Engine;
using engine::GameObject;

namespace {

// Converts seconds to frames at 60 per second. Adding a half before the cut rounds to the nearest
// frame, so 0.15 s gives 9 even if the product comes out slightly below 9.
int Frames(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

class SoundTest : public ::testing::Test {
protected:
    // The members have been initialized by now, so the engine and root exist. Both managers
    // register themselves while they are being added, which is why Instance can be read without
    // running a frame.
    SoundTest() {
        core::AddSoundManagers(*root);
        fx = FxManager::Instance();
        bgm = BgmManager::Instance();
    }
    // Sound objects alive now.
    std::size_t Sounds() const { return fx->gameObject()->transform().children().size(); }
    // Counts every sound object made from now on.
    void CountStarts() {
        // The original template is copied and held by value in the new build function. Calling
        // through the manager's own field instead would call this wrapper again without end.
        // Starts are counted apart from Sounds(), which drops again as clips finish.
        engine::Template base = fx->m_fxSoundObjc;
        fx->m_fxSoundObjc.build = [this, base](GameObject& go) {
            ++started;
            base.build(go);
        };
    }
    int started = 0;
    engine::AudioSource* Source(std::size_t i) const {
        // Children stand in the order they were started, so index 0 is the oldest sound still
        // alive. An index past the end throws instead of reading a stray pointer.
        return fx->gameObject()->transform().children().at(i)->gameObject().GetComponent<engine::AudioSource>();
    }

    Engine engine;
    GameObject* root = engine.CreateObject("SceneGame");
    FxManager* fx = nullptr;
    BgmManager* bgm = nullptr;
};

TEST_F(SoundTest, GameSceneCarriesBothManagersWithRealClips) {
    // A second engine beside the fixture's. The managers are looked up in this engine by type, so
    // the fixture's own pair cannot be mistaken for them.
    Engine scene;
    core::RegisterGame(scene);
    scene.LoadScene(core::kSceneGame);
    scene.Step();
    FxManager* sceneFx = scene.FindObjectOfType<FxManager>();
    ASSERT_NE(sceneFx, nullptr);
    ASSERT_NE(scene.FindObjectOfType<BgmManager>(), nullptr);
    for (const auto& clip : {sceneFx->m_breakBlock, sceneFx->m_clickButton, sceneFx->m_freeCoin}) {
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length, 0);
        // Ties the declared length to the real sample count, since the sound rules and these tests
        // time by the length.
        EXPECT_EQ(clip->Samples().size(), static_cast<std::size_t>(std::lround(clip->length * clip->sampleRate)));
    }
    EXPECT_GT(scene.FindObjectOfType<BgmManager>()->m_bgm1->length, 5);
}

TEST_F(SoundTest, EffectPlaysOnASoundObjectThatGoesWhenTheClipEnds) {
    fx->PlayFx(fx->m_breakLine, 0.5f, 0);
    ASSERT_EQ(Sounds(), 1u);
    GameObject& sound = fx->gameObject()->transform().children()[0]->gameObject();
    EXPECT_EQ(sound.transform().localPosition(), engine::Vec3::Zero());
    EXPECT_EQ(Source(0)->volume, 0.5f);
    EXPECT_EQ(Source(0)->clip, fx->m_breakLine);
    EXPECT_TRUE(Source(0)->isPlaying());
    // Stops one frame before the clip's end, and the next run goes one frame past it, so the
    // removal is pinned to the end of the clip with a frame to spare on either side.
    engine.RunFrames(Frames(fx->m_breakLine->length) - 1);
    EXPECT_EQ(Sounds(), 1u);
    engine.RunFrames(2);
    EXPECT_EQ(Sounds(), 0u);
}

TEST_F(SoundTest, BreakSoundNeverOverlapsItself) {
    for (int i = 0; i < 20; ++i) fx->PlayFx(fx->m_breakBlock, 1, 0);
    EXPECT_EQ(Sounds(), 1u) << "twenty pieces in one pass: one sound";
    // Half a clip later the break sound is still playing, so a further request has to be dropped.
    // After another full length it has surely ended and its entry must be gone.
    engine.RunFrames(Frames(fx->m_breakBlock->length) / 2);
    fx->PlayFx(fx->m_breakBlock, 1, 0);
    EXPECT_EQ(Sounds(), 1u) << "not while it plays, however long ago it started";
    engine.RunFrames(Frames(fx->m_breakBlock->length));
    EXPECT_TRUE(fx->m_playingClip.empty());
    fx->PlayFx(fx->m_breakBlock, 1, 0);
    EXPECT_EQ(Sounds(), 1u) << "the next one starts once it has ended";
}

// However a break sound's object goes before its clip has ended, the no-overlap entry
// must go with it, or the break sound is silent for the rest of the scene.
TEST_F(SoundTest, BreakSoundCutShortStillFreesItsClip) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; what they
        // need comes in as arguments.
        void (*cut)(Engine&, GameObject&);
    };
    // The rows end the sound in different ways: destroyed later or at once, hidden but still
    // alive, or robbed of its source while the object remains. In the last two the object must be
    // removed as well, not just the entry.
    const Case cases[] = {
        {"destroyed", [](Engine& e, GameObject& s) { e.Destroy(&s); }},
        {"destroyed at once", [](Engine& e, GameObject& s) { e.DestroyImmediate(&s); }},
        {"hidden", [](Engine&, GameObject& s) { s.SetActive(false); }},
        {"its source destroyed", [](Engine& e, GameObject& s) {
             e.Destroy(s.GetComponent<engine::AudioSource>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx->PlayFx(fx->m_breakBlock, 1, 0);
        engine.RunFrames(2);
        ASSERT_EQ(Sounds(), 1u);
        c.cut(engine, fx->gameObject()->transform().children()[0]->gameObject());
        // Leaves time for destruction that is put off to the end of a frame and for the manager to
        // notice it.
        engine.RunFrames(2);
        EXPECT_TRUE(fx->m_playingClip.empty());
        EXPECT_EQ(Sounds(), 0u) << "no sound object is left behind";
        fx->PlayFx(fx->m_breakBlock, 1, 0);
        EXPECT_EQ(Sounds(), 1u) << "the next break sound plays";
        // Lets the replacement sound finish, so the next row starts with no sound alive and no
        // clip entered.
        engine.RunSeconds(1);
    }
}

TEST_F(SoundTest, BrokenSoundTemplateDoesNotSilenceTheBreakSound) {
    // This template adds no audio source, so nothing can play. The object has to be dropped and
    // the clip must not stay entered, or no later break sound would start.
    fx->m_fxSoundObjc = engine::Template{"Mute", [](GameObject& go) { go.AddComponent<FxSound>(); }};
    fx->PlayFx(fx->m_breakBlock, 1, 0);
    EXPECT_EQ(Sounds(), 0u);
    EXPECT_TRUE(fx->m_playingClip.empty());
}

TEST_F(SoundTest, OtherEffectsWaitOutTheirRepeatWindow) {
    struct Case {
        const char* name;
        engine::ClipRef FxManager::*clip;
        int windowFrames;
    };
    CountStarts();
    // The windows are 6 frames (0.1 s) and 3 frames (0.05 s). The clip is named by a pointer to
    // member, so each row reads it from the fixture's manager.
    for (const Case& c : {Case{"line", &FxManager::m_breakLine, 6}, Case{"click", &FxManager::m_clickButton, 6},
                          Case{"free coin", &FxManager::m_freeCoin, 3}}) {
        SCOPED_TRACE(c.name);
        // The counter runs on across rows and has to start each one at zero.
        started = 0;
        const engine::ClipRef& clip = fx->*c.clip;
        fx->PlayFx(clip, 1, 0);
        fx->PlayFx(clip, 1, 0);
        EXPECT_EQ(started, 1) << "twice in one frame: once";
        // For a window of 6 this stops at frame 5, where a request is still refused, and the
        // single step after it reaches frame 6, where one is accepted. It also shows that a
        // refused request does not restart the window.
        engine.RunFrames(c.windowFrames - 1);
        fx->PlayFx(clip, 1, 0);
        EXPECT_EQ(started, 1) << "still inside the window";
        engine.Step();
        fx->PlayFx(clip, 1, 0);
        EXPECT_EQ(started, 2) << "the window is over";
        // Longer than the windows, so nothing from this row holds back the next.
        engine.RunSeconds(2);
    }
}

TEST_F(SoundTest, ClearingTheWindowAfterKillingAllTweensLetsTheNextEffectPlay) {
    CountStarts();
    fx->PlayClick();
    // Two frames are well inside the click's six-frame window, so the second start is owed to the
    // clearing and not to time. Code that kills all tweens makes this clearing call afterwards, as
    // here.
    engine.RunFrames(2);
    engine.tweens().KillAll();
    fx->ClearSameTimeClips();
    fx->PlayClick();
    EXPECT_EQ(started, 2);
}

TEST_F(SoundTest, NothingPlaysWithTheSwitchOffOrWithoutClipOrTemplate) {
    struct Case {
        const char* name;
        int isFxOn;  // -1: key absent
        bool clip;
        bool templ;
        std::size_t sounds;
    };
    // An absent key counts as on; otherwise 1 is the value that plays, so 2 is as silent as 0.
    for (const Case& c : {Case{"default on", -1, true, true, 1}, Case{"on", 1, true, true, 1},
                          Case{"off", 0, true, true, 0}, Case{"any other value", 2, true, true, 0},
                          Case{"no clip", 1, false, true, 0}, Case{"no template", 1, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row, so a switch value stored by one row does not reach the
        // next, and the first row really has no key.
        Engine e;
        GameObject* r = e.CreateObject("root");
        core::AddSoundManagers(*r);
        FxManager* m = r->GetComponentInChildren<FxManager>();
        if (c.isFxOn >= 0) e.store().SetInt("IsFxOn", c.isFxOn);
        if (!c.templ) m->m_fxSoundObjc = {};
        // One clip falls under the no-overlap rule and the other under the repeat window, so both
        // paths are tried. That is why two sounds are expected where one row says 1.
        m->PlayFx(c.clip ? m->m_breakBlock : nullptr, 1, 0);
        m->PlayFx(c.clip ? m->m_fly : nullptr, 1, 0);
        EXPECT_EQ(m->gameObject()->transform().children().size(), c.sounds * 2);
        if (c.sounds == 0) {
            // A refused request must leave no entry in either set. A leftover would hold back the
            // clip after the switch is turned on again, with no sound ending to free it.
            EXPECT_TRUE(m->m_playingClip.empty());
            EXPECT_TRUE(m->m_sameTimeClip.empty());
        }
    }
}

TEST_F(SoundTest, DelayedEffectHoldsItsVolumeThenFadesOut) {
    const engine::ClipRef& longClip = fx->m_breakBigStar;
    // The clip must outlast the 0.8 s of hold and fade, or its object would be gone before the
    // last checks.
    ASSERT_GT(longClip->length, 0.9f);
    // The last argument is how long the volume holds before it fades. At frame 30 (0.5 s) it is
    // still 0.6, at frame 39 it is on its way down, and at frame 48 (0.8 s) it is 0, so the fade
    // takes 0.3 s.
    fx->PlayFx(longClip, 0.6f, 0.5f);
    fx->PlayFx(fx->m_breakBomb, 0.6f, 0);
    engine.RunFrames(Frames(0.5f));
    EXPECT_FLOAT_EQ(Source(0)->volume, 0.6f);
    EXPECT_FLOAT_EQ(Source(1)->volume, 0.6f) << "no delay, no fade";
    engine.RunFrames(Frames(0.15f));
    EXPECT_GT(Source(0)->volume, 0);
    EXPECT_LT(Source(0)->volume, 0.6f);
    engine.RunFrames(Frames(0.15f));
    EXPECT_EQ(Source(0)->volume, 0) << "silent 0.8 s after its start";
    EXPECT_TRUE(Source(0)->isPlaying()) << "the object lives on until its clip ends";
}

TEST_F(SoundTest, ManagerGoneBeforeItsTimersAndFadesIsSafe) {
    fx->PlayFx(fx->m_breakStar, 1, 0.05f);
    fx->PlayFx(fx->m_breakLine, 1, 0);
    // The manager goes while a delayed fade and a repeat window are still pending. Running on for
    // a second gives each of them the chance to fire on dead objects, and the count then shows
    // that none was left behind.
    engine.Destroy(fx->gameObject());
    engine.RunSeconds(1);
    EXPECT_EQ(FxManager::Instance(), nullptr);
    EXPECT_EQ(engine.tweens().Count(), 0);
}

TEST_F(SoundTest, FirstManagerStaysTheInstance) {
    // A second manager does not push out the first. When the first is destroyed the place becomes
    // empty, and the manager created next fills it, although the second is still alive.
    engine.CreateObject("second")->AddComponent<FxManager>();
    EXPECT_EQ(FxManager::Instance(), fx);
    engine.Destroy(fx->gameObject());
    engine.Step();
    EXPECT_EQ(FxManager::Instance(), nullptr) << "a later one does not take over on its own";
    auto* third = engine.CreateObject("third")->AddComponent<FxManager>();
    EXPECT_EQ(FxManager::Instance(), third);
}

// ---------------------------------------------------------------- music

TEST_F(SoundTest, MusicStartsFromItsBeginningAndFadesInThenOut) {
    engine::AudioSource* source = bgm->m_audioSource.Get();
    bgm->PlayBgm(bgm->m_bgm1);
    EXPECT_EQ(source->clip, bgm->m_bgm1);
    EXPECT_TRUE(source->isPlaying());
    // The fade lasts 0.3 s: after 9 frames the volume lies between zero and kVolume, and after 18
    // it has arrived.
    engine.RunFrames(Frames(0.15f));
    EXPECT_GT(source->volume, 0);
    EXPECT_LT(source->volume, BgmManager::kVolume);
    engine.RunFrames(Frames(0.15f));
    EXPECT_FLOAT_EQ(source->volume, BgmManager::kVolume);

    bgm->PlayBgm(bgm->m_bgm2);
    EXPECT_EQ(source->clip, bgm->m_bgm2);
    EXPECT_EQ(source->time(), 0);
    // Called in the same frame as PlayBgm, so the fade-out has to win over the fade-in just begun.
    bgm->StopBgm();
    engine.RunFrames(Frames(0.3f));
    EXPECT_EQ(source->volume, 0);
    EXPECT_TRUE(source->isPlaying()) << "silent, not stopped";
}

TEST_F(SoundTest, LastMusicCallDecidesTheVolume) {
    engine::AudioSource* source = bgm->m_audioSource.Get();
    bgm->PlayBgm(bgm->m_bgm1);
    // Each call arrives while the fade before it is unfinished: 12 of 18 frames in, then 6 of 18
    // out. If an old fade-out kept running beside the new fade-in, it could pull the volume down
    // again, so after a second the level must be exactly the full one.
    engine.RunFrames(Frames(0.2f));
    bgm->StopBgm();
    engine.RunFrames(Frames(0.1f));
    bgm->PlayBgm(bgm->m_bgm2);
    engine.RunSeconds(1);
    EXPECT_FLOAT_EQ(source->volume, BgmManager::kVolume);
}

TEST_F(SoundTest, MusicSwitchedOffLeavesFadedMusicSilent) {
    engine::AudioSource* source = bgm->m_audioSource.Get();
    bgm->PlayBgm(bgm->m_bgm1);
    engine.RunSeconds(0.5f);
    bgm->StopBgm();
    engine.RunSeconds(0.5f);
    engine.store().SetInt("IsBgmOn", 0);
    // With the switch off, the call changes neither the clip nor the volume. Had it begun a
    // fade-in anyway, the old music would become audible again.
    bgm->PlayBgm(bgm->m_bgm2);
    engine.RunSeconds(0.5f);
    EXPECT_EQ(source->volume, 0);
    EXPECT_EQ(source->clip, bgm->m_bgm1) << "what played goes on";
    bgm->PlayBgm(nullptr);
    EXPECT_EQ(source->clip, bgm->m_bgm1);
}

TEST_F(SoundTest, PausedMusicResumesWhereItWasAtItsVolume) {
    engine::AudioSource* source = bgm->m_audioSource.Get();
    bgm->PlayBgm(bgm->m_bgm2);
    engine.RunSeconds(1);
    bgm->PauseBgm();
    // The position is remembered so that a second of paused time can be shown to leave it alone,
    // and one frame after resuming to move it on from there rather than from zero.
    const float at = source->time();
    engine.RunSeconds(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), at);
    bgm->ResumeBgm();
    engine.Step();
    EXPECT_GT(source->time(), at);
    EXPECT_FLOAT_EQ(source->volume, BgmManager::kVolume);
}

}  // namespace

// The generated clips are made when first played, sample for sample as they were when
// every clip was made at start (a digest of each clip's float bits, taken then), and
// cost nothing before: the lengths the sound rules time by are there at once.
TEST(SoundClipsTest, ClipsAreMadeWhenFirstAskedForWithTheSamplesMadeAtStartBefore) {
    // The count is checked apart from the digest, so a failure tells a changed length from changed
    // sample values.
    struct Made {
        const char* name;
        std::size_t count;
        std::uint64_t digest;
    };
    // A digest covers the exact bits of a clip, so even a rounding difference in how a clip is
    // generated fails its row. An intended change of sound needs new values here.
    static constexpr Made kMade[] = {
        {"BreakBlock", 5513, 0x8f4c89781232370cull},
        {"BreakLine", 9923, 0x1eccc3d28ee9a9e0ull},
        {"BreakBomb", 15435, 0x5b21bd9ceecd960full},
        {"BreakStar", 19845, 0xb3be2e648f61b87eull},
        {"BreakBigStar", 26460, 0xeacbcc02e3554d2aull},
        {"BreakLine3", 13230, 0xe4ef00eff2121e09ull},
        {"BreakTimeBomb", 17640, 0x80533394a88c37dcull},
        {"ShowStar", 8820, 0xd7b9c843c31225f7ull},
        {"ChangeItem", 6615, 0xc35fcb6a3f0aabe9ull},
        {"ChangeStar", 7718, 0x92352246afe01310ull},
        {"EndMoveBlock", 2205, 0x159d25516e2d7e18ull},
        {"SwapBlock", 4410, 0x3a501dd3d831fdb9ull},
        {"ClickButton", 1764, 0x57818162faaa71b7ull},
        {"MissionGet", 7718, 0xcd884b61b05f2982ull},
        {"MissionPop", 5513, 0x3e7594a0725e7943ull},
        {"MissionDrop", 6615, 0x1904d95e89649889ull},
        {"Fly", 11025, 0x58fa4baa70f1c3a7ull},
        {"StealMouse", 13230, 0x464cebac3d4d7b5bull},
        {"FreeCoin", 8820, 0xe31ebf5b9ee8c1bull},
        {"BgmMap", 176400, 0x5c685a03b85489f7ull},
        {"BgmGame", 132304, 0x1f1b06f3f1ef4a9eull},
    };
    // Folds the samples in one after another, so their order counts as well as their values. The
    // product wraps modulo 2^64, which is well defined for unsigned integers.
    const auto digest = [](const std::vector<float>& samples) {
        std::uint64_t h = 1469598103934665603ull;
        for (float s : samples) {
            std::uint32_t bits = 0;
            // Copying the bytes is the defined way to read a float's bit pattern, and it compares
            // exactly where a tolerance would let small changes through.
            std::memcpy(&bits, &s, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    };
    // The audio system stands alone here; neither registering nor generating clips needs an
    // engine.
    engine::AudioSystem audio;
    core::RegisterSoundClips(audio);
    for (const Made& m : kMade) {
        const engine::ClipRef clip = audio.Clip(m.name);
        ASSERT_TRUE(clip) << m.name;
        // Has to come before the first call to Samples, which is what makes them.
        EXPECT_FALSE(clip->SamplesMade()) << m.name;
        const std::vector<float>& samples = clip->Samples();
        EXPECT_TRUE(clip->SamplesMade()) << m.name;
        EXPECT_EQ(samples.size(), m.count) << m.name;
        EXPECT_EQ(digest(samples), m.digest) << m.name;
        // The same address on a second call shows that the samples are kept and not generated
        // again.
        EXPECT_EQ(&clip->Samples(), &samples) << m.name << ": made once";
    }
}
