/*
 * Generates the game's sounds in code and wires them to the managers that play them. Two constant
 * tables describe the effects and the music; RegisterSoundClips turns each row into a named clip
 * whose samples are computed by a callback when needed. AddSoundManagers registers the clips
 * first, then looks them up by name to fill the fields of a new FxManager and BgmManager. A new
 * sound therefore needs a name, a table row and, if a manager plays it, a field assignment.
 */
#include "core/SoundClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/BgmManager.h"
#include "core/FxManager.h"
#include "core/FxSound.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace core {

namespace {

// Samples per second for every clip, both when sizing the buffers and when registering them, so
// pitch and length agree.
constexpr int kSampleRate = 22050;

// One effect: a sine swept from one pitch to another under a fast attack and a
// falling tail, so each sound is told apart by ear and ends when its length says.
struct ToneShape {
    std::string_view name;
    float seconds;
    float startHz;
    float endHz;
    // Upper bound of the sample values; the envelope only lowers it.
    float gain;
};

using namespace clip_names;
// Must have static lifetime: the clips' callbacks keep references to these rows and may run long
// after registration.
constexpr ToneShape kTones[] = {
    {kBreakBlock, 0.25f, 660, 330, 0.5f},   {kBreakLine, 0.45f, 880, 1760, 0.5f},
    {kBreakBomb, 0.7f, 220, 55, 0.8f},      {kBreakStar, 0.9f, 1320, 660, 0.5f},
    {kBreakBigStar, 1.2f, 1760, 440, 0.6f}, {kBreakLine3, 0.6f, 440, 1760, 0.6f},
    {kBreakTimeBomb, 0.8f, 180, 40, 0.8f},  {kShowStar, 0.4f, 990, 1320, 0.4f},
    {kChangeItem, 0.3f, 523, 784, 0.4f},    {kChangeStar, 0.35f, 784, 1175, 0.4f},
    {kEndMoveBlock, 0.1f, 300, 200, 0.3f},  {kSwapBlock, 0.2f, 400, 600, 0.4f},
    {kClickButton, 0.08f, 1000, 800, 0.4f}, {kMissionGet, 0.35f, 660, 990, 0.5f},
    {kMissionPop, 0.25f, 520, 780, 0.5f},   {kMissionDrop, 0.3f, 700, 350, 0.5f},
    {kFly, 0.5f, 600, 1200, 0.4f},          {kStealMouse, 0.6f, 350, 500, 0.4f},
    {kFreeCoin, 0.4f, 1200, 1600, 0.5f},
};

// A music loop: a run of notes of equal length, played round and round.
struct MusicLoop {
    std::string_view name;
    // Length of each note; 16 notes of 0.5 seconds make an 8-second loop.
    float noteSeconds;
    std::array<float, 16> notesHz;
};

constexpr MusicLoop kMusic[] = {
    {kBgmMap, 0.5f, {262, 330, 392, 523, 392, 330, 262, 196, 220, 262, 330, 440, 330, 262, 220, 196}},
    {kBgmGame, 0.375f, {330, 392, 494, 659, 587, 494, 392, 370, 330, 440, 523, 659, 587, 523, 440, 392}},
};

// Builds a swept sine sample by sample. For BreakBlock, 0.25 s at 22050 Hz is 5512.5, rounded to
// 5513 samples; halfway through, the pitch is 495 Hz and the tail is 0.25, so the peak is 0.5 *
// 0.25 = 0.125.
std::vector<float> ToneSamples(const ToneShape& shape) {
    const int count = static_cast<int>(std::lround(shape.seconds * kSampleRate));
    std::vector<float> samples(static_cast<std::size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float along = t / shape.seconds;
        const float hz = shape.startHz + (shape.endHz - shape.startHz) * along;
        // Rises from 0 to 1 over the first 5 ms, about 110 samples, so the sound does not start
        // with a click.
        const float attack = std::min(1.0f, t / 0.005f);
        // Squared, so the level falls quickly at first and eases towards zero at the end.
        const float tail = (1 - along) * (1 - along);
        samples[static_cast<std::size_t>(i)] = shape.gain * attack * tail * static_cast<float>(std::sin(phase));
        // The phase is summed step by step because the pitch changes all the time. Using sin(2 *
        // pi * hz * t) with the current hz would sweep at twice the intended rate and miss endHz.
        phase += 2 * engine::kPi * hz / kSampleRate;
    }
    return samples;
}

// Renders the notes one after another, each with its own envelope. For BgmMap a note is 11025
// samples and the loop 176400.
std::vector<float> MusicSamples(const MusicLoop& shape) {
    const int perNote = static_cast<int>(std::lround(shape.noteSeconds * kSampleRate));
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(perNote) * shape.notesHz.size());
    for (float hz : shape.notesHz) {
        for (int i = 0; i < perNote; ++i) {
            const float along = static_cast<float>(i) / static_cast<float>(perNote);
            // Each note rises during its first fortieth, 12.5 ms for a 0.5-second note, and sinks
            // towards 0.4 of full level by its end. The dip to zero at every note start hides the
            // jump between two pitches.
            const float env = std::min(1.0f, along * 40) * (1 - 0.6f * along);
            // Time restarts with each note; the pitch is constant within a note, so no running
            // phase is needed.
            const float t = static_cast<float>(i) / kSampleRate;
            samples.push_back(0.4f * env * std::sin(2 * engine::kPi * hz * t));
        }
    }
    return samples;
}

engine::ClipRef Clip(engine::AudioSystem& audio, std::string_view name) { return audio.Clip(std::string(name)); }

}  // namespace

void RegisterSoundClips(engine::AudioSystem& audio) {
    // Some 17 seconds of sound in all: each clip is made when a device first plays it.
    for (const ToneShape& t : kTones)
        if (!audio.Clip(std::string(t.name)))
            audio.AddClip(engine::AudioClip::Made(std::string(t.name), t.seconds, kSampleRate,
                                                  [&t] { return ToneSamples(t); }));
    for (const MusicLoop& m : kMusic)
        if (!audio.Clip(std::string(m.name)))
            audio.AddClip(engine::AudioClip::Made(std::string(m.name),
                                                  m.noteSeconds * static_cast<float>(m.notesHz.size()), kSampleRate,
                                                  [&m] { return MusicSamples(m); }));
}

// Must register before any lookup, since the manager fields below are filled from the audio table
// by name.
void AddSoundManagers(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    engine::AudioSystem& audio = e.audio();
    RegisterSoundClips(audio);

    engine::GameObject* fxObject = e.CreateObject("FxManager", &root);
    auto* fx = fxObject->AddComponent<FxManager>();
    // The template's function sets up one sound object: the AudioSource is added first so that
    // FxSound can be given it.
    fx->m_fxSoundObjc = engine::Template{"FxSound", [](engine::GameObject& go) {
                                             auto* source = go.AddComponent<engine::AudioSource>();
                                             go.AddComponent<FxSound>()->m_audioSource = source;
                                         }};
    fx->m_breakBlock = Clip(audio, kBreakBlock);
    fx->m_breakLine = Clip(audio, kBreakLine);
    fx->m_breakBomb = Clip(audio, kBreakBomb);
    fx->m_breakStar = Clip(audio, kBreakStar);
    fx->m_breakBigStar = Clip(audio, kBreakBigStar);
    fx->m_breakLine3 = Clip(audio, kBreakLine3);
    fx->m_breakTimeBomb = Clip(audio, kBreakTimeBomb);
    fx->m_showStar = Clip(audio, kShowStar);
    fx->m_changeItem = Clip(audio, kChangeItem);
    fx->m_changeStar = Clip(audio, kChangeStar);
    fx->m_endMoveBlock = Clip(audio, kEndMoveBlock);
    fx->m_swapBlock = Clip(audio, kSwapBlock);
    fx->m_clickButton = Clip(audio, kClickButton);
    fx->m_missionGet = Clip(audio, kMissionGet);
    fx->m_missionPop = Clip(audio, kMissionPop);
    fx->m_missionDrop = Clip(audio, kMissionDrop);
    fx->m_fly = Clip(audio, kFly);
    fx->m_stealMouse = Clip(audio, kStealMouse);
    fx->m_freeCoin = Clip(audio, kFreeCoin);

    engine::GameObject* bgmObject = e.CreateObject("BgmManager", &root);
    auto* source = bgmObject->AddComponent<engine::AudioSource>();
    source->loop = true;
    // Music starts silent and stays so until something raises the volume.
    source->volume = 0;
    auto* bgm = bgmObject->AddComponent<BgmManager>();
    bgm->m_audioSource = source;
    bgm->m_bgm1 = Clip(audio, kBgmMap);
    bgm->m_bgm2 = Clip(audio, kBgmGame);
}

}  // namespace core
