// The level start: reading the level, recolouring every map until a tap has something
// to play, framing the maps, the preview walk over them, the goal popup, and the
// gravity arrows that open input and start the idle hints. Also test play from the
// editor and two geometric helpers of the specials.
#include <cmath>
#include <string>

#include "board/Block.h"
#include "board/LevelFlowRules.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

namespace board {

namespace {

// Brings a level from its text, or from the editor's board, to a playable state. Both entry points
// go through PrepareMaps, which makes each selected map current in turn and returns a failed
// status if one cannot offer a move. A normal start then runs as a chain: preview, goal popup,
// tutorial, arrows, and finally the unlocking of input. m_isDraging is the lock, set by StartGame
// and cleared by OpenAfterArrows, so each link of the chain must hand on to the next or the board
// stays locked.
core::Static& State() { return *core::Static::Instance(); }

// Recolouring draws colours at random; on a map where a move can form it finds one
// within a few draws. This bound only keeps a weighting that almost never pairs
// colours from holding the start for ever.
constexpr int kMostRecolourings = 10000;

void EnableCollider(engine::Component* c, bool enabled) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}

}  // namespace

// The level is read first, because the missions, the move count and the maps used below come from
// it. A failure is returned before the lock is set and before the preview starts.
engine::Status PuzzleManager::StartGame(bool useBooster) {
    core::Static& st = State();
    const int level = st.s_currentLevel;
    // A preview or arrow wait left from an earlier start would move the camera or open input on
    // the new board.
    StopCoroutine("LevelPreview");
    StopCoroutine("GravityArrow");

    // A failed PrepareMaps switches the map objects off, so a new attempt has to switch them on
    // again.
    ActiveMapObjects(true);
    if (engine::Status read = LoadData(); !read) {
        engine::Log::Error("StartGame: level ", level, " cannot be played: ", read.error());
        if (Has(m_flow.popups.life, m_flow.popups.showMessage)) m_flow.popups.showMessage(read.error());
        return read;
    }
    m_isTestPlay = false;

    // Counted only once the level has been read, so a refused level does not raise the count.
    if (core::GameData* data = core::GameData::Instance()) {
        data->adPlayCount += 1;
        data->useBooster = useBooster;
    }
    if (Has(m_flow.root.life, m_flow.root.hideButtonRandomItem)) m_flow.root.hideButtonRandomItem();
    if (st.SceneRoot().Present() && st.SceneRoot().setTextItemCount)
        st.SceneRoot().setTextItemCount();
    else
        st.SetItemFreeForLevel(level);
    if (Has(m_flow.root.life, m_flow.root.analytics)) {
        m_flow.root.analytics("Level", std::to_string(level), "Start");
        // Every tenth level sends a second event: level 20 sends "Z_20" as well. The test for
        // level > 0 is needed because 0 % 10 is also 0.
        if (level > 0 && level % 10 == 0) m_flow.root.analytics("Z_" + std::to_string(level), "", "");
    }
    if (m_canvasGame.Shown()) {
        SetMoveCount();
        if (Has(m_flow.game.life, m_flow.game.initMissionParent)) m_flow.game.initMissionParent();
    }

    // Has to come before the camera is placed, since it works out the map positions that MapPosOf
    // returns.
    if (engine::Status prepared = PrepareMaps(false); !prepared) {
        if (Has(m_flow.popups.life, m_flow.popups.showMessage)) m_flow.popups.showMessage(prepared.error());
        return prepared;
    }

    // The camera stands on the last map and walks back to map 0.
    const auto& ids = st.s_selectedMapIds;
    // With ids 0, 1, 2 the camera starts on map 2. With fewer than two ids it starts on map 0 and
    // the preview makes no moves.
    const int shown = ids.size() > 1 ? ids.back() : 0;
    const float size = CameraSizeFor(m_screenWidth, m_screenHeight, m_adsHeight);
    PlaceCamera(m_canvasGame, m_flow.game, MapPosOf(shown), size);
    if (m_canvasGame.Shown() && Has(m_flow.game.life, m_flow.game.initStarBar))
        m_flow.game.initStarBar(MissionRules().m_scores);
    StartStarLineAnimation();

    // Locks input for the whole preview and popup chain; OpenAfterArrows releases it.
    m_isDraging = true;
    StartCoroutine("LevelPreview", LevelPreview());
    return engine::Status::Ok();
}

// Plays the maps as they stand instead of reading a level. SaveData comes first, because
// PrepareMaps moves the maps and may recolour pieces, and the written level should hold the board
// from before that. No preview or goal popup is started here.
engine::Status PuzzleManager::StartTestGame() {
    SaveData();
    m_isTestPlay = true;
    StopCoroutine("LevelPreview");
    StopCoroutine("GravityArrow");
    if (engine::Status prepared = PrepareMaps(true); !prepared) return prepared;
    if (m_canvasEditor.Shown()) {
        if (Has(m_flow.editor.life, m_flow.editor.initStarBar)) m_flow.editor.initStarBar(MissionRules().m_scores);
        if (Has(m_flow.editor.life, m_flow.editor.loadObstacleToggles))
            m_flow.editor.loadObstacleToggles(State().s_selectedMapIndex);
    }
    PlaceCamera(m_canvasEditor, m_flow.editor, MapPosOf(State().s_selectedMapIndex),
                CameraSizeFor(m_screenWidth, m_screenHeight, m_adsHeight));
    StartStarLineAnimation();
    return engine::Status::Ok();
}

// An index outside the list gives the origin at z -10, the same depth PrepareMaps first stores for
// a map.
Vec3 PuzzleManager::MapPosOf(int mapIndex) const {
    return mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < m_mapPos.size()
               ? m_mapPos[static_cast<std::size_t>(mapIndex)]
               : Vec3{0, 0, -10};
}

void PuzzleManager::PlaceCamera(const BoardScreen& screen, const DisplayLinks& display, Vec3 pos, float size) {
    if (screen.Shown() && Has(display.life, display.mapZoomImmediate)) {
        display.mapZoomImmediate(pos, size);
        return;
    }
    // No display to frame the board (tools, headless runs): the board's own camera.
    if (engine::Camera* camera = m_mainCamera.Get()) {
        camera->transform().SetPosition(pos);
        camera->orthographicSize = size;
    }
}

// The fallback ignores the duration and jumps, but LevelPreview still waits its full time for each
// map.
void PuzzleManager::MoveCameraTo(Vec3 pos, float seconds) {
    const bool editor = m_canvasEditor.Shown();
    const DisplayLinks& display = editor ? m_flow.editor : m_flow.game;
    if ((editor || m_canvasGame.Shown()) && Has(display.life, display.moveCameraNextMap)) {
        display.moveCameraNextMap(pos, seconds);
        return;
    }
    // No display moves the camera (tools, headless runs): the board's own camera, at once.
    if (engine::Camera* camera = m_mainCamera.Get()) camera->transform().SetPosition(pos);
}

// Works on the maps listed in s_selectedMapIds, which must already be built. On success the map at
// s_selectedMapIndex is current; on failure the board is reset, the map objects are off and the
// reason is returned.
engine::Status PuzzleManager::PrepareMaps(bool isTestPlay) {
    core::Static& st = State();
    // The hint loops do not end by themselves, so they are stopped before the state they read is
    // replaced.
    StopIdleHints();
    m_escapeBlocks.clear();
    m_getScore = 0;
    m_breakMissionCount = 0;
    m_isLastPang = false;
    m_lastEscapeBlockX = -1;
    m_isDoSomeBlocks = false;
    // A level starts with none of the last level's turn state.
    m_isShuffling = false;
    m_isUsingItem = false;
    m_selectedItem = ItemType::None;
    m_shuffleCount = 0;
    m_isLevelWon = false;
    st.s_selectedMapIndex = 0;

    for (std::size_t i = 0; i < m_mapObjects.size(); ++i) {
        MapObject* map = m_mapObjects[i].Get();
        if (!map) continue;
        if (engine::GameObject* selector = map->m_mapSelector.Get()) selector->SetActive(false);
        const Vec3 p = map->transform().position();
        // Spreads the maps apart: a map at x 10 moves to 15, and its camera position becomes x 15
        // with z -10. The loop over the selected maps later adds each map's own offset to that.
        const Vec3 moved{p.x * 1.5f, p.y * 1.5f, p.z * 1.5f};
        map->transform().SetPosition(moved);
        if (i < m_mapPos.size()) m_mapPos[i] = {moved.x, moved.y, -10};
    }
    // Drops whatever obstacle, tile or piece was selected for placing.
    st.s_selectedObstacleId = -1;
    st.s_selectedObstacleHp = 0;
    st.s_selectedTileType = TileType::Nothing;
    st.s_selectedBlockIndex = -1;
    st.s_selectedBlockType = BlockType::None;

    if (isTestPlay) {
        for (int index : st.s_selectedMapIds) {
            if (index < 0 || static_cast<std::size_t>(index) >= m_mapTiles.size()) continue;
            for (auto& row : m_mapTiles[static_cast<std::size_t>(index)])
                for (auto& weak : row)
                    if (Tile* t = weak.Get()) {
                        t->SetColor({0, 0, 0, 1});
                        t->SetOriginColor({0, 0, 0, 1});
                    }
        }
    }
    SetBlocks();

    MissionSetting& rules = MissionRules();
    for (int index : st.s_selectedMapIds) {
        // Everything below in this loop, from the move check to GetMapPos, works on the current
        // map, so this must come first.
        SetMapData(index);
        // Asked before any recolouring: where no colouring can help, the loop below would run
        // through all its attempts for nothing.
        if (!AnyColouringHasMove(MakeMovePicture())) {
            const std::string why = "level " + std::to_string(st.s_currentLevel) + ", map " + std::to_string(index) +
                                    ": no colouring of its pieces gives a move (no two recolourable pieces side by "
                                    "side, no special a tap fires)";
            engine::Log::Error("StartGame: ", why);
            Reset();
            ActiveMapObjects(false);
            return engine::Status::Fail(why);
        }
        int recoloured = 0;
        // The colours are tested as they stand first, so a map that already has a move keeps them.
        // At most 10000 recolourings follow, each tested; if the last one fails too, the start is
        // given up. On leaving the loop m_matchedBlocks holds the groups of the final colours.
        while (!ShuffleCheck()) {
            if (++recoloured > kMostRecolourings) {
                const std::string why = "level " + std::to_string(st.s_currentLevel) + ", map " +
                                        std::to_string(index) + ": recolouring found no move";
                engine::Log::Error("StartGame: ", why);
                Reset();
                ActiveMapObjects(false);
                return engine::Status::Fail(why);
            }
            for (int y = 0; y < m_boardSizeV; ++y)
                for (int x = 0; x < m_boardSizeH; ++x) {
                    const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
                    Block* b = BlockAt(cell);
                    // Fixed pieces and pieces with a special kind keep their colour, so what the
                    // level placed on purpose survives the redraw.
                    if (b && !b->m_isFixed && IsNormalBlock(cell) && b->m_blockType == BlockType::None)
                        b->SetColor(rules.GetRandomBlockNum());
                }
        }
        // Reads the groups found by the last ShuffleCheck, so it must follow the loop and come
        // before the next map replaces them.
        SetBlockItemPattern();
        SetOutLine();
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            for (auto& weak : m_tiles[i]) {
                Tile* t = weak.Get();
                if (!t) continue;
                EnableCollider(t, false);
                t->HideDirection();
                const MidTileObstacle& mid = t->m_midObstacle;
                if (mid.m_isInit && (mid.m_isBubbleStart || mid.m_isCollectStart || mid.m_isEscapeStart))
                    t->HideMidTile();
            }
        for (std::size_t i = 0; i < m_blocks.size(); ++i)
            for (auto& weak : m_blocks[i])
                if (Block* b = weak.Get()) b->m_movePath.clear();
        // Adds the map's own offset to its stored position: with x 15 and an offset of 2 the
        // camera stands at 17. The positions are final only after this loop.
        const Vec3 p = GetMapPos();
        if (static_cast<std::size_t>(index) < m_mapMovePos.size()) m_mapMovePos[static_cast<std::size_t>(index)] = p;
        if (static_cast<std::size_t>(index) < m_mapPos.size()) {
            Vec3& pos = m_mapPos[static_cast<std::size_t>(index)];
            pos = {pos.x + p.x, pos.y + p.y, pos.z + p.z};
        }
    }
    // The loop leaves the last selected map current, so the starting map is put back.
    SetMapData(st.s_selectedMapIndex);
    return engine::Status::Ok();
}

engine::Routine PuzzleManager::LevelPreview() {
    // A copy, because the shared list could change while the routine is suspended.
    const std::vector<int> ids = State().s_selectedMapIds;
    if (ids.size() >= 2) {
        co_await engine::WaitSeconds(0.5f);
        // Starts at the last map but one, since the camera already stands on the last. For ids 0,
        // 1, 2 it visits 1, then 0, and takes 3.5 seconds with the first wait. The size is cast to
        // int so that j can reach -1 and end the loop.
        for (int j = static_cast<int>(ids.size()) - 2; j >= 0; --j) {
            MoveCameraTo(MapPosOf(ids[static_cast<std::size_t>(j)]), 1.5f);
            co_await engine::WaitSeconds(1.5f);
        }
    }
    OpenMissionGoal();
}

void PuzzleManager::OpenMissionGoal() {
    // The callbacks are held by popups and may run after the board is gone, so they hold it weakly
    // and check it first.
    engine::Weak<PuzzleManager> self = this;
    auto afterTutorial = [self] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        board->SetGravityArrow(true);
        if (Has(board->m_flow.root.life, board->m_flow.root.showButtonRandomItem))
            board->m_flow.root.showButtonRandomItem(true);
    };
    auto closed = [self, afterTutorial] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        if (Has(board->m_flow.root.life, board->m_flow.root.playGameMusic)) board->m_flow.root.playGameMusic();
        // The tutorial takes over the chain: until it calls the function it is given, the arrows
        // do not start and input stays locked.
        if (Has(board->m_flow.popups.life, board->m_flow.popups.showTutorial))
            board->m_flow.popups.showTutorial(afterTutorial);
        else
            afterTutorial();
    };
    if (!m_canvasGame.Shown()) {
        // No game screen (tools, headless play): nobody can close a goal popup, so the
        // level opens as if it had been closed at once.
        closed();
        return;
    }
    const MissionSetting& rules = MissionRules();
    // The rules keep missions per map, while the game screen and the popup are both fed from this
    // one merged list and so show the same goals.
    const std::vector<MergedMission> merged =
        MergeMissions(rules.m_missionIds, rules.m_missionQuantities, rules.m_missionSprites);
    std::vector<int> ids, quantities;
    std::vector<std::string> sprites;
    for (const MergedMission& m : merged) {
        if (Has(m_flow.game.life, m_flow.game.setMission)) m_flow.game.setMission(m.id, m.sprite, m.quantity);
        ids.push_back(m.id);
        quantities.push_back(m.quantity);
        sprites.push_back(m.sprite);
    }
    // A false result counts as a popup that did not open, so the chain is continued here. A popup
    // that returns false must therefore not call the function as well.
    if (!Has(m_flow.popups.life, m_flow.popups.showMissionGoal) ||
        !m_flow.popups.showMissionGoal(ids, sprites, quantities, closed))
        closed();
}

// Works out each tile's arrow delay for the current map, then starts the wait that opens input.
// Stopping the earlier wait first keeps two of them from running side by side.
void PuzzleManager::SetGravityArrow(bool isFirst) {
    StopCoroutine("StartArrow");
    StopCoroutine("GravityArrow");
    ArrowPicture picture(m_boardSizeH, m_boardSizeV);
    for (int y = 0; y < m_boardSizeV && static_cast<std::size_t>(y) < m_tiles.size(); ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            const Tile* t = m_tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].Get();
            if (!t) continue;
            picture.At(x, y) = {t->m_isActive, t->m_isPassable, t->m_tileType == TileType::End, t->m_gravityType};
        }
    // The result is indexed row by row: on a board 7 wide, cell (3, 2) reads entry 2 * 7 + 3 = 17.
    const std::vector<float> delays = ArrowDelays(picture);
    for (int y = 0; y < m_boardSizeV && static_cast<std::size_t>(y) < m_tiles.size(); ++y)
        for (int x = 0; x < m_boardSizeH; ++x)
            if (Tile* t = m_tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].Get())
                t->m_arrowDelay = delays[static_cast<std::size_t>(y * m_boardSizeH + x)];
    StartCoroutine("GravityArrow", OpenAfterArrows(isFirst));
}

// The first opening skips the 1.5 second pause but still waits for the board to rest.
engine::Routine PuzzleManager::OpenAfterArrows(bool isFirst) {
    if (!isFirst) co_await engine::WaitSeconds(1.5f);
    // Input opens on a board at rest: a run still settling keeps it locked until then.
    co_await engine::WaitUntil([this] { return IsResting(); });
    m_isDraging = false;
    // Pieces may have changed since the last check, so the groups are listed again before one is
    // drawn for the hint.
    ShuffleCheck();
    const int r = engine().random().Range(0, static_cast<int>(m_matchedBlocks.size()));
    StartCoroutine("MatchingHint", MatchingHint(r));
    StartCoroutine("StartArrow", StartArrow());
    // The StartArrow routine waits 8 seconds before its first round, so the first arrows are
    // started here.
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        for (auto& weak : m_tiles[i])
            if (Tile* t = weak.Get(); t && t->m_isActive && t->m_isPassable) t->StartArrow();
}

// Steps the texture offset through 0, 1/6 and so on up to 5/6, one step every 0.05 seconds, so a
// cycle takes 0.3 seconds. It repeats without end, which is why the callbacks hold the board
// weakly.
void PuzzleManager::StartStarLineAnimation() {
    if (m_lineMaterial.empty()) return;
    engine::Weak<PuzzleManager> self = this;
    engine::tween::Sequence seq = engine().tweens().CreateSequence();
    for (int k = 0; k < 6; ++k) {
        seq.AppendCallback([self, k] {
            if (PuzzleManager* board = self.Get()) board->m_lineTextureOffset = {0, static_cast<float>(k) / 6.0f};
        });
        seq.AppendInterval(0.05f);
    }
    seq.SetLoops(-1);
}

// The direction from pos1 to pos2 in degrees, counter-clockwise from the x axis, between -180 and
// 180: from (0, 0) to (0, 1) it is 90.
float PuzzleManager::getAngle(Vec2 pos1, Vec2 pos2) {
    return std::atan2(pos2.y - pos1.y, pos2.x - pos1.x) * 180.0f / 3.1415927f;
}

// A cubic curve from s at t 0 to e at t 1, pulled towards st and et without generally touching
// them. The weights sum to 1; at t 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Vec2 PuzzleManager::Bezier3(Vec2 s, Vec2 st, Vec2 et, Vec2 e, float t) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * s.x + b * st.x + c * et.x + d * e.x, a * s.y + b * st.y + c * et.y + d * e.y};
}

}  // namespace board
