#pragma once
// Sprites by name. Art is drawn in code into pixel buffers: at once by Register, or
// the first time it is asked for after Define (so a test that draws nothing pays
// nothing, and a window's start draws only what its first frames show). A name that
// is not in the table yields no sprite, logged once, and never stops anything.
//
// Entries can be shared between tables (AddAll): art that every engine of a process
// draws alike, such as the stock pieces, is then drawn once for the process, however
// many engines a run of tests or plays makes.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/PixelCanvas.h"
#include "engine/render/Sprite.h"

namespace engine {

struct SpriteOptions {
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;
};

// Draws the art of one sprite into a canvas of the registered size.
using SpriteArt = std::function<void(PixelCanvas&)>;

class SpriteTable {
public:
    SpriteTable() = default;
    SpriteTable(const SpriteTable&) = delete;
    SpriteTable& operator=(const SpriteTable&) = delete;

    // Replaces a sprite of the same name; views that hold the old one keep it.
    SpriteRef Register(const std::string& name, int width, int height, const SpriteArt& art,
                       const SpriteOptions& options = {});
    SpriteRef Add(Sprite sprite);
    // Like Register, drawn when first found.
    void Define(const std::string& name, int width, int height, SpriteArt art, const SpriteOptions& options = {});
    void DrawAll();
    // Adds (or replaces) every entry of `from`, sharing its drawings: what either
    // table draws of them is drawn for both. Drawing a shared entry is safe from
    // several threads.
    void AddAll(const SpriteTable& from);

    // Null, with one warning per name for the run, when the name is unknown.
    SpriteRef Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return m_sprites.count(name) != 0; }
    std::vector<std::string> Names() const;
    std::size_t size() const { return m_sprites.size(); }

private:
    struct Entry {
        std::once_flag drawn;
        SpriteRef sprite;  // null until drawn
        int width = 0, height = 0;
        SpriteArt art;
        SpriteOptions options;
    };
    static SpriteRef Draw(const std::string& name, int width, int height, const SpriteArt& art,
                          const SpriteOptions& options);
    static std::shared_ptr<Entry> MakeEntry(SpriteRef sprite, int width, int height, SpriteArt art,
                                            const SpriteOptions& options);
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> m_sprites;
};

}  // namespace engine
