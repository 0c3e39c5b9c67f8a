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
//
// A list is painted in steps (a clear, one copied rectangle, or a run of triangles the
// renderer takes in one call), each knowing the output pixels it can change. Painting
// every step in order is the whole picture; a frame cache repaints only some of them.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

// One step of painting a list, in the order painted.
struct PaintStep {
    enum class Kind { Clear, Copy, Triangles };
    Kind kind = Kind::Clear;
    std::size_t command = 0;  // in the list's commands
    // Of the command's indices: the quad copied, or the run of triangles.
    std::size_t from = 0, to = 0;
    // The output pixels it can change, inside its clip; empty for none.
    SDL_Rect bounds{0, 0, 0, 0};
    // Drawn through any narrower clip, it still sets each pixel inside that clip as it
    // does unclipped (plain copies and fills: no scaling, turning or triangle edges).
    bool clipExact = true;
};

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

    // Painting step by step: Begin splits the list (which must outlive End) into its
    // steps; Draw paints one, only inside `limit` when given; End finishes the picture
    // and lets go of textures no sprite needs any more.
    void Begin(const DrawList& list, float scale = 1, Vec2 offset = {});
    const std::vector<PaintStep>& steps() const { return m_steps; }
    void Draw(std::size_t step, const SDL_Rect* limit = nullptr);
    void End();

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
    // How one quad is copied.
    struct Copy {
        enum class Mode { Nothing, Fill, Direct, Texture };
        Mode mode = Mode::Nothing;
        SDL_Rect area{0, 0, 0, 0};  // on screen, unturned
        SDL_FRect dst{0, 0, 0, 0};  // for the renderer: turned about its middle
        SDL_Rect src{0, 0, 0, 0};
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        SDL_Color color{255, 255, 255, 255};
    };
    Entry* EntryFor(const SpriteRef& sprite);
    SDL_Texture* TextureOf(Entry& entry);
    SDL_Surface* SurfaceOf(Entry& entry);
    std::vector<Uint8> Converted(const Sprite& sprite) const;
    // How a quad is drawn as a copy when it can be one; nothing leaves it to the triangles.
    std::optional<Copy> PlanCopy(const Entry* entry, const SDL_Vertex* quad) const;
    void DrawCopy(Entry* entry, const Copy& copy);
    void DrawTriangles(Entry* entry, const int* indices, std::size_t count);
    // A copy straight onto the target surface, once the renderer's queue is drawn.
    void CopyDirect(SDL_Surface* source, const SDL_Rect& src, const SDL_Rect& dst);
    void SetClip(const std::optional<SDL_Rect>& clip);
    static void SetBlend(Entry& entry, SDL_BlendMode mode);
    static void Release(Entry& entry);
    void DropUnused();

    SDL_Renderer* m_renderer;
    bool m_software = false;
    Uint32 m_textureFormat = SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* m_direct = nullptr;
    std::optional<SDL_Rect> m_clip;  // as last handed to the renderer
    std::vector<SDL_Vertex> m_scaled;  // the list's vertices in output pixels
    // Of the list begun: its vertices in output pixels, each command's clip there and
    // texture entry, and its steps (none for a command masked down to nothing).
    const DrawList* m_list = nullptr;
    const SDL_Vertex* m_vertices = nullptr;
    std::vector<std::optional<SDL_Rect>> m_clips;
    std::vector<Entry*> m_entries;
    std::vector<Copy> m_copies;  // one a step, for copy steps
    std::vector<PaintStep> m_steps;
    // Keyed by the sprite's address: while a sprite is drawn it is alive, so no other
    // sprite has its address; an entry whose sprite died is replaced.
    std::unordered_map<const Sprite*, Entry> m_textures;
};

}  // namespace engine
