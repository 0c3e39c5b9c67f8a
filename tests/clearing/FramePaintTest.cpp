// A level played frame by frame paints the same pictures when each frame is painted
// over the last one as when each is painted whole: pieces clearing, falling and coming
// in under the board's clip, tweens and effects, the board display's counters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "TurnFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"

namespace {

using board::testing::TurnFixture;

// Paints one draw list per frame onto two offscreen targets, one that may reuse its last picture
// and one with reuse switched off, and compares their pixels. The level is first painted idle,
// then through three taps and a few frames after each. Both targets last for the whole level, so
// an area the reusing target fails to repaint stays visible as a difference in later frames.
class FramePaintTest : public TurnFixture {};

// Compares row by row, each surface with its own pitch, so padding bytes at the row ends don't
// count. It expects equal sizes and four bytes a pixel; atRow is set only on a difference.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b, int& atRow) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(a->pitch),
                        static_cast<const std::uint8_t*>(b->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(b->pitch),
                        static_cast<std::size_t>(a->w) * 4) != 0) {
            atRow = y;
            return false;
        }
    return true;
}

TEST_F(FramePaintTest, APlayedLevelPaintsTheSameOverTheLastFrame) {
    for (int level : {12, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartShipped(level, 5);
        ASSERT_TRUE(RunUntilRest());
        FollowMap();
        auto reused = engine::OffscreenTarget::Create(engine::Graphics::kScreenWidth, engine::Graphics::kScreenHeight);
        auto whole = engine::OffscreenTarget::Create(engine::Graphics::kScreenWidth, engine::Graphics::kScreenHeight);
        ASSERT_TRUE(reused.ok() && whole.ok());
        whole.value()->SetReusesFrames(false);
        engine::DrawList list;
        int frames = 0, inPart = 0;
        const auto paint = [&] {
            engine::Graphics::Of(*engine).BuildFrame(list);
            reused.value()->Paint(list);
            whole.value()->Paint(list);
            ++frames;
            inPart += !reused.value()->lastPaint().whole;
            int row = -1;
            return SamePixels(reused.value()->surface(), whole.value()->surface(), row)
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "frame " << frames << " differs in row " << row;
        };
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(paint());
        for (int tap = 0; tap < 3; ++tap) {
            board->ShuffleCheck();
            ASSERT_FALSE(board->m_matchedBlocks.empty());
            // The remainder keeps the index in range while moving through the groups: with two of
            // them, the three taps take groups 0, 1 and 0.
            const auto cell = board->m_matchedBlocks[static_cast<std::size_t>(tap) % board->m_matchedBlocks.size()][0];
            // Tap steps the engine once itself, so the first picture painted after it is two steps
            // on from the last.
            Tap(board::Column(cell), board::Row(cell));
            for (int i = 0; i < 600 && !(board->IsResting() && !board->m_isDraging); ++i) {
                engine->Step();
                ASSERT_TRUE(paint()) << "tap " << tap;
            }
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(paint());
        }
        // Most frames of play repaint only part of the picture.
        EXPECT_GT(inPart, frames / 2);
    }
}

}  // namespace
