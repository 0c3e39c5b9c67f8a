/*
 * Turns text with optional tags into a sprite and finds caret positions in it. ParseRichText
 * splits the text into runs of one style, LayoutText measures and wraps these into a TextBlock,
 * and RenderText and CaretAt both read that block. Byte offsets into the tag-free text tie pieces
 * and lines back to their source. The block holds plain font pointers obtained from the
 * FontLibrary, so those fonts must stay open for as long as the block is drawn or asked for a
 * caret.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Reads one code point at `i` and moves `i` past it; `i` must be below the size. Bad input yields
// 0xfffd and moves on one byte, so a caller's loop always ends. For the bytes c3 a9 there is one
// extra byte: c3 & 1f = 3, then (3 << 6) | 29 hex gives e9.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    // Catches a byte that cannot start a sequence and a sequence cut off by the end of the text,
    // before the loop below could read past it.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xfffd;
    }
    std::uint32_t cp = extra == 0 ? b : b & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xc0) != 0x80) {
            // Only the lead byte is skipped, since the byte that broke the sequence may itself
            // begin a valid character.
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (c & 0x3fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Decides which characters LayoutText makes into atoms of their own. Anything outside these ranges
// joins its neighbours into a word, which is not broken inside.
bool IsCjk(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11ff) || (cp >= 0x3040 && cp <= 0x30ff) || (cp >= 0x3130 && cp <= 0x318f) ||
           (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7a3);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects the leading '#', so 7 characters mean rgb and 9 mean rgba; without the last pair alpha
// stays 1. "#ff8000" reads the pairs at 1, 3 and 5 and gives 1, 128 / 255 = 0.502 and 0.
std::optional<Color> ParseHexColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k < (v.size() - 1) / 2; ++k) {
        const int hi = HexDigit(v[1 + 2 * k]), lo = HexDigit(v[2 + 2 * k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

// The unit of line breaking: a stretch of one run that is all word, all spaces or a single line
// break, in one font. It holds offsets, not text, so the runs must outlive it.
struct Atom {
    enum class Kind { Word, Space, Break };
    Kind kind;
    std::size_t run;
    std::size_t begin, end;  // bytes in the run's text
    // The font picked for these characters, which may differ from the run's own when FontFor
    // chooses another.
    TTF_Font* font;
    bool cjk = false;  // one CJK character, never joined with the next
    float width = 0;
};

// Width in whole pixels as SDL_ttf reports it; empty text and a failed measurement both count as
// 0.
float Measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

}  // namespace

std::optional<Color> ParseColorName(std::string_view v) {
    // A leading '#' settles the matter: if the digits are bad the result is empty, and the names
    // are not tried.
    if (!v.empty() && v[0] == '#') return ParseHexColor(v);
    struct Named {
        const char* name;
        Color color;
    };
    static const Named names[] = {
        {"white", {1, 1, 1}},         {"black", {0, 0, 0}},          {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},      {"blue", {0, 0, 1}},           {"yellow", {1, 0.92f, 0.016f}},
        {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},        {"orange", {1, 0.65f, 0}},
        {"purple", {0.5f, 0, 0.5f}},  {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
    };
    // Names are read in any case ("RED" as "red"), as rich text is written by hand.
    std::string lower(v);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (const Named& n : names)
        if (lower == n.name) return n.color;
    return std::nullopt;
}

// Walks the text once with a stack of styles. `stack` holds one entry more than `open`, so the
// base style at the bottom is not popped. Tags must close in reverse order of opening; a closing
// tag that does not match the innermost open one stays in the text. Tags left open apply to the
// end. Empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<TextRun> runs;
    std::vector<TextStyle> stack{base};
    std::vector<std::string> open;
    std::string pending;
    // Must run before the style stack changes, because waiting text takes the style on top. Text
    // in the same style as the last run is appended to it: "<b>x</b><b>y</b>" becomes one bold run
    // "xy".
    const auto flush = [&] {
        if (pending.empty()) return;
        if (!runs.empty() && runs.back().style == stack.back())
            runs.back().text += pending;
        else
            runs.push_back({pending, stack.back()});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool taken = false;
                // Each tag starts from a copy of the current style, so nested tags add up: <i>
                // inside <b> is bold and italic.
                TextStyle next = stack.back();
                std::string name;
                if (!tag.empty() && tag[0] == '/') {
                    const std::string_view closing = tag.substr(1);
                    if (!open.empty() && open.back() == closing) {
                        flush();
                        stack.pop_back();
                        open.pop_back();
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "b") {
                    next.fontStyle |= kFontBold;
                    name = "b";
                    taken = true;
                } else if (tag == "i") {
                    next.fontStyle |= kFontItalic;
                    name = "i";
                    taken = true;
                } else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    // Quotes are removed only as a matching pair; a lone or mixed quote stays and
                    // makes the colour lookup fail.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    if (auto c = ParseColorName(v)) {
                        next.color = *c;
                        next.ownColor = true;
                        name = "color";
                        taken = true;
                    }
                } else if (tag.starts_with("size=")) {
                    const std::string_view v = tag.substr(5);
                    int size = 0;
                    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
                    // The number has to use up the whole value and be positive, so "12px", "0" and
                    // an overflowing number leave the tag as text.
                    if (ec == std::errc() && end == v.data() + v.size() && size > 0) {
                        next.size = size;
                        name = "size";
                        taken = true;
                    }
                }
                if (taken) {
                    flush();
                    stack.push_back(next);
                    open.push_back(name);
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a rejected tag only the '<' is copied and scanning goes on right after it, so a
        // later tag is still found: in "<x<b>" the "<x" is shown and <b> takes effect. Copying by
        // byte is fine for UTF-8, whose multi-byte characters contain no '<' or '>'.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

// Works in stages: fetch a font per run, cut the runs into atoms, fill lines with atoms, then join
// the atoms of each line into pieces and place them. One font that cannot be had fails the whole
// layout.
Result<TextBlock> LayoutText(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextLayoutOptions& options) {
    TextBlock block;
    std::vector<TTF_Font*> primary;
    std::vector<std::size_t> runStart;
    for (const TextRun& r : runs) {
        auto font = fonts.Get(r.style.font, r.style.size, r.style.fontStyle);
        if (!font) return Result<TextBlock>::Fail(font.error());
        primary.push_back(font.value());
        // Taken before the append, so it is the run's first byte in `plain`; adding it turns an
        // offset in a run into one in the whole text.
        runStart.push_back(block.plain.size());
        block.plain += r.text;
    }

    // Words, spaces and line breaks; a CJK character is a word of its own, since those
    // scripts may break between any two characters.
    std::vector<Atom> atoms;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t begin = i;
            const std::uint32_t cp = DecodeUtf8(s, i);
            TTF_Font* font = fonts.FontFor(primary[r], cp, runs[r].style.size, runs[r].style.fontStyle);
            const Atom::Kind kind = cp == '\n' ? Atom::Kind::Break : cp == ' ' ? Atom::Kind::Space : Atom::Kind::Word;
            const bool cjk = IsCjk(cp);
            // A word or a run of spaces stays one atom while it is in one font.
            if (!atoms.empty() && atoms.back().run == r && atoms.back().kind == kind && kind != Atom::Kind::Break &&
                atoms.back().font == font && !atoms.back().cjk && !cjk && atoms.back().end == begin) {
                // Extends the atom over the character just decoded: "ab cd" in one font ends up as
                // "ab", " " and "cd".
                atoms.back().end = i;
                continue;
            }
            atoms.push_back({kind, r, begin, i, font, cjk});
        }
    }
    for (Atom& a : atoms)
        if (a.kind != Atom::Kind::Break) a.width = Measure(a.font, runs[a.run].text.substr(a.begin, a.end - a.begin));

    // Greedy line filling.
    std::vector<std::vector<const Atom*>> lines(1);
    float x = 0;
    for (const Atom& a : atoms) {
        if (a.kind == Atom::Kind::Break) {
            lines.emplace_back();
            x = 0;
            continue;
        }
        // Only words wrap. With a limit of 100, a word of 50 at x = 60 would reach 110 and moves
        // down. The x > 0 test lets a word wider than the limit stand alone instead of wrapping
        // forever, and the 0.01 absorbs float rounding.
        if (options.wrapWidth > 0 && a.kind == Atom::Kind::Word && x > 0 && x + a.width > options.wrapWidth + 0.01f) {
            while (!lines.back().empty() && lines.back().back()->kind == Atom::Kind::Space) lines.back().pop_back();
            lines.emplace_back();
            x = 0;
        }
        if (a.kind == Atom::Kind::Space && x == 0 && lines.size() > 1 && options.wrapWidth > 0 && lines.back().empty())
            continue;  // a wrapped line does not start with the space it wrapped at
        lines.back().push_back(&a);
        x += a.width;
    }

    // Empty lines have no piece to take a height from, so they use the first run's font, or the
    // default at size 16 when there are no runs. If that fails too, their height is 0.
    TTF_Font* baseFont = primary.empty() ? nullptr : primary.front();
    if (!baseFont) {
        auto f = fonts.Get(FontLibrary::kDefaultFont, 16);
        if (f) baseFont = f.value();
    }
    float top = 0;
    std::size_t consumed = 0;
    for (const auto& atomsOfLine : lines) {
        TextLine line;
        line.top = top;
        float ascent = 0, descent = 0, skip = 0;
        for (const Atom* a : atomsOfLine) {
            const std::size_t src = runStart[a->run];
            if (!line.pieces.empty()) {
                TextPiece& last = line.pieces.back();
                // Joins neighbours of equal font and style into one piece. The offset test makes
                // sure they also touch in the source, as a piece's text must match its byte range
                // for CaretAt.
                if (last.font == a->font && last.style == runs[a->run].style && last.sourceEnd == src + a->begin) {
                    last.text += runs[a->run].text.substr(a->begin, a->end - a->begin);
                    last.sourceEnd = src + a->end;
                    continue;
                }
            }
            TextPiece p;
            p.text = runs[a->run].text.substr(a->begin, a->end - a->begin);
            p.font = a->font;
            p.style = runs[a->run].style;
            p.sourceBegin = src + a->begin;
            p.sourceEnd = src + a->end;
            line.pieces.push_back(std::move(p));
        }
        float px = 0;
        for (TextPiece& p : line.pieces) {
            p.x = px;
            // Measured again as a whole, since the width of joined text can differ from the sum of
            // its atoms.
            p.width = Measure(p.font, p.text);
            px += p.width;
            ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(p.font)));
            // SDL_ttf gives the descent as a negative number below the baseline; here it is kept
            // positive.
            descent = std::max(descent, static_cast<float>(-TTF_FontDescent(p.font)));
            skip = std::max(skip, static_cast<float>(TTF_FontLineSkip(p.font)));
        }
        if (line.pieces.empty() && baseFont) {
            ascent = static_cast<float>(TTF_FontAscent(baseFont));
            descent = static_cast<float>(-TTF_FontDescent(baseFont));
            skip = static_cast<float>(TTF_FontLineSkip(baseFont));
        }
        line.width = px;
        line.ascent = ascent;
        // The larger of the font's own line skip and the glyph extent, so mixed fonts do not
        // overlap at spacing 1: ascent 30, descent 8 and skip 36 give 38, or 57 with spacing 1.5.
        line.height = std::max(skip, ascent + descent) * options.lineSpacing;
        line.sourceBegin = line.pieces.empty() ? consumed : line.pieces.front().sourceBegin;
        line.sourceEnd = line.pieces.empty() ? consumed : line.pieces.back().sourceEnd;
        consumed = line.sourceEnd;
        top += line.height;
        block.width = std::max(block.width, px);
        block.lines.push_back(std::move(line));
    }
    block.height = top;
    if (block.plain.empty()) {
        block.width = 0;
    }
    return block;
}

SpriteRef RenderText(const TextBlock& block, Color defaultColor, bool mask) {
    const int w = static_cast<int>(std::ceil(block.width));
    const int h = static_cast<int>(std::ceil(block.height));
    // A block without width, such as empty text, has no sprite, so callers must expect null.
    if (w <= 0 || h <= 0) return nullptr;
    Sprite sprite;
    sprite.name = "text";
    sprite.width = w;
    sprite.height = h;
    std::vector<Color> canvas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color::Clear());
    for (const TextLine& line : block.lines) {
        for (const TextPiece& p : line.pieces) {
            // A piece of spaces has no ink; skipping it spares a surface.
            if (p.text.find_first_not_of(' ') == std::string::npos) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!glyphs) continue;
            // This format puts alpha in the top byte of each 32-bit pixel, which the `>> 24` below
            // relies on. The first surface is freed before the check, so it does not leak when the
            // conversion fails.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (!argb) continue;
            // The mask wins over a tag's colour, and that over the default. The default's alpha is
            // replaced by 1, while a tag's own alpha is kept.
            const Color ink = mask ? Color::White() : p.style.ownColor ? p.style.color
                                                                        : Color(defaultColor.r, defaultColor.g, defaultColor.b, 1);
            const int ox = static_cast<int>(std::lround(p.x));
            // Puts all fonts of a line on one baseline: beside a font with ascent 30, one with
            // ascent 20 starts 10 px lower.
            const int oy = static_cast<int>(std::lround(line.top + line.ascent - static_cast<float>(TTF_FontAscent(p.font))));
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                const int ty = oy + y;
                // Rounding and glyphs that overhang can fall outside the canvas; those pixels are
                // dropped here and in the x test below.
                if (ty < 0 || ty >= h) continue;
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                         static_cast<std::size_t>(y) * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= w) continue;
                    const float a = static_cast<float>(row[x] >> 24) / 255.0f * ink.a;
                    // Besides saving work, this keeps outA above 0 for the division in `mix`.
                    if (a <= 0) continue;
                    Color& d = canvas[static_cast<std::size_t>(ty) * w + tx];
                    // Source-over blending with colours not multiplied by alpha, needed where
                    // pieces overlap. Ink at 0.5 over a pixel at 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                    const float outA = a + d.a * (1 - a);
                    const auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
                    d = {mix(ink.r, d.r), mix(ink.g, d.g), mix(ink.b, d.b), outA};
                }
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    sprite.pixels.reserve(canvas.size());
    for (const Color& c : canvas) sprite.pixels.push_back(ToRgba8(c));
    return MakeSprite(std::move(sprite));
}

// Looks for the first line whose byte range reaches `index`. A position at the very end of a line
// belongs to that line, and an index past the text ends up after the last line's last character.
CaretPlace CaretAt(const TextBlock& block, std::size_t index) {
    CaretPlace place;
    for (std::size_t l = 0; l < block.lines.size(); ++l) {
        const TextLine& line = block.lines[l];
        place.line = l;
        if (index < line.sourceBegin) return place;
        place.x = line.width;
        if (index <= line.sourceEnd) {
            for (const TextPiece& p : line.pieces) {
                if (index <= p.sourceBegin) {
                    place.x = p.x;
                    return place;
                }
                if (index <= p.sourceEnd) {
                    // Inside a piece the caret stands after the measured width of the bytes before
                    // it, so `index` should fall on a character boundary.
                    place.x = p.x + Measure(p.font, p.text.substr(0, index - p.sourceBegin));
                    return place;
                }
            }
            return place;
        }
    }
    return place;
}

}  // namespace engine
