// Cost of drawing one frame of a full board offscreen: 81 tiles, 81 pieces, the frame
// around them and 30 widgets, with the software renderer into a 720 by 1280 picture.
// BM_DescribeFrame is the scene walk alone (what a windowed frame costs on the CPU
// before the GPU draws); BM_DrawFrameOffscreen adds the software painting.
// BM_FramePerClear times a frame and one full clear of a picture of the same size
// alternately and reports frame_per_clear, their ratio in the one run: on the still
// board, on a board where a column of pieces falls every frame and the score changes
// every few frames, and on that board painted whole each frame (no frame reuse).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

GameObject* Sprite(Engine& e, const std::string& name, Vec3 at, int order) {
    GameObject* go = e.CreateObject(name);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(name);
    r->sortingOrder = order;
    return go;
}

// What moves on the board in the moving runs.
struct Board {
    std::vector<Transform*> column;  // the middle column of pieces, top to bottom
    Text* score = nullptr;
};

Board BuildBoardScene(Engine& e) {
    Board board;
    GameObject* cam = e.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 6.4f;
    const float pitch = 0.7f, half = pitch / 2;
    const auto cell = [&](int r, int c) { return Vec3((c - 4) * pitch, (4 - r) * pitch, 0); };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            Sprite(e, "tile_" + std::to_string((r + c) % 2), cell(r, c), 0);
            GameObject* piece = Sprite(e, "block_" + std::to_string((r + 2 * c) % 9), cell(r, c), 2);
            if (c == 4) board.column.push_back(&piece->transform());
        }
    for (int i = 0; i < 9; ++i) {
        Sprite(e, "frame_edge_top", cell(0, i) + Vec3(0, half, 0), 1);
        Sprite(e, "frame_edge_bottom", cell(8, i) - Vec3(0, half, 0), 1);
        Sprite(e, "frame_edge_left", cell(i, 0) - Vec3(half, 0, 0), 1);
        Sprite(e, "frame_edge_right", cell(i, 8) + Vec3(half, 0, 0), 1);
    }
    for (const char* corner : {"frame_corner_tl", "frame_corner_tr", "frame_corner_bl", "frame_corner_br"})
        Sprite(e, corner, {0, 0, 0}, 1);

    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Ten buttons with labels (20 widgets) and ten captions: 30 widgets.
    for (int i = 0; i < 10; ++i) {
        GameObject* b = CreateUiObject(e, "Button", canvas);
        auto* rt = b->GetComponent<RectTransform>();
        rt->SetSizeDelta({120, 60});
        rt->SetAnchoredPosition({-300.0f + 65 * static_cast<float>(i), -560});
        auto* img = b->AddComponent<Image>();
        img->SetSprite("ui_rounded");
        img->type = Image::Type::Sliced;
        b->AddComponent<Button>();
        GameObject* label = CreateUiObject(e, "Label", b);
        label->GetComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->SetText("B" + std::to_string(i));

        GameObject* caption = CreateUiObject(e, "Caption", canvas);
        auto* crt = caption->GetComponent<RectTransform>();
        crt->SetSizeDelta({300, 40});
        crt->SetAnchoredPosition({-180.0f + 360 * static_cast<float>(i % 2), 600.0f - 40 * static_cast<float>(i / 2)});
        auto* text = caption->AddComponent<Text>();
        text->SetText("Score " + std::to_string(1000 * i));
        if (i == 0) board.score = text;
    }
    e.Step();
    return board;
}

// One frame of play: the column falls a tenth of a cell (and starts again from the top
// after a cell), and every fourth frame the score goes up.
void Advance(Board& board, int frame) {
    const float step = 0.07f, drop = step * static_cast<float>(frame % 10);
    for (std::size_t r = 0; r < board.column.size(); ++r)
        board.column[r]->SetLocalPosition({0, (4 - static_cast<float>(r)) * 0.7f - drop, 0});
    if (frame % 4 == 0) board.score->SetText("Score " + std::to_string(10 * frame));
}

void BM_DescribeFrame(benchmark::State& state) {
    Engine e;
    BuildBoardScene(e);
    DrawList list;
    for (auto _ : state) {
        Graphics::Of(e).BuildFrame(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
}
BENCHMARK(BM_DescribeFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrameOffscreen(benchmark::State& state) {
    Engine e;
    BuildBoardScene(e);
    auto warm = Graphics::Of(e).RenderOffscreen();  // textures made once, as in play
    if (!warm) {
        state.SkipWithError(warm.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto target = Graphics::Of(e).RenderOffscreen();
        benchmark::DoNotOptimize(target.value()->PixelAt(360, 640));
    }
}
BENCHMARK(BM_DrawFrameOffscreen)->Unit(benchmark::kMillisecond);

enum Run { kStill, kMoving, kMovingWhole };

void BM_FramePerClear(benchmark::State& state, Run run) {
    Engine e;
    Board board = BuildBoardScene(e);
    auto made = OffscreenTarget::Create(Graphics::kScreenWidth, Graphics::kScreenHeight);
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    std::unique_ptr<OffscreenTarget> target = std::move(made).value();
    target->SetReusesFrames(run != kMovingWhole);
    // The clear: a picture of the same size and format, whose list clears it whole.
    auto forClear = OffscreenTarget::Create(Graphics::kScreenWidth, Graphics::kScreenHeight);
    if (!forClear) {
        state.SkipWithError(forClear.error().c_str());
        return;
    }
    forClear.value()->SetReusesFrames(false);
    DrawList clear;
    clear.Clear({0, 0, static_cast<float>(Graphics::kScreenWidth), static_cast<float>(Graphics::kScreenHeight)},
                Color::Black());

    DrawList frame;
    int n = 0;
    const auto paintFrame = [&] {
        if (run != kStill) Advance(board, n);
        ++n;
        Graphics::Of(e).BuildFrame(frame);
        target->Paint(frame);
    };
    for (int i = 0; i < 2 * FrameCache::kStillFrames; ++i) paintFrame();  // textures made and layer taken, as in play

    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime{}, clearTime{};
    std::size_t whole = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        paintFrame();
        const auto t1 = Clock::now();
        forClear.value()->Paint(clear);
        const auto t2 = Clock::now();
        frameTime += t1 - t0;
        clearTime += t2 - t1;
        whole += target->lastPaint().whole;
        benchmark::DoNotOptimize(target->PixelAt(360, 640));
        benchmark::DoNotOptimize(forClear.value()->PixelAt(360, 640));
    }
    const double frames = static_cast<double>(state.iterations());
    const auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / frames; };
    state.counters["frame_ms"] = ms(frameTime);
    state.counters["clear_ms"] = ms(clearTime);
    state.counters["frame_per_clear"] = ms(clearTime) > 0 ? ms(frameTime) / ms(clearTime) : 0;
    state.counters["whole_share"] = static_cast<double>(whole) / frames;
}
BENCHMARK_CAPTURE(BM_FramePerClear, still, kStill)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePerClear, moving, kMoving)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePerClear, moving_whole, kMovingWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
