#pragma once
// Fonts by name, opened on first use at each pixel size and style. Text whose glyphs a
// font lacks (Korean in a Latin font) is drawn with the first fallback that has them.
//
// Stock names: "DejaVuSans", "DejaVuSans-Bold" (Latin) and "NanumGothic",
// "NanumGothic-Bold" (Korean), at their Debian paths (packages fonts-dejavu-core and
// fonts-nanum).
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Result.h"

namespace engine {

enum FontStyle : int { kFontNormal = 0, kFontBold = 1, kFontItalic = 2 };

class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void Register(const std::string& name, std::filesystem::path file);
    bool Has(const std::string& name) const { return m_files.count(name) != 0; }
    // Fails with the name, the path and the package to install when the file is missing.
    Result<TTF_Font*> Get(const std::string& name, int pixelSize, int style = kFontNormal);

    // Tried in order for a glyph the asked font does not have.
    std::vector<std::string> fallbacks{"NanumGothic", "DejaVuSans", "Garuda", "WenQuanYiMicroHei"};
    // The font that draws `codepoint` best: `primary` when it has the glyph, else the
    // first fallback that has it, else `primary` (which then draws its missing-glyph box).
    TTF_Font* FontFor(TTF_Font* primary, std::uint32_t codepoint, int pixelSize, int style);

private:
    bool m_ttfReady = false;
    std::string m_initError;
    std::map<std::string, std::filesystem::path> m_files;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_open;
};

}  // namespace engine
