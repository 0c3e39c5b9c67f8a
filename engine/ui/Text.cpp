/*
 * Turns a string into a laid-out block, then into pictures that are drawn as one quad per line.
 * LayoutFor caches one block, keyed by wrap width and, for best fit, rectangle height; Populate
 * renders the pictures from it when they are missing. Setters only drop the caches and the next
 * query or draw does the work, so several changes in a row cost one layout. The caches are mutable
 * because const queries such as PreferredSize fill them.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Invalidate() {
    m_block.reset();
    // A new font may load, so the earlier failure is forgotten and layout is tried again.
    m_failed = false;
    m_picture.reset();
    m_mask.reset();
}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    Invalidate();
}

void Text::SetFont(std::string font) {
    if (font == m_font) return;
    m_font = std::move(font);
    Invalidate();
}

void Text::SetFontSize(int size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    Invalidate();
}

void Text::SetTagColor(const std::string& name, Color color) {
    const std::optional<Color> named = ParseColorName(name);
    if (!named) return;
    // Entries are matched by colour, so two names for the same colour share one.
    for (auto& [from, to] : m_tagColors)
        if (from == *named) {
            to = color;
            Invalidate();
            return;
        }
    m_tagColors.emplace_back(*named, color);
    Invalidate();
}

void Text::SetRichText(bool rich) {
    if (rich == m_rich) return;
    m_rich = rich;
    Invalidate();
}

void Text::SetWrap(bool wrap) {
    if (wrap == m_wrap) return;
    m_wrap = wrap;
    Invalidate();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == m_lineSpacing) return;
    m_lineSpacing = spacing;
    Invalidate();
}

void Text::SetBestFit(bool on, int minSize) {
    minSize = std::max(1, minSize);
    if (on == m_bestFit && minSize == m_minFontSize) return;
    m_bestFit = on;
    m_minFontSize = minSize;
    Invalidate();
}

int Text::laidOutFontSize() const {
    // Layout() must come first, as it sets m_blockSize; if it fails, the set size is returned.
    return Layout() && m_bestFit ? m_blockSize : m_fontSize;
}

float Text::FitHeight() const {
    const RectTransform* rt = rectTransform();
    // -1 stands for no best fit, so a height change alone then causes no new layout.
    return m_bestFit && rt ? rt->size().y : -1;
}

float Text::WrapWidth() const {
    const RectTransform* rt = rectTransform();
    // 0 means no wrapping, so a rectangle of no width is raised to 1 to keep wrapping on.
    return m_wrap && rt ? std::max(rt->size().x, 1.0f) : 0;
}

std::optional<TextBlock> Text::LayoutAt(int size, float wrapWidth) const {
    TextStyle base;
    base.font = m_font;
    base.size = size;
    std::vector<TextRun> runs = ParseRichText(m_text, base, m_rich);
    for (TextRun& run : runs)
        for (const auto& [from, to] : m_tagColors)
            if (run.style.ownColor && run.style.color == from) run.style.color = to;
    auto laid = LayoutText(Graphics::Of(engine()).fonts(), runs, {wrapWidth, m_lineSpacing});
    if (!laid) {
        Log::Once("text-font:" + m_font, LogLevel::Error, "text not drawn: " + laid.error());
        // Stops the font from being tried again on each query until a setter calls Invalidate.
        m_failed = true;
        return std::nullopt;
    }
    return std::move(laid).value();
}

TextBlock* Text::LayoutFor(float wrapWidth) const {
    // Best fit only applies to the rectangle's own width; other widths (the preferred
    // size) are measured at the set size.
    const bool fitting = m_bestFit && wrapWidth == WrapWidth() && rectTransform();
    const float height = fitting ? FitHeight() : -1;
    if (m_block && m_blockWidth == wrapWidth && m_blockHeight == height) return &*m_block;
    if (m_failed) return nullptr;
    const auto fits = [&](const TextBlock& b) {
        const float width = rectTransform()->size().x;
        // Half a pixel of slack: a block 40.2 high counts as 41 and still fits a rectangle of
        // 40.5.
        return std::ceil(b.height) <= height + 0.5f && std::ceil(b.width) <= width + 0.5f;
    };
    std::optional<TextBlock> best = LayoutAt(m_fontSize, wrapWidth);
    if (!best) return nullptr;
    int bestSize = m_fontSize;
    if (fitting && !fits(*best)) {
        // The largest size that fits, by halving: text only grows with its size.
        int lo = std::min(m_minFontSize, m_fontSize), hi = m_fontSize - 1;
        std::optional<TextBlock> smallest;
        // From 10 to 31 with nothing fitting, the sizes tried are 20, 14, 11 and 10. When the
        // minimum is not below the set size, lo starts above hi and the set size stands.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            std::optional<TextBlock> b = LayoutAt(mid, wrapWidth);
            if (!b) return nullptr;
            if (fits(*b)) {
                best = std::move(b);
                bestSize = mid;
                lo = mid + 1;
            } else {
                // Kept for the case where nothing fits, which saves laying it out again.
                if (mid == std::min(m_minFontSize, m_fontSize)) smallest = std::move(b);
                hi = mid - 1;
            }
        }
        if (bestSize == m_fontSize && smallest) {  // nothing fits: the smallest size
            best = std::move(smallest);
            bestSize = std::min(m_minFontSize, m_fontSize);
        }
    }
    m_block = std::move(best);
    m_blockWidth = wrapWidth;
    m_blockHeight = height;
    m_blockSize = bestSize;
    // Both pictures were drawn from the block just replaced.
    m_picture.reset();
    m_mask.reset();
    return &*m_block;
}

const TextBlock* Text::Layout() const { return LayoutFor(WrapWidth()); }

Vec2 Text::PreferredSize() const {
    // The unwrapped width, and the height at the current width.
    const TextBlock* wide = LayoutFor(0);
    // Read before Layout(), which may replace the very block this pointer refers to.
    const float width = wide ? std::ceil(wide->width) : 0;
    const TextBlock* block = Layout();
    return {width, block ? std::ceil(block->height) : 0};
}

Rect Text::TextBounds() const {
    const RectTransform* rt = rectTransform();
    const TextBlock* block = Layout();
    if (!rt || !block) return {};
    const Rect r = rt->rect();
    const float w = std::ceil(block->width), h = std::ceil(block->height);
    // Whole pixels, so glyphs land on the pixel grid of an unscaled canvas.
    const float x = std::round(r.x + (r.width - w) * HorizontalFraction(alignment));
    // y points up, so the gap comes off the top edge: from y 0, height 100, block 30 and fraction
    // 0.5 put the top at 65 and the bottom at 35.
    const float top = std::round(r.y + r.height - (r.height - h) * VerticalFraction(alignment));
    return {x, top - h, w, h};
}

Rect Text::CaretRect(std::size_t index) const {
    const TextBlock* block = Layout();
    const Rect bounds = TextBounds();
    if (!block || block->lines.empty()) {
        // With no line to measure, the font size serves as the caret's height.
        const float h = static_cast<float>(m_fontSize);
        const RectTransform* rt = rectTransform();
        const Rect r = rt ? rt->rect() : Rect{};
        return {r.x + (r.width) * HorizontalFraction(alignment), r.y + (r.height - h) * (1 - VerticalFraction(alignment)), 0, h};
    }
    const CaretPlace place = CaretAt(*block, index);
    const TextLine& line = block->lines[place.line];
    // Lines are aligned one by one within the block.
    const float lineX = bounds.x + (bounds.width - line.width) * HorizontalFraction(alignment);
    const float top = bounds.y + bounds.height - line.top;
    return {lineX + place.x, top - line.height, 0, line.height};
}

void Text::Populate(MeshBuilder& mesh, const Affine2& toScreen, float groupAlpha) {
    const TextBlock* block = Layout();
    if (!block || block->plain.empty()) return;
    const Color c = FinalColor(groupAlpha);
    if (c.a <= 0) return;
    // Alpha is left out of the picture and applied as a tint, so a fade needs no redraw.
    const Color rgb{color.r, color.g, color.b, 1};
    if (!m_picture || !(m_pictureColor == rgb)) {
        m_picture = RenderText(*block, rgb);
        m_pictureColor = rgb;
    }
    if (!m_picture) return;
    const Rect bounds = TextBounds();
    // Each line keeps its own alignment inside the block's picture.
    const auto draw = [&](const SpriteRef& picture, Vec2 offset, Color tintColor) {
        for (const TextLine& line : block->lines) {
            if (line.pieces.empty()) continue;
            const float lineX = bounds.x + (bounds.width - line.width) * HorizontalFraction(alignment);
            const float top = bounds.y + bounds.height - line.top;
            const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
            const Rect local{std::round(lineX) + offset.x, top - line.height + offset.y, line.width, line.height};
            mesh.AddRect(picture, toScreen, local, {0, line.top / h, line.width / w, line.height / h}, tintColor);
        }
    };
    if (const Shadow* shadow = GetComponent<Shadow>(); shadow && shadow->enabled()) {
        // Drawn white, so the shadow's colour can change as a tint without a redraw.
        if (!m_mask) m_mask = RenderText(*block, Color::White(), true);
        if (m_mask) {
            Color sc = shadow->effectColor;
            sc.a *= c.a;
            draw(m_mask, shadow->effectDistance, sc);
        }
    }
    // Added after the shadow so that it covers it. The text's own colour is already in the
    // picture, so only tint and alpha apply.
    draw(m_picture, {0, 0}, {tint.r, tint.g, tint.b, c.a});
}

}  // namespace engine
