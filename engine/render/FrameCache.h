#pragma once
// Paints a frame of a software-drawn picture over the one before it, repainting only
// where the list changed, with the same pixels as painting the whole list.
//
// Two things are kept from the last frame. The list itself: each paint step is matched
// with the last frame's (a step is the same when it draws the same sprite through the
// same clip with the same vertices), and only the pixels of steps that came, went or
// changed are repainted. And the still layer: a picture of the leading steps that have
// not changed for a while (the background, tiles and board frame that sit still
// through long stretches of play), so a repaint starts from that picture and draws only
// the later steps over it, in their order. Whatever moves between two still things in
// the order is drawn between them: the layer holds only a run from the start.
//
// A repaint draws a step whole, or through the clip of each repainted rectangle when
// clipping leaves its pixels as they are (plain copies and fills); a step that would not
// (scaled, turned, triangles) makes its whole area repainted instead.
//
// Only a list that begins by clearing the whole picture is repainted in part: anything
// else is drawn over whatever was there, which no cache can know.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Painter.h"

namespace engine {

class FrameCache {
public:
    // How the last frame was painted.
    struct Report {
        bool whole = true;        // every step, as without a cache
        std::size_t regions = 0;  // rectangles repainted otherwise
        long long pixels = 0;     // pixels in them
        std::size_t stillSteps = 0;  // steps the still layer holds; 0 when it has none
    };

    // Paints with `painter` into `target`, the surface its software renderer draws on.
    FrameCache(Painter& painter, SDL_Renderer* renderer, SDL_Surface* target);
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    void Paint(const DrawList& list, float scale);
    // The picture was drawn on outside the cache: the next frame is painted whole.
    void Forget();
    const Report& last() const { return m_report; }

    // Frames a run of leading steps stays unchanged before the still layer takes it,
    // and the fewest frames between two rebuilds of the layer.
    static constexpr int kStillFrames = 30;

private:
    bool Same(std::size_t oldStep, std::size_t newStep) const;
    void FindChanges();
    bool MarkEdits(std::size_t oldFrom, std::size_t oldTo, std::size_t newFrom, std::size_t newTo);
    void Mark(const SDL_Rect& area);
    bool Touches(const SDL_Rect& area) const;
    bool Covered(const SDL_Rect& area) const;
    // The cells an area reaches, clamped to the picture; false when none.
    bool CellsOf(const SDL_Rect& area, int& c0, int& r0, int& c1, int& r1) const;
    void BuildRegions();
    void PaintWhole(std::size_t snapshotAt);
    void PaintRegions(std::size_t from);
    void Restore(const SDL_Rect& area);

    Painter& m_painter;
    SDL_Renderer* m_renderer;
    SDL_Surface* m_target;
    Report m_report;

    // The last frame: its list, as copied, and its steps.
    bool m_have = false;
    float m_lastScale = 1;
    DrawList m_last;
    std::vector<PaintStep> m_lastSteps;
    // Of the frame being painted.
    const DrawList* m_list = nullptr;
    const std::vector<PaintStep>* m_steps = nullptr;
    std::size_t m_prefix = 0;  // leading steps the same as the last frame's

    // Per step, frames it has led unchanged (its whole prefix with it).
    std::vector<int> m_age, m_nextAge;

    SDL_Surface* m_still = nullptr;
    std::size_t m_stillSteps = 0;
    bool m_stillValid = false;
    int m_sinceStill = kStillFrames;

    // Where to repaint, in cells of kCell pixels, and as rectangles.
    static constexpr int kCell = 16;
    int m_cols = 0, m_rows = 0;
    std::vector<std::uint8_t> m_dirty;
    std::size_t m_dirtyCount = 0;
    std::vector<SDL_Rect> m_regions;
    std::vector<std::size_t> m_open, m_nextOpen;  // regions reaching the row above, and this one
    std::vector<int> m_v, m_trace;  // the edit search's frontier, frame by frame
};

}  // namespace engine
