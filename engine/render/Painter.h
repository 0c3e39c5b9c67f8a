#pragma once
// Plays a draw list on one SDL renderer, with a texture for each sprite it has drawn.
// A texture goes once no one holds its sprite any more.
//
// Textures are made in the format of what they are drawn onto, so the software
// renderer copies them without converting each pixel; opaque sprites drawn untinted
// are copied without blending.
//
// The list is in logical pixels; the painter scales it to the output itself, rather
// than leaving it to the renderer, so every edge lands on a whole output pixel once:
// pieces that meet in the list (the nine parts of a sliced panel) meet on screen at
// any scale.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Painter {
public:
    // `targetFormat`: the pixel format drawn onto; 0 takes the renderer's first
    // texture format. `directTarget`: the surface a software renderer draws into,
    // when the painter may copy plain sprites onto it itself.
    explicit Painter(SDL_Renderer* renderer, Uint32 targetFormat = 0, SDL_Surface* directTarget = nullptr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the list scaled by `scale` about the output's top-left corner, then moved
    // by `offset` output pixels.
    void Paint(const DrawList& list, float scale = 1, Vec2 offset = {});
    std::size_t TextureCount() const { return m_textures.size(); }

private:
    // What is kept for one sprite, each part made the first time it is needed.
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        // For direct copies: run-length coded when translucent, so the transparent
        // parts cost nothing and opaque runs are plain copies.
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool failed = false;
    };
    Entry* EntryFor(const SpriteRef& sprite);
    SDL_Texture* TextureOf(Entry& entry);
    SDL_Surface* SurfaceOf(Entry& entry);
    std::vector<Uint8> Converted(const Sprite& sprite) const;
    // Draws a quad as a copy when it can be one; false leaves it to the triangles.
    bool CopyQuad(Entry* entry, const SDL_Vertex* quad);
    // A copy straight onto the target surface, once the renderer's queue is drawn.
    void CopyDirect(SDL_Surface* source, const SDL_Rect& src, const SDL_Rect& dst);
    static void SetBlend(Entry& entry, SDL_BlendMode mode);
    static void Release(Entry& entry);
    void DropUnused();

    SDL_Renderer* m_renderer;
    bool m_software = false;
    Uint32 m_textureFormat = SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* m_direct = nullptr;
    std::optional<SDL_Rect> m_clip;  // as last handed to the renderer
    std::vector<SDL_Vertex> m_scaled;  // the list's vertices in output pixels
    // Keyed by the sprite's address: while a sprite is drawn it is alive, so no other
    // sprite has its address; an entry whose sprite died is replaced.
    std::unordered_map<const Sprite*, Entry> m_textures;
};

}  // namespace engine
