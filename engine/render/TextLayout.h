#pragma once
// Text as runs of one style, laid out into lines and drawn into a sprite.
//
// Rich-text tags, when enabled: <color=#rrggbb>, <color=#rrggbbaa>, <color=name>
// (white, black, red, green, blue, yellow, cyan, magenta, orange, purple, grey/gray, in
// any case), the value also in single or double quotes (<color='ORANGE'>),
// <size=N> (pixels), <b>, <i>, each closed by its </tag>. A tag that does not parse is
// shown as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TextStyle {
    std::string font = FontLibrary::kDefaultFont;
    int size = 32;
    Color color = Color::White();
    int fontStyle = kFontNormal;
    // Set by a <color> tag; untagged runs take the widget's colour when drawn.
    bool ownColor = false;
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;
    TextStyle style;
};

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich);
std::optional<Color> ParseColorName(std::string_view value);

// A piece of a line drawn with one font and colour.
struct TextPiece {
    std::string text;
    TTF_Font* font = nullptr;
    TextStyle style;
    std::size_t sourceBegin = 0;  // byte offsets in the plain (tag-free) text
    std::size_t sourceEnd = 0;
    float x = 0;
    float width = 0;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float top = 0;  // from the top of the block, y down
    float width = 0;
    float ascent = 0;
    float height = 0;  // the line's advance to the next one
    std::size_t sourceBegin = 0;
    std::size_t sourceEnd = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0;
    float height = 0;
    std::string plain;  // the text without tags
};

struct TextLayoutOptions {
    float wrapWidth = 0;  // 0 or less: lines break only at '\n'
    float lineSpacing = 1;
};

Result<TextBlock> LayoutText(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextLayoutOptions& options);

// Draws the block into a sprite of its size (rounded up). Untagged runs take
// `defaultColor`; with `mask` every glyph is white, for shadows.
SpriteRef RenderText(const TextBlock& block, Color defaultColor, bool mask = false);

// The x of the caret before byte `index` of the plain text, and its line.
struct CaretPlace {
    std::size_t line = 0;
    float x = 0;
};
CaretPlace CaretAt(const TextBlock& block, std::size_t index);

}  // namespace engine
