/*
 * Keeps named sprites as shared entries that are either drawn already or hold the art to draw
 * later. Register and Add store a finished sprite, Define stores only the art, and Find draws it
 * on first request. Replacing a name swaps the entry in this table alone, so tables sharing the
 * old one keep it.
 */
#include "engine/render/SpriteTable.h"

#include "engine/Log.h"

namespace engine {

SpriteRef SpriteTable::Draw(const std::string& name, int width, int height, const SpriteArt& art,
                            const SpriteOptions& options) {
    PixelCanvas canvas(width, height);
    // Without art the canvas stays transparent at the requested size.
    if (art) art(canvas);
    Sprite s;
    s.name = name;
    s.width = canvas.width();
    s.height = canvas.height();
    s.pixels = canvas.TakePixels();
    s.pivot = options.pivot;
    // WorldSize divides by this, so zero and negative values fall back to 100.
    s.pixelsPerUnit = options.pixelsPerUnit > 0 ? options.pixelsPerUnit : 100;
    s.border = options.border;
    return MakeSprite(std::move(s));
}

std::shared_ptr<SpriteTable::Entry> SpriteTable::MakeEntry(SpriteRef sprite, int width, int height, SpriteArt art,
                                                          const SpriteOptions& options) {
    auto e = std::make_shared<Entry>();
    e->sprite = std::move(sprite);
    e->width = width;
    e->height = height;
    e->art = std::move(art);
    e->options = options;
    return e;
}

SpriteRef SpriteTable::Register(const std::string& name, int width, int height, const SpriteArt& art,
                                const SpriteOptions& options) {
    SpriteRef ref = Draw(name, width, height, art, options);
    m_sprites[name] = MakeEntry(ref, width, height, nullptr, options);
    return ref;
}

void SpriteTable::Define(const std::string& name, int width, int height, SpriteArt art, const SpriteOptions& options) {
    m_sprites[name] = MakeEntry(nullptr, width, height, std::move(art), options);
}

SpriteRef SpriteTable::Add(Sprite sprite) {
    // Copied first, because the next line moves the sprite away.
    std::string name = sprite.name;
    SpriteRef ref = MakeSprite(std::move(sprite));
    m_sprites[name] = MakeEntry(ref, ref->width, ref->height, nullptr, {});
    return ref;
}

void SpriteTable::AddAll(const SpriteTable& from) {
    // Copies the pointer, so the once flag is shared along with the drawing.
    for (const auto& [name, entry] : from.m_sprites) m_sprites[name] = entry;
}

SpriteRef SpriteTable::Find(const std::string& name) const {
    auto it = m_sprites.find(name);
    if (it == m_sprites.end()) {
        Log::Once("sprite:" + name, LogLevel::Warning, "no sprite named '" + name + "'");
        return nullptr;
    }
    Entry& e = *it->second;
    // Threads asking together wait here for one drawing. If the art throws, the flag stays unset
    // and the next Find tries again.
    std::call_once(e.drawn, [&] {
        if (e.sprite) return;
        e.sprite = Draw(name, e.width, e.height, e.art, e.options);
        // Releases whatever the art captured, now that it won't run again.
        e.art = nullptr;
    });
    return e.sprite;
}

void SpriteTable::DrawAll() {
    for (const auto& [name, entry] : m_sprites) Find(name);
}

std::vector<std::string> SpriteTable::Names() const {
    std::vector<std::string> out;
    out.reserve(m_sprites.size());
    for (const auto& [name, _] : m_sprites) out.push_back(name);
    return out;
}

}  // namespace engine
