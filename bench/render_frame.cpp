// Cost of drawing one frame of a full board offscreen: 81 tiles, 81 pieces, the frame
// around them and 30 widgets, with the software renderer into a 720 by 1280 picture.
// BM_DescribeFrame is the scene walk alone (what a windowed frame costs on the CPU
// before the GPU draws); BM_DrawFrameOffscreen adds the software painting.
#include <benchmark/benchmark.h>

#include <string>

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

void Sprite(Engine& e, const std::string& name, Vec3 at, int order) {
    GameObject* go = e.CreateObject(name);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(name);
    r->sortingOrder = order;
}

void BuildBoardScene(Engine& e) {
    GameObject* cam = e.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 6.4f;
    const float pitch = 0.7f, half = pitch / 2;
    const auto cell = [&](int r, int c) { return Vec3((c - 4) * pitch, (4 - r) * pitch, 0); };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            Sprite(e, "tile_" + std::to_string((r + c) % 2), cell(r, c), 0);
            Sprite(e, "block_" + std::to_string((r + 2 * c) % 9), cell(r, c), 2);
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
        caption->AddComponent<Text>()->SetText("Score " + std::to_string(1000 * i));
    }
    e.Step();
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

}  // namespace

BENCHMARK_MAIN();
