#pragma once
// A text widget: a string in a named font and pixel size, aligned in its rectangle,
// wrapped to its width unless told to overflow, with the rich-text tags of
// TextLayout.h. The text is drawn into a picture when it changes, so a frame costs one
// quad per text; alpha and tint changes cost nothing, colour changes redraw.
//
// Also here: Shadow, a copy of the text drawn behind it at an offset in one colour.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Text : public Graphic, public LayoutSource {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    const std::string& font() const { return m_font; }
    void SetFont(std::string font);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    Alignment alignment = Alignment::UpperLeft;
    bool richText() const { return m_rich; }
    void SetRichText(bool rich);
    // Draws a named colour of the rich text ("orange") in another colour in this
    // label: a shade that reads on the label's background, while the text keeps the
    // name it was written with.
    void SetTagColor(const std::string& name, Color color);
    // Lines break at the rectangle's width; off, they break only at '\n'.
    bool wrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    // Best fit: the text is laid out at the largest size from fontSize() down to
    // minFontSize() whose block fits the rectangle (wrapped to its width, within its
    // height); at the smallest size it may still overflow.
    bool bestFit() const { return m_bestFit; }
    void SetBestFit(bool on, int minSize = 10);
    int minFontSize() const { return m_minFontSize; }
    // The size the text is laid out at: fontSize(), or what best fit chose.
    int laidOutFontSize() const;

    // Laid out for the current rectangle; null when its font cannot be had (logged
    // once per font), in which case nothing is drawn.
    const TextBlock* Layout() const;
    // Where the laid-out text sits in local space (y up).
    Rect TextBounds() const;
    // The caret before byte `index` of the tag-free text, in local space: the bottom
    // of its line and the line's height.
    Rect CaretRect(std::size_t index) const;

    Vec2 PreferredSize() const override;
    void Populate(MeshBuilder& mesh, const Affine2& toScreen, float groupAlpha) override;

private:
    float WrapWidth() const;
    void Invalidate();
    TextBlock* LayoutFor(float wrapWidth) const;
    std::optional<TextBlock> LayoutAt(int size, float wrapWidth) const;
    float FitHeight() const;

    std::string m_text;
    std::string m_font = FontLibrary::kDefaultFont;
    int m_fontSize = 32;
    bool m_rich = true;
    std::vector<std::pair<Color, Color>> m_tagColors;  // named colour, drawn as
    bool m_wrap = true;
    float m_lineSpacing = 1;

    bool m_bestFit = false;
    int m_minFontSize = 10;
    mutable std::optional<TextBlock> m_block;
    mutable float m_blockWidth = -1;
    mutable float m_blockHeight = -1;  // the rectangle height a best fit was made for
    mutable int m_blockSize = 0;
    mutable bool m_failed = false;
    mutable SpriteRef m_picture;  // cleared when the block is laid out anew
    Color m_pictureColor;
    mutable SpriteRef m_mask;
};

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
};

}  // namespace engine
