// Text on the game's panels reads at 4.5:1 or better, measured on the rendered frame:
// each label's pixels are found by drawing the frame with and without it, and its ink
// (the glyphs' cores, the pixels that stand out most) is compared with what lies under
// it. A drop shadow is left out of both pictures: it is not the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/BackManager.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenPreview.h"

namespace {

using engine::Rgba8;

double Channel(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgba8 c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

double Contrast(Rgba8 a, Rgba8 b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

int Distance(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Case {
    const char* popup;
    std::function<bool(const std::string&)> pick;  // the labels to measure, by text
    bool lowerHalf;  // only the lower half of the label (its second line)
    int atLeast;     // labels that must be found
};

void Collect(engine::GameObject* go, std::vector<engine::Text*>& out) {
    if (!go || !go->activeInHierarchy()) return;
    if (auto* t = go->GetComponent<engine::Text>(); t && t->enabled() && !t->text().empty()) out.push_back(t);
    for (int i = 0; i < go->transform().childCount(); ++i) Collect(&go->transform().GetChild(i)->gameObject(), out);
}

bool IsCount(const std::string& s) {
    const auto slash = s.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[0]));
}

struct Measured {
    double ratio = 0;
    int pixels = 0;  // of the label
};

Measured Measure(engine::Engine& e, engine::Text* t, bool lowerHalf) {
    engine::Canvas::UpdateAllLayouts(e);
    engine::Rect r = t->rectTransform()->ScreenBounds();
    if (lowerHalf) {
        r.y += r.height / 2;
        r.height /= 2;
    }
    auto shown = engine::OffscreenTarget::Create(720, 1280);
    auto hidden = engine::OffscreenTarget::Create(720, 1280);
    if (!shown || !hidden) return {};
    auto* shadow = t->gameObject()->GetComponent<engine::Shadow>();
    const bool shadowOn = shadow && shadow->enabled();
    if (shadowOn) shadow->SetEnabled(false);
    engine::DrawList list;
    engine::Graphics::Of(e).BuildFrame(list);
    shown.value()->Paint(list);
    t->SetEnabled(false);
    engine::Graphics::Of(e).BuildFrame(list);
    hidden.value()->Paint(list);
    t->SetEnabled(true);
    if (shadowOn) shadow->SetEnabled(true);
    Measured m;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Rgba8 with = shown.value()->PixelAt(x, y), under = hidden.value()->PixelAt(x, y);
            if (Distance(with, under) <= 6) continue;
            ++m.pixels;
            m.ratio = std::max(m.ratio, Contrast(with, under));
        }
    return m;
}

TEST(TextContrast, PanelTextReadsAtFourAndAHalfToOne) {
    const Case cases[] = {
        // The wheel: the price and free-spin lines on the spin button, the amounts on
        // the wedges.
        {"LuckyWheel", [](const std::string& s) { return s.find("coins") != std::string::npos || s[0] == 'x'; },
         false, 5},
        // The daily missions: each count on its bar, full or not.
        {"DailyMission", IsCount, false, 6},
        // The credits: the languages each supporter speaks, the line under "supports us".
        {"Supporters", [](const std::string& s) { return s.find("supports us") != std::string::npos; },
         true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        core::BackManager::m_activeList.clear();
        engine::Engine engine;
        ui::PreviewOptions options;
        options.popup = c.popup;
        options.language = "English";
        engine::GameObject* popup = ui::BuildPreview(engine, options);
        ASSERT_NE(popup, nullptr);
        engine.RunSeconds(1.5f);
        std::vector<engine::Text*> texts;
        Collect(popup, texts);
        int measured = 0;
        for (engine::Text* t : texts) {
            if (!c.pick(t->text())) continue;
            const Measured m = Measure(engine, t, c.lowerHalf);
            if (m.pixels == 0) continue;  // scrolled out of sight
            ++measured;
            EXPECT_GE(m.ratio, 4.5) << "\"" << t->text() << "\"";
        }
        EXPECT_GE(measured, c.atLeast);
        core::BackManager::m_activeList.clear();
    }
}

}  // namespace
