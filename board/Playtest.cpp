#include "board/Playtest.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>

#include "board/BoardHash.h"
#include "board/Block.h"
#include "board/CarefulBot.h"
#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCommand.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/Tile.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace board {

namespace {

// False for an empty string and for a sign or space, so "12" passes while "-3" and "" do not;
// callers test this before std::stoi.
bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// A non-empty error means the text was not loaded. The number stays 0 when the level comes from a
// file whose name is not a number.
struct LevelText {
    int number = 0;
    std::string text;
    std::string error;
};

// A string of digits is looked up in the engine's resources and anything else is opened as a path,
// so a file called "12" in the working directory has to be given as "./12".
LevelText ReadLevel(engine::Engine& e, const std::string& level) {
    LevelText t;
    if (AllDigits(level)) {
        t.number = std::stoi(level);
        auto loaded = e.resources().LoadText("Maps/" + LevelFileStem(t.number));
        if (!loaded) t.error = loaded.error();
        else t.text = std::move(loaded).value();
        return t;
    }
    // Binary mode keeps the bytes as they are on disk, without newline translation.
    std::ifstream in(level, std::ios::binary);
    if (!in) {
        t.error = "cannot read '" + level + "'";
        return t;
    }
    t.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string stem = std::filesystem::path(level).stem().string();
    // "levels/0012.txt" has the stem "0012" and plays as level 12, while "draft.txt" leaves the
    // number at 0.
    if (AllDigits(stem)) t.number = std::stoi(stem);
    return t;
}

// The board as the careful bot reads it: what a player sees of the current map.
BotPicture SeeBoard(const PuzzleManager& board, const MissionSetting& rules) {
    BotPicture p(board.m_boardSizeH, board.m_boardSizeV);
    const core::Static* st = core::Static::Instance();
    // Without a Static instance, or with an index of 0 or less, the first map's goals are used.
    const std::size_t map = st && st->s_selectedMapIndex > 0 ? static_cast<std::size_t>(st->s_selectedMapIndex) : 0;
    // Ids and quantities are parallel lists. Checking both sizes ignores an entry that has no
    // partner, and a goal with nothing left to collect is not shown to the bot.
    if (map < rules.m_missionIds.size() && map < rules.m_missionQuantities.size())
        for (std::size_t g = 0; g < rules.m_missionIds[map].size() && g < rules.m_missionQuantities[map].size(); ++g)
            if (rules.m_missionQuantities[map][g] > 0) p.goals[rules.m_missionIds[map][g]] = rules.m_missionQuantities[map][g];
    p.lineGoal = board.m_levelLinks.m_obsLineId;
    p.bombGoal = board.m_levelLinks.m_obsBombId;
    p.scoreGoal = board.m_levelLinks.m_obsScoreId;
    // If several obstacles are marked as reverse, the last one in the list sets the paint goal.
    for (const TileObstacle& e : board.m_tileObstacles)
        if (e.m_isReverse) p.paintGoal = e.m_obstacleId;
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            BotCell& c = p.At(x, y);
            const Tile* tile = board.TileAt(cell);
            // A missing or inactive tile leaves the cell at BotCell's defaults.
            if (!tile || !tile->m_isActive) continue;
            // Floor and base are recorded before the piece is looked up, so a cell without a piece
            // still reports them.
            if (tile->m_obstacle.m_isInit) c.floorId = tile->m_obstacle.m_obstacleId;
            if (tile->m_baseObstacle.m_isInit) c.baseId = tile->m_baseObstacle.m_obstacleId;
            c.painted = tile->IsReverse();
            const Block* b = board.BlockAt(cell);
            if (!b) continue;
            c.piece = true;
            c.kind = b->m_blockType;
            // A star carries its colour in its own index field; the other kinds use the block
            // index.
            c.colour = b->m_blockType == BlockType::Star ? b->m_starIndex : b->m_blockIndex;
            if (b->m_blockType == BlockType::Escape) c.travellerGoal = b->m_blockIndex;
            const specials::BlockObstacle& layer = b->m_obstacle;
            if (!layer.m_isInit) continue;
            c.layerId = layer.m_obstacleId;
            c.layerBreakable = layer.m_isBreakable;
            c.layerBySide = layer.m_shouldBreakSide;
            c.layerByMatch = layer.m_isOverImage && layer.m_shouldBreakMatch;
            c.layerColour = layer.m_blockIndex;
            // This comes after the Escape case above, so a collect layer on an Escape piece
            // replaces the goal set there.
            if (layer.m_isCollectBlock) c.travellerGoal = layer.m_obstacleId;
            // A count of 0 or below is passed on as 1, so a timer layer always shows a positive
            // count.
            if (layer.m_isTimer) c.timer = std::max(1, layer.m_timeCount);
            if (layer.m_isBubble) {
                c.bubble = true;
                const Vec2 step = layer.m_movingPos;
                Vec2 at = cell;
                // Walks from the bubble's own cell along its moving direction until a tile holds a
                // bubble end. A bubble at (2,5) moving by (0,-1) towards an end at (2,1) gets
                // bubbleSteps 4. If the walk leaves the board or passes rows + columns steps,
                // bubbleSteps keeps its default.
                for (int k = 0; k <= p.rows + p.columns && board.IsInside(at); ++k, at = at + step) {
                    const Tile* t = board.TileAt(at);
                    if (t && t->m_midObstacle.m_isInit && t->m_midObstacle.m_isBubbleEnd) {
                        c.bubbleSteps = k;
                        break;
                    }
                    // With no direction the walk would test the same cell again and again, so one
                    // look is enough.
                    if (step.x == 0 && step.y == 0) break;
                }
            }
        }
    return p;
}

// A shown game screen with nothing on it: the level flow takes the paths a player's
// game takes (goal list, result with stars), and nothing is drawn.
void ShowGameStandIn(PuzzleManager& board) {
    engine::GameObject* standIn = board.engine().CreateObject("GameScreenStandIn", board.gameObject());
    board.m_canvasGame.life = standIn->Life();
    board.m_canvasGame.isActive = [] { return true; };
    board.m_flow.game.life = standIn->Life();
    board.m_flow.game.showComplete = [](const LevelResult&) { return true; };
}

// Holds the state of a single play. The engine lives inside Run, so m_engine and m_board are valid
// only while Run is executing, and a new play needs a new object.
class Play {
public:
    Play(const PlaytestRequest& request, std::ostream& out) : m_request(request), m_out(out) {}

    PlaytestResult Run() {
        // Set before anything can fail, so a faulted result also names its seed.
        m_result.seed = m_request.seed;
        engine::EngineOptions options;
        options.headless = true;
        options.seed = m_request.seed;
        options.assetsDir = m_request.assetsDir;
        engine::Engine e(options);
        m_engine = &e;
        auto built = BuildLevelBoard(e);
        if (!built) return Fault("cannot build the board: " + built.error());
        m_board = built.value();
        // TapCell converts piece positions to screen points through this camera; without it every
        // tap would be refused.
        engine::GameObject* cameraObject = e.CreateObject("PlaytestCamera");
        cameraObject->SetTag("MainCamera");
        m_board->m_mainCamera = cameraObject->AddComponent<engine::Camera>();
        ShowGameStandIn(*m_board);

        // Reading has to wait until the engine exists, because numbered levels come from its
        // resources.
        const LevelText level = ReadLevel(e, m_request.level);
        m_result.level = level.number;
        if (!level.error.empty()) return Fault(level.error);
        core::Static& st = *core::Static::Instance();
        // The level reaches the board through the shared Static and not as an argument, so both
        // fields must be set before StartGame.
        st.s_currentLevel = level.number;
        st.s_saveMapData = level.text;
        if (engine::Status started = m_board->StartGame(false); !started) return Fault(started.error());

        // The bot draws from its own generator, so choosing a move takes no numbers from the
        // engine's. The request's seed starts both.
        m_bot = engine::Random(m_request.seed);
        // Times are in game time, not wall-clock time, and gameSeconds counts from here, so it
        // includes the level start.
        const double start = e.time().time;
        if (!StepUntilOpen()) return Timeout("the level start", start);
        PrintRest();
        std::size_t next = 0;
        int refusedInARow = 0;
        while (!Ended()) {
            Vec2 cell;
            if (m_request.taps) {
                // Running out of given taps is a normal end: the status stays 0 and Finish reports
                // the play as unfinished unless the level has ended.
                if (next >= m_request.taps->size()) break;
                cell = (*m_request.taps)[next++];
            } else {
                m_board->ShuffleCheck();
                // This refers to the board's own list, which may change once the engine steps, so
                // the chosen cell is copied out before the tap.
                const auto& moves = m_board->m_matchedBlocks;
                if (moves.empty()) return Fault("input is open on a board with no move");
                // The pick is used directly as an index. The random branch therefore depends on
                // Range leaving out its upper bound: with 5 moves it must give 0 to 4.
                const std::size_t pick =
                    m_request.bot == PlaytestBot::Careful
                        ? ChooseCarefulMove(SeeBoard(*m_board, PuzzleManager::MissionRules()), moves, m_bot)
                        : static_cast<std::size_t>(m_bot.Range(0, static_cast<int>(moves.size())));
                cell = moves[pick].front();
            }
            if (!TapCell(cell)) {
                // A refused tap is not a turn and is not followed by a wait. The loop goes on to
                // the next given tap or lets the bot choose again.
                ++m_result.refusedTaps;
                char text[64];
                std::snprintf(text, sizeof text, "refused=%d,%d\n", Column(cell), Row(cell));
                m_out << text;
                // The bot only taps listed moves: a refused one means the list offered
                // what a tap cannot play.
                if (!m_request.taps && ++refusedInARow > 100)
                    return Fault("every listed move was refused with moves left");
                continue;
            }
            // A taken tap clears the count, so the bot's play faults on the 101st refusal in a
            // row, while scattered refusals never add up to a fault.
            refusedInARow = 0;
            // TapCell has already stepped the engine once, so that first step is not part of the
            // turn's measured time.
            const double tapped = e.time().time;
            if (!StepUntilOpen()) return Timeout("turn " + std::to_string(m_result.turns + 1), tapped);
            ++m_result.turns;
            m_result.longestTurn = std::max(m_result.longestTurn, e.time().time - tapped);
            PrintRest();
        }
        // Set only on this normal way out; a fault or timeout leaves gameSeconds at 0.
        m_result.gameSeconds = e.time().time - start;
        Finish();
        return m_result;
    }

private:
    // Either flag ends the play at once, even if the board is still moving, so a win does not wait
    // for the board to rest.
    bool Ended() const { return m_board->m_isLevelWon || m_board->m_failedShownCount > 0; }
    bool Open() const { return !m_board->m_isDraging && !m_board->m_isUsingItem && m_board->IsResting(); }

    // Returns true without stepping if the board is already open or the level has ended. The limit
    // is in game time and is checked before each step: with 60 seconds allowed from time 10, it
    // gives up once the clock has passed 70.
    bool StepUntilOpen() {
        const double until = m_engine->time().time + m_request.restLimitSeconds;
        while (!Open() && !Ended()) {
            if (m_engine->time().time > until) return false;
            m_engine->Step();
        }
        return true;
    }

    // The tap as a player's click on the cell's piece; false when the board refuses it.
    bool TapCell(Vec2 cell) {
        // Cells given by hand can lie outside the board, so this is checked before any lookup.
        if (!m_board->IsInside(cell)) return false;
        Block* piece = m_board->BlockAt(cell);
        engine::Camera* camera = m_board->m_mainCamera.Get();
        if (!piece || !camera) return false;
        const Vec2 screen = camera->WorldToScreenPoint(piece->transform().position());
        // The tap is only handed to the input system here; the Step below lets the board react to
        // it.
        engine::InputSystem::Of(*m_engine).Tap(screen);
        const int movesBefore = PuzzleManager::MissionRules().m_moveCount;
        // Both positions are read before the step, because the tap may move or remove the piece,
        // which is not touched afterwards. They matter only for a refusal: a piece at (1,2) whose
        // home is (1,2.5) is off by 0.5, above the 0.05 tolerance, and is logged.
        const Vec3 at = piece->transform().localPosition();
        const Vec3 home = m_board->ExchangePos(cell);
        m_engine->Step();
        // The board gives no direct answer to a tap, so acceptance is read from its effects: the
        // drag lock is on or the move count has changed.
        const bool taken = m_board->m_isDraging || PuzzleManager::MissionRules().m_moveCount != movesBefore;
        // A piece drawn away from its cell is tapped where it is drawn, as a player
        // would; the refusal then lies with whatever left it there.
        if (!taken && std::abs(at.x - home.x) + std::abs(at.y - home.y) > 0.05f)
            engine::Log::Warning("playtest: the piece of cell ", Column(cell), ",", Row(cell), " stands at ", at.x, ",",
                                 at.y, ", away from its cell (", home.x, ",", home.y, ")");
        return taken;
    }

    // Taps given by hand turn printing on even without printBoard. "rest=0" is the board before
    // the first tap.
    void PrintRest() {
        if (!m_request.printBoard && !m_request.taps) return;
        m_out << "rest=" << m_rests++ << "\n" << WriteLevel(CaptureLevel(*m_board, PuzzleManager::MissionRules())) << "\n";
    }

    // Fills in the final figures from the board and the rules. Fault and Timeout call it too, so a
    // broken play still reports how far it got.
    void Finish() {
        const MissionSetting& rules = PuzzleManager::MissionRules();
        // A win is tested first and takes precedence if a failure was also shown.
        m_result.outcome = m_board->m_isLevelWon              ? PlayOutcome::Won
                           : m_board->m_failedShownCount > 0 ? PlayOutcome::Failed
                                                              : PlayOutcome::Unfinished;
        // On a win the counts come from the values the board keeps for its result, not from the
        // running move count. In the other outcomes movesLeft is 0, even if moves remained.
        m_result.moves = m_result.outcome == PlayOutcome::Won ? m_board->m_resultMoveCount : rules.m_moveCount;
        m_result.movesLeft = m_result.outcome == PlayOutcome::Won ? m_board->m_resultRemainMoveCount : 0;
        m_result.unmetGoals.clear();
        // Covers the goals of every map, whereas SeeBoard looks at the selected map alone.
        for (std::size_t m = 0; m < rules.m_missionIds.size() && m < rules.m_missionQuantities.size(); ++m)
            for (std::size_t g = 0; g < rules.m_missionIds[m].size() && g < rules.m_missionQuantities[m].size(); ++g)
                if (rules.m_missionQuantities[m][g] > 0) m_result.unmetGoals.push_back(rules.m_missionIds[m][g]);
        m_result.score = m_board->m_getScore;
        // Computed from the score whatever the outcome, so it does not by itself tell a win from a
        // loss.
        m_result.stars = m_board->StarCountFor(m_board->m_getScore);
        m_result.hash = BoardHash(*m_board);
    }

    // Can be called before the board exists; the figures then keep their defaults and the outcome
    // stays unfinished.
    PlaytestResult Fault(std::string why) {
        m_result.status = 1;
        m_result.fault = std::move(why);
        if (m_board) Finish();
        return m_result;
    }

    // Builds a message such as "turn 5 did not rest within 60 game seconds", followed by the
    // board's flags as 0 or 1 and the pieces still moving or marked. The limit is cut to whole
    // seconds in the text only.
    PlaytestResult Timeout(const std::string& what, double since) {
        m_result.status = 3;
        m_result.fault = what + " did not rest within " + std::to_string(static_cast<int>(m_request.restLimitSeconds)) +
                         " game seconds";
        const MissionSetting& rules = PuzzleManager::MissionRules();
        std::ostringstream state;
        state << " (locked " << m_board->m_isDraging << ", turn running " << m_board->m_isRunningCoroutine
              << ", shuffling " << m_board->m_isShuffling << ", bonus " << m_board->m_isLastPang << ", moves "
              << rules.m_moveCount << "/" << rules.m_limitMoveCount << ")";
        // The pieces that keep the turn from resting.
        for (int y = 0; y < m_board->m_boardSizeV; ++y)
            for (int x = 0; x < m_board->m_boardSizeH; ++x)
                if (const Block* b = m_board->BlockAt({static_cast<float>(x), static_cast<float>(y)});
                    b && (b->m_isMoving || b->m_willBreak))
                    state << " " << x << "," << y << (b->m_isMoving ? " moving" : "") << (b->m_willBreak ? " marked" : "")
                          << " kind " << static_cast<int>(b->m_blockType) << ";";
        m_result.fault += state.str();
        // The stuck turn never reached the normal update in Run, so its time is counted here.
        m_result.longestTurn = std::max(m_result.longestTurn, m_engine->time().time - since);
        Finish();
        return m_result;
    }

    // Held by reference, like the stream below, so both must outlive the Play.
    const PlaytestRequest& m_request;
    std::ostream& m_out;
    engine::Engine* m_engine = nullptr;
    PuzzleManager* m_board = nullptr;
    // The seed 1 is a placeholder that Run replaces before the first draw.
    engine::Random m_bot{1};
    PlaytestResult m_result;
    int m_rests = 0;
};

}  // namespace

PlaytestResult RunPlaytest(const PlaytestRequest& request, std::ostream& out) { return Play(request, out).Run(); }

// ParsePlaytestResult reads these fields in the same order with the same names, so a change to one
// format string needs the same change in the other.
std::string FormatPlaytestResult(const PlaytestResult& r) {
    const char* result = r.outcome == PlayOutcome::Won ? "won" : r.outcome == PlayOutcome::Failed ? "failed" : "playing";
    char line[512];
    std::snprintf(line, sizeof line,
                  "level=%d seed=%llu result=%s moves=%d score=%d stars=%d turns=%d game_seconds=%.2f "
                  "longest_turn=%.2f hash=%016llx moves_left=%d unmet=",
                  r.level, static_cast<unsigned long long>(r.seed), result, r.moves, r.score, r.stars, r.turns,
                  r.gameSeconds, r.longestTurn, static_cast<unsigned long long>(r.hash), r.movesLeft);
    // The goal list is appended to the string and not to the fixed buffer, so its length is not
    // limited by it. Goals 3 and 7 give "unmet=3,7".
    std::string text = line;
    if (r.unmetGoals.empty()) text += "-";
    for (std::size_t i = 0; i < r.unmetGoals.size(); ++i) text += (i ? "," : "") + std::to_string(r.unmetGoals[i]);
    return text;
}

// Times come back with the two decimals that were written, so 41.2345 returns as 41.23.
std::optional<PlaytestResult> ParsePlaytestResult(const std::string& line) {
    PlaytestResult r;
    unsigned long long seed = 0, hash = 0;
    char result[16] = {};
    // %n stores the position after "unmet=" but is not counted among the 11 fields. A line that
    // stops before "unmet=" can still match all 11, and is recognised by this staying 0.
    int used = 0;
    if (std::sscanf(line.c_str(),
                    "level=%d seed=%llu result=%15s moves=%d score=%d stars=%d turns=%d game_seconds=%lf "
                    "longest_turn=%lf hash=%llx moves_left=%d unmet=%n",
                    &r.level, &seed, result, &r.moves, &r.score, &r.stars, &r.turns, &r.gameSeconds, &r.longestTurn,
                    &hash, &r.movesLeft, &used) != 11 ||
        used == 0)
        return std::nullopt;
    r.seed = seed;
    r.hash = hash;
    const std::string outcome = result;
    if (outcome == "won") r.outcome = PlayOutcome::Won;
    else if (outcome == "failed") r.outcome = PlayOutcome::Failed;
    else if (outcome == "playing") r.outcome = PlayOutcome::Unfinished;
    else return std::nullopt;
    const std::string unmet = line.substr(static_cast<std::size_t>(used));
    if (unmet == "-") return r;
    std::stringstream in(unmet);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Also refuses an empty item, so "3,,7" is not a result line.
        if (!AllDigits(item)) return std::nullopt;
        r.unmetGoals.push_back(std::stoi(item));
    }
    // Nothing at all after "unmet=" is refused, because an empty goal list is written as "-".
    if (r.unmetGoals.empty()) return std::nullopt;
    return r;
}

// The match is exact and case-sensitive; "Random" gives nothing.
std::optional<PlaytestBot> ParsePlaytestBot(const std::string& name) {
    if (name == "random") return PlaytestBot::Random;
    if (name == "careful") return PlaytestBot::Careful;
    return std::nullopt;
}

std::optional<std::vector<Vec2>> ParseTapList(const std::string& text) {
    std::vector<Vec2> cells;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        // Lets a trailing or doubled semicolon pass, as in "3,4;" or "3,4;;0,0".
        if (item.empty()) continue;
        int c = 0, r = 0, used = 0;
        // Comparing the characters used with the item's length refuses trailing text: "3,4x"
        // matches two numbers but uses 3 of 4 characters. There is no upper bound here; TapCell
        // refuses cells outside the board.
        if (std::sscanf(item.c_str(), "%d,%d%n", &c, &r, &used) != 2 || used != static_cast<int>(item.size()) || c < 0 ||
            r < 0)
            return std::nullopt;
        cells.push_back({static_cast<float>(c), static_cast<float>(r)});
    }
    // Text without any cell, such as ";", gives nothing, so a returned list always has at least
    // one tap.
    if (cells.empty()) return std::nullopt;
    return cells;
}

}  // namespace board
