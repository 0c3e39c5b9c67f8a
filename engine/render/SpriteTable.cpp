#include "engine/render/SpriteTable.h"

#include "engine/Log.h"

namespace engine {

SpriteRef SpriteTable::Draw(const std::string& name, int width, int height, const SpriteArt& art,
                            const SpriteOptions& options) {
    PixelCanvas canvas(width, height);
    if (art) art(canvas);
    Sprite s;
    s.name = name;
    s.width = canvas.width();
    s.height = canvas.height();
    s.pixels = canvas.TakePixels();
    s.pivot = options.pivot;
    s.pixelsPerUnit = options.pixelsPerUnit > 0 ? options.pixelsPerUnit : 100;
    s.border = options.border;
    return MakeSprite(std::move(s));
}

SpriteRef SpriteTable::Register(const std::string& name, int width, int height, const SpriteArt& art,
                                const SpriteOptions& options) {
    SpriteRef ref = Draw(name, width, height, art, options);
    m_sprites[name] = Entry{ref, width, height, nullptr, options};
    return ref;
}

void SpriteTable::Define(const std::string& name, int width, int height, SpriteArt art, const SpriteOptions& options) {
    m_sprites[name] = Entry{nullptr, width, height, std::move(art), options};
}

SpriteRef SpriteTable::Add(Sprite sprite) {
    std::string name = sprite.name;
    SpriteRef ref = MakeSprite(std::move(sprite));
    m_sprites[name] = Entry{ref, ref->width, ref->height, nullptr, {}};
    return ref;
}

SpriteRef SpriteTable::Find(const std::string& name) const {
    auto it = m_sprites.find(name);
    if (it == m_sprites.end()) {
        Log::Once("sprite:" + name, LogLevel::Warning, "no sprite named '" + name + "'");
        return nullptr;
    }
    Entry& e = it->second;
    if (!e.sprite) {
        e.sprite = Draw(name, e.width, e.height, e.art, e.options);
        e.art = nullptr;
    }
    return e.sprite;
}

void SpriteTable::DrawAll() {
    for (const auto& [name, entry] : m_sprites)
        if (!entry.sprite) Find(name);
}

std::vector<std::string> SpriteTable::Names() const {
    std::vector<std::string> out;
    out.reserve(m_sprites.size());
    for (const auto& [name, _] : m_sprites) out.push_back(name);
    return out;
}

}  // namespace engine
