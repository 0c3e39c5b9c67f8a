#pragma once
// Plays a draw list on one SDL renderer, with a texture for each sprite it has drawn.
// A texture goes once no one holds its sprite any more.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/DrawList.h"

namespace engine {

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Paint(const DrawList& list);
    std::size_t TextureCount() const { return m_textures.size(); }

private:
    SDL_Texture* TextureFor(const SpriteRef& sprite);
    // Draws a quad as a copy when it can be one; false leaves it to the triangles.
    bool CopyQuad(SDL_Texture* texture, const SDL_Vertex* quad);
    void DropUnused();

    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* m_renderer;
    bool m_software = false;
    // Keyed by the sprite's address: while a sprite is drawn it is alive, so no other
    // sprite has its address; an entry whose sprite died is replaced.
    std::unordered_map<const Sprite*, Entry> m_textures;
};

}  // namespace engine
