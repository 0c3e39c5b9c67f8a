// The board's object templates, its sounds, and a ready board manager.
#include <cmath>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/BoardSetup.h"
#include "board/ButterFly.h"
#include "board/MapObject.h"
#include "board/PuzzleManager.h"
#include "core/AutoDestroy.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/input/Collider.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/BigBoxObjects.h"
#include "specials/SpecialTemplates.h"
#include "specials/StateSprites.h"
#include "specials/TimeBomb.h"

namespace board {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Template;

namespace {

// Adds a renderer to the object and returns it, so that callers can set a colour or keep the
// pointer in a component's field. An empty sprite name skips ShowSprite, for objects whose look is
// chosen later.
SpriteRenderer* Renderer(GameObject& go, const std::string& sprite, int order, bool enabled = true) {
    auto* r = go.AddComponent<SpriteRenderer>();
    if (!sprite.empty()) ShowSprite(r, sprite);
    r->sortingOrder = order;
    r->SetEnabled(enabled);
    return r;
}

// The position is relative to the parent, so nested children add up their offsets.
GameObject* Child(GameObject& parent, const std::string& name, engine::Vec3 at = {}) {
    GameObject* go = parent.engine().CreateObject(name, &parent);
    go->transform().SetLocalPosition(at);
    return go;
}

// Callers choose just the name and length of a clip. The clips bring no sprites of their own here,
// so a look that should follow the state has to come from elsewhere, as StateSprites does for the
// crown.
engine::AnimatorControllerRef Controller(const std::string& name, std::vector<std::pair<std::string, float>> clips) {
    std::vector<engine::AnimationClip> list;
    for (auto& [clip, length] : clips) list.push_back({clip, length, false, {}});
    return std::make_shared<engine::AnimatorController>(engine::AnimatorController::FromClips(name, std::move(list)));
}

// A short-lived effect: a sprite that removes itself.
Template Burst(const std::string& name, const std::string& sprite, engine::Color tint, float seconds = 0.3f) {
    // The captures are copies because the builder runs when an object is made from the template,
    // after the arguments of Burst are gone.
    return {name, [sprite, tint, seconds](GameObject& root) {
                Renderer(root, sprite, Block::kEffectOrder)->color = tint;
                auto* d = root.AddComponent<core::AutoDestroy>();
                // Equal bounds give a fixed lifetime instead of a range.
                d->minTime = d->maxTime = seconds;
            }};
}

// Builds a sine wave at the clip's own sample rate, with a peak of 0.3 that fades in a straight
// line. Halfway through, the fade is 0.5 and the peak 0.15; the last sample is scaled by 1/n, so
// the sound doesn't stop abruptly. A length too short for one sample gives an empty clip, and the
// division by n is never reached.
engine::AudioClip Tone(const std::string& name, float hz, float seconds) {
    engine::AudioClip clip;
    clip.name = name;
    clip.length = seconds;
    const int n = static_cast<int>(seconds * static_cast<float>(clip.sampleRate));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(clip.sampleRate);
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        clip.samples.push_back(0.3f * fade * std::sin(2 * engine::kPi * hz * t));
    }
    return clip;
}

// Centres the slots on the root. Four sprites start at -0.24 * 3 / 2 = -0.36 and stand at -0.36,
// -0.12, 0.12 and 0.36. The renderers are appended from left to right, so an index in m_renderers
// is also the place in the row.
void SlotRow(GameObject& root, specials::BigBoxObjects& box, const std::vector<std::string>& sprites) {
    const float spacing = 0.24f;
    const float start = -spacing * static_cast<float>(sprites.size() - 1) / 2;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        GameObject* slot = Child(root, "Slot", {start + spacing * static_cast<float>(i), 0.5f, 0});
        box.m_renderers.push_back(Renderer(*slot, sprites[i], Block::kOverlayOrder + 2));
    }
}

}  // namespace

// Registers the builders that assemble tiles, pieces, obstacles and effects. Each builder runs on
// a fresh root object, adds its components and children, and stores the renderers in the fields
// the component reads, so a new child that a component must reach needs that link too. The
// template names are the keys other code creates objects by. Sorting orders come from constants of
// Tile and Block, with small offsets to stack the parts of one obstacle.
void RegisterBoardTemplates(engine::Engine& e) {
    e.RegisterTemplate({"Board/Tile", [](GameObject& root) {
                            root.SetTag("Tile");
                            auto* collider = root.AddComponent<engine::BoxCollider2D>();
                            collider->SetSize({0.7f, 0.7f});
                            // The collider starts off, so a tile takes no touches until something
                            // enables it.
                            collider->SetEnabled(false);
                            auto* tile = root.AddComponent<Tile>();
                            tile->m_spriteRenderer = Renderer(*Child(root, "Sprite"), "board_tile", Tile::kSpriteOrder);
                            // The wall look and the direction marker are made by the
                            // tile when it first needs them: most tiles never do.
                        }});
    e.RegisterTemplate({"Board/Block", [](GameObject& root) {
                            root.SetTag("Block");
                            auto* body = Renderer(root, "", Block::kBodyOrder);
                            auto* animator = root.AddComponent<engine::Animator>();
                            // BuildBoard names the BlockBreak clip in the board's item tween and
                            // repeats its 0.2 length, so change the two together.
                            animator->SetController(
                                Controller("Block", {{"BlockBreak", 0.2f}, {"Line B animation", 0.3f}}));
                            root.AddComponent<engine::CircleCollider2D>()->SetRadius(0.33f);
                            auto* block = root.AddComponent<Block>();
                            block->m_renderer = body;
                            block->m_animator = animator;
                            // The four extra layers start disabled, which leaves just the body
                            // renderer enabled on a new piece.
                            block->m_pattern = Renderer(*Child(root, "Pattern"), "", Block::kPatternOrder, false);
                            block->m_top = Renderer(*Child(root, "Top"), "", Block::kTopOrder, false);
                            block->m_blend = Renderer(*Child(root, "Blend"), "", Block::kBlendOrder, false);
                            block->m_topBlend = Renderer(*Child(root, "TopBlend"), "", Block::kTopBlendOrder, false);
                        }});
    e.RegisterTemplate({"Board/BaseTileObstacle", [](GameObject& root) { Renderer(root, "", Tile::kBaseOrder); }});
    e.RegisterTemplate({"Board/TileObstacle", [](GameObject& root) { Renderer(root, "", Tile::kTileLayerOrder); }});
    e.RegisterTemplate({"Board/MidTileObstacle", [](GameObject& root) { Renderer(root, "", Tile::kMidOrder); }});
    e.RegisterTemplate({"Board/BlockObstacle", [](GameObject& root) {
                            Renderer(root, "", Block::kOverlayOrder);
                            // One order above its parent, so the top part covers the overlay.
                            Renderer(*Child(root, "Top"), "", Block::kOverlayOrder + 1);
                        }});
    e.RegisterTemplate({Tile::kOutlineTemplate, [](GameObject& root) { Renderer(root, "", 1); }});

    // Effects.
    const engine::Color white{1, 1, 1, 1};
    for (const char* name : {"Fx/ObstacleBurst", "Fx/BoxClose", "Fx/BoxOpen", "Fx/TimeBombOut", "Fx/ColourBurst",
                             "Par_SpreadColor"})
        e.RegisterTemplate(Burst(name, "fx_burst", white));
    e.RegisterTemplate(Burst("Fx/BigBombBurst", "fx_burst", white, 0.5f));
    // The number in the name is the colour index, which also picks the tint: Fx/BlockBreak_0 is
    // drawn in BlockColor(0).
    for (int c = 0; c < BlockColorCount(); ++c)
        e.RegisterTemplate(Burst(FormatName("Fx/BlockBreak_{0}", c), "fx_burst", BlockColor(c)));
    e.RegisterTemplate({"Fx/TorchFlame", [](GameObject& root) { Renderer(root, "fx_flame", Block::kOverlayOrder + 2); }});
    e.RegisterTemplate({"Block-Change", [](GameObject& root) { Renderer(root, "", Block::kBodyOrder); }});
    e.RegisterTemplate({"Top-Change", [](GameObject& root) { Renderer(root, "", Block::kTopOrder); }});

    // Obstacle parts made from break effects and box controllers.
    e.RegisterTemplate({"Obstacle/Crown", [](GameObject& root) {
                            Renderer(root, "obs_crown_closed", Block::kOverlayOrder + 1);
                            auto* animator = root.AddComponent<engine::Animator>();
                            animator->SetController(Controller("Crown", {{"CrownBoxOpened", 0.1f},
                                                                         {"CrownBoxClosed", 0.1f},
                                                                         {"CrownBoxOpen", 0.3f},
                                                                         {"CrownBoxClose", 0.3f}}));
                            // Keyed by the clip names above, so renaming a clip means renaming it
                            // here. The opening state already has the open look and the closing
                            // state the closed one: the picture changes as the move begins, not
                            // when it ends.
                            root.AddComponent<specials::StateSprites>()->m_looks = {
                                {"CrownBoxOpened", "obs_crown_open"},
                                {"CrownBoxOpen", "obs_crown_open"},
                                {"CrownBoxClosed", "obs_crown_closed"},
                                {"CrownBoxClose", "obs_crown_closed"}};
                        }});
    e.RegisterTemplate({"Obstacle/TimeBombCounter", [](GameObject& root) {
                            auto* counter = root.AddComponent<specials::TimeBomb>();
                            // The digits hang under the badge, so moving the badge moves them as
                            // well.
                            GameObject* badge = Child(root, "Badge", {0, -0.2f, 0});
                            Renderer(*badge, "obs_timer_badge", Block::kOverlayOrder + 1);
                            // Both digits start disabled. Tens sits 0.09 to the left of the
                            // badge's centre and ones at the centre.
                            counter->m_tens =
                                Renderer(*Child(*badge, "Tens", {-0.09f, 0, 0}), "", Block::kOverlayOrder + 2, false);
                            counter->m_ones = Renderer(*Child(*badge, "Ones"), "", Block::kOverlayOrder + 2, false);
                        }});
    e.RegisterTemplate({"Obstacle/BigBoxPlain", [](GameObject& root) {
                            auto* box = root.AddComponent<specials::BigBoxObjects>();
                            // Four equal slots, placed by SlotRow.
                            SlotRow(root, *box, std::vector<std::string>(4, "obs_slot"));
                        }});
    e.RegisterTemplate({"Obstacle/BigBoxBook", [](GameObject& root) {
                            auto* box = root.AddComponent<specials::BigBoxObjects>();
                            box->m_isBook = true;
                            std::vector<std::string> looks;
                            // One slot for each colour the new component holds by default, in that
                            // order, so the sprite at index i belongs to m_colorIndexes[i].
                            for (int c : box->m_colorIndexes) looks.push_back(FormatName("book_{0}", c));
                            SlotRow(root, *box, looks);
                        }});
    e.RegisterTemplate({"Obstacle/BigBoxBomb", [](GameObject& root) {
                            auto* box = root.AddComponent<specials::BigBoxObjects>();
                            box->m_isBigBomb = true;
                            Renderer(*Child(root, "GaugeBack", {0, -0.45f, 0}), "obs_gauge_back", Block::kOverlayOrder + 1);
                            GameObject* gauge = Child(root, "Gauge", {-0.5f, -0.45f, 0});
                            box->m_inBigBomb = Renderer(*gauge, "obs_gauge", Block::kOverlayOrder + 2);
                            // Comes after m_inBigBomb is set, so the gauge's renderer is already
                            // linked when the fill goes to zero.
                            box->SetFillAmount(0);
                        }});
    e.RegisterTemplate({"Board/ButterFly", [](GameObject& root) {
                            auto* fly = root.AddComponent<ButterFly>();
                            // ButterFly's ChangeWing and ChangeRainbowWing give both wings their
                            // sprite later.
                            fly->m_leftWing = Renderer(*Child(root, "Left", {-0.15f, 0, 0}), "", Block::kEffectOrder);
                            fly->m_rightWing = Renderer(*Child(root, "Right", {0.15f, 0, 0}), "", Block::kEffectOrder);
                        }});
    RegisterSpecialTemplates(e);
}

// Adds a tone only when no clip has its name, so a clip loaded earlier is kept and repeated calls
// add nothing. RegisterBoard and BuildBoard can therefore both call it.
void RegisterBoardSounds(engine::Engine& e) {
    if (!e.audio().Clip("obstacle_hit")) e.audio().AddClip(Tone("obstacle_hit", 520, 0.12f));
    if (!e.audio().Clip("paint")) e.audio().AddClip(Tone("paint", 780, 0.1f));
}

void RegisterBoard(engine::Engine& e) {
    engine::SpriteTable& table = engine::Graphics::Of(e).sprites();
    // The tile sprite stands for the whole set: when it is present, both groups of looks count as
    // registered.
    if (!table.Contains("board_tile")) {
        RegisterPieceLooks(table);
        RegisterObstacleLooks(table);
    }
    RegisterBoardTemplates(e);
    RegisterBoardSounds(e);
}

// Builds the object tree first (a root, one object per map, and the parents and selector under
// each), then adds the manager to the root, fills in its settings and loads the catalogues. The
// returned pointer belongs to the root object and ends with it. Sprite looks are not registered
// here; RegisterBoard does that.
engine::Result<PuzzleManager*> BuildBoard(engine::Engine& e, const BoardSettings& s, GameObject* parent) {
    // One template is tested for all of them, so registering Board/Tile alone beforehand would
    // leave the rest out.
    if (!e.FindTemplate("Board/Tile")) RegisterBoardTemplates(e);
    RegisterBoardSounds(e);
    GameObject* root = e.CreateObject("PuzzleManager", parent);
    std::vector<engine::Weak<MapObject>> maps;
    for (int i = 0; i < s.mapCount; ++i) {
        // Maps stand in a row along x: map 0 at the root and map 2 at twice the spacing.
        GameObject* go = Child(*root, "Map" + std::to_string(i), {s.mapSpacing * static_cast<float>(i), 0, 0});
        auto* map = go->AddComponent<MapObject>();
        map->m_tileParent = Child(*go, "Tiles");
        map->m_blockParent = Child(*go, "Blocks");
        map->m_particleParent = Child(*go, "Particles");
        map->m_missionParent = Child(*go, "Missions");
        // The editor's overview shows each board under a veil that a touch chooses it by.
        // Nearer the camera than the tiles, so a touch on a board takes the veil.
        GameObject* selector = Child(*go, "Selector", {0, 0, -1});
        selector->SetTag("MapSelector");
        selector->AddComponent<MapSelector>()->m_mapIndex = i;
        // One cell more than the grid each way, so a board of 9 columns gets an area 10 cells
        // wide.
        const engine::Vec2 boardSize{s.viewSize * static_cast<float>(s.columns + 1),
                                     s.viewSize * static_cast<float>(s.rows + 1)};
        selector->AddComponent<engine::BoxCollider2D>()->SetSize(boardSize);
        GameObject* veil = Child(*selector, "Look");
        Renderer(*veil, "ui_white", Block::kEffectOrder + 10)->color = {1.0f, 0.86f, 0.35f, 0.22f};
        veil->transform().SetLocalScale({boardSize.x / 0.04f, boardSize.y / 0.04f, 1});
        // Switched off together with its collider and veil, so it takes no touches until it is
        // shown through m_mapSelector.
        selector->SetActive(false);
        map->m_mapSelector = selector;
        // Added in loop order, so the position in m_mapObjects equals the m_mapIndex of that map's
        // selector.
        maps.push_back(map);
    }
    auto* board = root->AddComponent<PuzzleManager>();
    board->m_mapObjects = std::move(maps);
    board->m_boardSizeV = s.rows;
    board->m_boardSizeH = s.columns;
    board->m_viewSize = s.viewSize;
    board->m_lineDelay = 0.1f;
    board->m_bombDelay = 0.15f;
    board->m_bigBombDelay = 0.3f;
    board->m_starDelay = 0.2f;
    board->m_bigStarDelay = 0.3f;
    // Has to be a clip name of the Board/Block animator, with the duration equal to that clip's
    // length.
    board->m_itemTween.m_blockAnimation = "BlockBreak";
    board->m_itemTween.m_blockDuration = 0.2f;
    board->m_tileColor1 = {0.22f, 0.27f, 0.42f, 0.92f};
    board->m_tileColor2 = {0.29f, 0.35f, 0.53f, 0.92f};
    // A template name, which must match the one registered for the butterfly.
    board->m_flyObjc = "Board/ButterFly";
    UseSpecialTemplates(*board);
    if (auto loaded = board->LoadCatalogues(e.resources()); !loaded) {
        // The maps are children of the root and go with it, so a failed load leaves no half-built
        // board. The registered templates and sounds stay.
        e.DestroyImmediate(root);
        return engine::Result<PuzzleManager*>::Fail(loaded.error());
    }
    return board;
}

}  // namespace board
