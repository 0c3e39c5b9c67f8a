#include "engine/ui/Text.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Invalidate() {
    m_block.reset();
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

float Text::WrapWidth() const {
    const RectTransform* rt = rectTransform();
    return m_wrap && rt ? std::max(rt->size().x, 1.0f) : 0;
}

TextBlock* Text::LayoutFor(float wrapWidth) const {
    if (m_block && m_blockWidth == wrapWidth) return &*m_block;
    if (m_failed) return nullptr;
    TextStyle base;
    base.font = m_font;
    base.size = m_fontSize;
    auto laid = LayoutText(Graphics::Of(engine()).fonts(), ParseRichText(m_text, base, m_rich), {wrapWidth, m_lineSpacing});
    if (!laid) {
        Log::Once("text-font:" + m_font, LogLevel::Error, "text not drawn: " + laid.error());
        m_failed = true;
        return nullptr;
    }
    m_block = std::move(laid).value();
    m_blockWidth = wrapWidth;
    return &*m_block;
}

const TextBlock* Text::Layout() const { return LayoutFor(WrapWidth()); }

Vec2 Text::PreferredSize() const {
    // The unwrapped width, and the height at the current width.
    const TextBlock* wide = LayoutFor(0);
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
    const float top = std::round(r.y + r.height - (r.height - h) * VerticalFraction(alignment));
    return {x, top - h, w, h};
}

Rect Text::CaretRect(std::size_t index) const {
    const TextBlock* block = Layout();
    const Rect bounds = TextBounds();
    if (!block || block->lines.empty()) {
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
        if (!m_mask) m_mask = RenderText(*block, Color::White(), true);
        if (m_mask) {
            Color sc = shadow->effectColor;
            sc.a *= c.a;
            draw(m_mask, shadow->effectDistance, sc);
        }
    }
    draw(m_picture, {0, 0}, {tint.r, tint.g, tint.b, c.a});
}

}  // namespace engine
