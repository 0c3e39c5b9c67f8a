/*
 * Keeps a table of font files by name and a cache of opened handles. Get checks the cache, then
 * the table, then the disk, and stores what it opens; FontFor goes through Get for its fallbacks,
 * so those land in the same cache. The library owns the handles it gives out: they stay good until
 * its destructor runs, and callers must not close them.
 */
#include "engine/render/Fonts.h"

#include <system_error>

namespace engine {

FontLibrary::FontLibrary() {
    const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
    const std::filesystem::path nanum = "/usr/share/fonts/truetype/nanum";
    Register("DejaVuSans", dejavu / "DejaVuSans.ttf");
    Register("DejaVuSans-Bold", dejavu / "DejaVuSans-Bold.ttf");
    Register("NanumGothic", nanum / "NanumGothic.ttf");
    Register("NanumGothic-Bold", nanum / "NanumGothicBold.ttf");
    // Fallbacks for the scripts the faces above lack (Thai; Chinese and Japanese beyond
    // the Hanja the Korean face carries).
    Register("Garuda", "/usr/share/fonts/truetype/tlwg/Garuda.ttf");
    Register("WenQuanYiMicroHei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    // The library counts its users, so each FontLibrary takes and gives back one.
    if (TTF_Init() == 0)
        m_ttfReady = true;
    else
        m_initError = TTF_GetError();
}

FontLibrary::~FontLibrary() {
    // Fonts are closed first, because SDL_ttf must still be running when a font is freed.
    for (auto& [key, font] : m_open) TTF_CloseFont(font);
    if (m_ttfReady) TTF_Quit();
}

// Naming a font again replaces its path, but sizes already opened go on being served from m_open.
void FontLibrary::Register(const std::string& name, std::filesystem::path file) {
    m_files[name] = std::move(file);
}

Result<TTF_Font*> FontLibrary::Get(const std::string& name, int pixelSize, int style) {
    if (!m_ttfReady) return Result<TTF_Font*>::Fail("the font library did not start: " + m_initError);
    if (pixelSize <= 0) return Result<TTF_Font*>::Fail("font size must be positive, not " + std::to_string(pixelSize));
    const auto key = std::make_tuple(name, pixelSize, style);
    if (auto it = m_open.find(key); it != m_open.end()) return it->second;
    auto file = m_files.find(name);
    if (file == m_files.end()) return Result<TTF_Font*>::Fail("no font named '" + name + "'");
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined is reported like a
    // missing file.
    if (!std::filesystem::is_regular_file(file->second, ec))
        return Result<TTF_Font*>::Fail("font '" + name + "' is missing: no file " + file->second.string() +
                                       " (install the font packages fonts-dejavu-core, fonts-nanum, "
                                       "fonts-tlwg-garuda-ttf and fonts-wqy-microhei)");
    TTF_Font* font = TTF_OpenFont(file->second.c_str(), pixelSize);
    if (!font) return Result<TTF_Font*>::Fail("font '" + name + "' cannot be opened: " + TTF_GetError());
    // The style is set on the handle itself, which is why it is part of the key. The values are
    // bits: 3 gives bold and italic together.
    int ttfStyle = TTF_STYLE_NORMAL;
    if (style & kFontBold) ttfStyle |= TTF_STYLE_BOLD;
    if (style & kFontItalic) ttfStyle |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, ttfStyle);
    m_open[key] = font;
    return font;
}

TTF_Font* FontLibrary::FontFor(TTF_Font* primary, std::uint32_t codepoint, int pixelSize, int style) {
    // ASCII is taken to be in the primary font without asking.
    if (codepoint < 0x80 || TTF_GlyphIsProvided32(primary, codepoint)) return primary;
    for (const std::string& name : fallbacks) {
        // A fallback that fails to open is passed over, not reported.
        auto font = Get(name, pixelSize, style);
        if (font && TTF_GlyphIsProvided32(font.value(), codepoint)) return font.value();
    }
    return primary;
}

}  // namespace engine
