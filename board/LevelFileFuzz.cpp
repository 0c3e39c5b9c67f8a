/*
 * Mutates the shipped level texts one input at a time and loads each result into a single headless
 * board, first in game mode, then in editor mode. A text that the editor mode accepts is saved,
 * checked and loaded again. Texts pass to and from the board through the shared core::Static
 * fields, so each load depends on what was last stored there. A refused text is a normal outcome;
 * failures are escaped exceptions, broken round trips and inputs over the time limit. One seeded
 * generator drives both the choice of level and the edits, which makes a run repeatable.
 */
#include "board/LevelFileFuzz.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <ostream>
#include <set>

#include "board/LevelFileBoard.h"
#include "board/LevelFileCheck.h"
#include "board/LevelFileCommand.h"
#include "board/PuzzleManager.h"
#include "core/Define.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace board {

namespace {

using engine::Json;

// Turns one level text into a damaged one. Edits to the parsed tree keep the JSON well formed and
// so get past the parser, while byte edits mostly test the parser itself.
class Mutator {
public:
    Mutator(engine::Random& random, std::vector<int> ids) : m_random(random), m_ids(std::move(ids)) {}

    // Applies one to four edits on top of each other, about a third of them on raw bytes. Once a
    // byte edit has broken the JSON, later tree edits fall back to bytes as well. `levels` must
    // not be empty, because one of the tree edits picks from it.
    std::string Mutate(std::string text, const std::vector<std::string>& levels) {
        const int rounds = Range(1, 5);
        for (int i = 0; i < rounds; ++i) text = Range(0, 3) == 0 ? MutateBytes(std::move(text)) : MutateJson(text, levels);
        return text;
    }

private:
    int Range(int min, int maxExclusive) { return m_random.Range(min, maxExclusive); }
    // The list must not be empty: there is no index to draw from an empty range. The result refers
    // into the list, so the list has to outlive its use.
    template <class T>
    const T& Pick(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(Range(0, static_cast<int>(list.size())))];
    }

    // A third of the draws are edge values, a third are catalogue ids and the rest are small
    // numbers from -3 to 19. Without ids the second third gives 0.
    int Number() {
        static const std::vector<int> kEdges = {INT_MIN, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 50, 51,
                                                52, 89, 90, 95, 98, 99, 100, 9999, 10000, 1000000, INT_MAX};
        switch (Range(0, 3)) {
            case 0: return Pick(kEdges);
            case 1: return m_ids.empty() ? 0 : Pick(m_ids);
            default: return Range(-3, 20);
        }
    }

    // Works on text of any shape, including text that no longer parses. Empty text, which the
    // truncation below can leave behind, becomes a single token, since there is no position to
    // draw in it.
    std::string MutateBytes(std::string text) {
        static const std::vector<std::string> kTokens = {"[", "]", "{", "}", ",", ":", "\"", "-", "0", "99", "null",
                                                         "true", "2147483648", "-2147483649", "1e309", "0.5", "\"x\"",
                                                         "\\", "\n", "[[[[[[[[", "{\"a\":"};
        if (text.empty()) return Pick(kTokens);
        const auto at = static_cast<std::size_t>(Range(0, static_cast<int>(text.size())));
        const auto span = static_cast<std::size_t>(Range(1, 40));
        // `at` lies inside the text, but `at + span` may run past its end; erase and substr then
        // stop at the end. With 10 characters, at 8 and span 40, two characters are erased or
        // repeated.
        switch (Range(0, 5)) {
            case 0: text[at] = static_cast<char>(Range(32, 127)); break;
            case 1: text.erase(at, span); break;
            case 2: text.insert(at, text.substr(at, span)); break;
            case 3: text.insert(at, Pick(kTokens)); break;
            default: text.resize(at); break;
        }
        return text;
    }

    // A random value inside the tree, by a random walk from the root.
    Json* Walk(Json& root) {
        Json* at = &root;
        // Takes at most seven steps down and stops early at a scalar or an empty container. Zero
        // steps return the root itself, so a caller may replace the whole document.
        for (int depth = Range(0, 8); depth > 0; --depth) {
            if (at->is_array() && !at->empty())
                at = &(*at)[static_cast<std::size_t>(Range(0, static_cast<int>(at->size())))];
            else if (at->is_object() && !at->empty()) {
                auto it = at->begin();
                std::advance(it, Range(0, static_cast<int>(at->size())));
                at = &it.value();
            } else {
                break;
            }
        }
        return at;
    }

    // Picks a map, then a row, then a cell, and returns null as soon as the tree lacks that shape,
    // which an earlier round may have caused. The cell itself may be of any type, so callers that
    // index into it check first. The pointer is good only while the tree around it is unchanged.
    Json* RandomCell(Json& root) {
        if (!root.is_object() || !root.contains(kKeyMapData) || !root[kKeyMapData].is_array()) return nullptr;
        Json& maps = root[kKeyMapData];
        if (maps.empty()) return nullptr;
        Json& map = maps[static_cast<std::size_t>(Range(0, static_cast<int>(maps.size())))];
        if (!map.is_object() || !map.contains(kKeyCells) || !map[kKeyCells].is_array() || map[kKeyCells].empty())
            return nullptr;
        Json& row = map[kKeyCells][static_cast<std::size_t>(Range(0, static_cast<int>(map[kKeyCells].size())))];
        if (!row.is_array() || row.empty()) return nullptr;
        return &row[static_cast<std::size_t>(Range(0, static_cast<int>(row.size())))];
    }

    // Wraps 0 in `depth` arrays: depth 3 gives [[[0]]].
    Json Deep(int depth) {
        Json value = 0;
        for (int i = 0; i < depth; ++i) value = Json::array({std::move(value)});
        return value;
    }

    // Parses, makes one edit and serialises again. Where the tree does not have the shape an edit
    // needs, that edit is skipped and the level comes back with its values unchanged.
    std::string MutateJson(const std::string& text, const std::vector<std::string>& levels) {
        auto parsed = engine::ParseJson(text);
        if (!parsed) return MutateBytes(text);
        Json root = std::move(parsed).value();
        static const std::vector<const char*> kKeys = {kKeyMapCount, kKeyBlockCount, kKeyMoveCount, kKeyScores,
                                                       kKeyBlockRatio, kKeyMapData};
        // Nine equally likely draws, of which three go to the single number edit.
        switch (Range(0, 9)) {
            case 0:
            case 1:
            case 2:
                // One number of one cell: what most edits of a level change.
                if (Json* cell = RandomCell(root); cell && cell->is_array() && !cell->empty())
                    (*cell)[static_cast<std::size_t>(Range(0, static_cast<int>(cell->size())))] = Number();
                break;
            case 3:
                // Both cells are drawn independently from the same level, so they may come from
                // different maps or be the same cell, which changes nothing.
                if (Json* cell = RandomCell(root)) {
                    if (Json* other = RandomCell(root)) *cell = *other;
                }
                break;
            case 4: {
                // A cell of another level, which may hold other obstacles.
                auto from = engine::ParseJson(Pick(levels));
                if (!from) break;
                if (Json* cell = RandomCell(root))
                    if (Json* other = RandomCell(from.value())) *cell = *other;
                break;
            }
            case 5:
                // Top-level keys need an object root, and an earlier round may have put an array
                // or a scalar there. The edits set a number, remove the key, set a list of up to
                // 11 numbers, or add a key from "key0" to "key4".
                if (root.is_object()) {
                    const char* key = Pick(kKeys);
                    switch (Range(0, 4)) {
                        case 0: root[key] = Number(); break;
                        case 1: root.erase(key); break;
                        case 2: {
                            Json list = Json::array();
                            for (int n = Range(0, 12); n > 0; --n) list.push_back(Number());
                            root[key] = std::move(list);
                            break;
                        }
                        default: root["key" + std::to_string(Range(0, 5))] = Number(); break;
                    }
                }
                break;
            case 6: {
                // Replaces a whole subtree with a value of another kind or with nesting up to 39
                // arrays deep, to reach the reader's type checks at any level of the tree.
                Json* at = Walk(root);
                switch (Range(0, 5)) {
                    case 0: *at = nullptr; break;
                    case 1: *at = "text"; break;
                    case 2: *at = Json::object(); break;
                    case 3: *at = Deep(Range(1, 40)); break;
                    default: *at = Json::array(); break;
                }
                break;
            }
            case 7:
                // Missions of one map: ids, counts and spawn counts.
                if (root.is_object() && root.contains(kKeyMapData) && root[kKeyMapData].is_array() &&
                    !root[kKeyMapData].empty()) {
                    Json& map = root[kKeyMapData][static_cast<std::size_t>(Range(0, static_cast<int>(root[kKeyMapData].size())))];
                    if (!map.is_object()) break;
                    // Only one of the three lists is replaced, with zero to five numbers, so its
                    // length can differ from the lengths of the other two.
                    const char* key = Pick(std::vector<const char*>{kKeyMissionIds, kKeyMissionCounts, kKeyMissionMakes});
                    Json list = Json::array();
                    for (int n = Range(0, 6); n > 0; --n) list.push_back(Number());
                    map[key] = std::move(list);
                }
                break;
            default:
                // A whole map repeated or dropped.
                if (root.is_object() && root.contains(kKeyMapData) && root[kKeyMapData].is_array() &&
                    !root[kKeyMapData].empty()) {
                    Json& maps = root[kKeyMapData];
                    // The value under kKeyMapCount is left alone, so the stated count and the
                    // number of maps can disagree afterwards.
                    if (Range(0, 2) == 0)
                        maps.push_back(maps[0]);
                    else
                        maps.erase(maps.size() - 1);
                }
                break;
        }
        return root.dump();
    }

    // Shared with the caller, which draws from it between mutations. It must outlive the mutator.
    engine::Random& m_random;
    std::vector<int> m_ids;
};

// Every obstacle id of the four catalogues: values that name something.
std::vector<int> CatalogueIds(const PuzzleManager& board) {
    std::set<int> ids;
    for (const auto& e : board.m_blockObstacles) ids.insert(e.m_obstacleId);
    for (const auto& e : board.m_tileObstacles) ids.insert(e.m_obstacleId);
    for (const auto& e : board.m_baseTileObstacles) ids.insert(e.m_obstacleId);
    for (const auto& e : board.m_midTileObstacles) ids.insert(e.m_obstacleId);
    return {ids.begin(), ids.end()};
}

}  // namespace

LevelFuzzReport RunLevelFuzz(const LevelFuzzOptions& options) {
    LevelFuzzReport report;
    engine::EngineOptions engineOptions;
    engineOptions.headless = true;
    engineOptions.seed = options.seed;
    engineOptions.assetsDir = options.assetsDir;
    engine::Engine engine(engineOptions);
    auto built = BuildLevelBoard(engine);
    if (!built) {
        report.failures.push_back("cannot build the board: " + built.error());
        return report;
    }
    PuzzleManager& board = *built.value();

    std::vector<std::string> levels;
    for (int n = 1; n <= core::Define::ReleaseMapCount; ++n) {
        auto text = engine.resources().LoadText("Maps/" + LevelFileStem(n));
        if (text) levels.push_back(std::move(text).value());
    }
    // Both the level choice and Mutate draw from this list, so the run ends here, with a failure
    // recorded, when it is empty.
    if (levels.empty()) {
        report.failures.push_back("no shipped level to start from");
        return report;
    }

    // Separate from the engine's generator, so draws made there do not shift the mutations. Input
    // i depends on the draws before it: to repeat input 57, run the same seed with a count of at
    // least 58.
    engine::Random random(options.seed);
    Mutator mutator(random, CatalogueIds(board));
    core::Static& st = *core::Static::Instance();
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});  // refusals are the point here

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < options.count; ++i) {
        const int from = random.Range(0, static_cast<int>(levels.size()));
        const std::string text = mutator.Mutate(levels[static_cast<std::size_t>(from)], levels);
        // Records one failure line with what is needed to find the input again. One input can add
        // more than one line, for example when it throws and is also too slow.
        auto fail = [&](const std::string& what) {
            report.failures.push_back("seed " + std::to_string(options.seed) + " input " + std::to_string(i) + " (from Maps/" +
                                      LevelFileStem(from + 1) + "): " + what + "; text " + QuoteFromFile(text));
        };
        // Started after the mutation, so the time covers the loads, the save and the checks but
        // not the making of the text.
        const auto began = Clock::now();
        try {
            st.s_currentLevel = from + 1;
            st.s_saveMapData = text;
            SetEditorStandIn(board, false);
            // A refusal is not a failure; only accepted texts are counted.
            if (board.LoadData()) ++report.readAsGame;

            SetEditorStandIn(board, true);
            // Stored again so that the editor load starts from the mutated text, whatever the game
            // load left in the field.
            st.s_saveMapData = text;
            if (board.LoadData()) {
                ++report.readAsEditor;
                board.SaveData();
                // SaveData leaves its text in the shared field. The copy goes to the checks, while
                // the second LoadData below reads the field itself, so nothing may overwrite the
                // field in between.
                const std::string written = st.s_saveMapData;
                LevelCheckContext context = LevelContextOf(board, LevelPurpose::Edit);
                context.level = "the written level";
                // The second load is tried only when the checks find nothing, and only the first
                // problem is reported.
                const std::vector<LevelProblem> problems = CheckLevelText(written, context);
                if (!problems.empty())
                    fail("the editor read it but refuses what it writes: " + problems.front().Message());
                else if (engine::Status again = board.LoadData(); !again)
                    fail("the editor cannot read what it wrote: " + again.error());
            }
        } catch (const std::exception& e) {
            // The exception counts against this input alone and the run goes on with the next one.
            fail(std::string("an exception escaped: ") + e.what());
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        report.slowestMilliseconds = std::max(report.slowestMilliseconds, ms);
        // The limit applies only when it is above 0, and a time equal to it passes. The message
        // drops the fraction: 12.9 ms is printed as 12.
        if (options.slowMilliseconds > 0 && ms > options.slowMilliseconds)
            fail("took " + std::to_string(static_cast<int>(ms)) + " ms for " + std::to_string(text.size()) + " bytes");
        ++report.inputs;
        report.bytes += text.size();
        engine.Step();  // destroyed objects are reclaimed at the end of a frame
    }
    // Unlike the time per input, this also includes the mutations and the engine steps, so the
    // reported rate covers the whole loop.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Takes the silent sink out again and, below, leaves the board in game mode.
    engine::Log::SetSink({});
    SetEditorStandIn(board, false);
    return report;
}

// A run that could not start also returns 1, because its reason is in the failures; the summary
// then shows 0 inputs. Kilobytes are whole: 2047 bytes print as 1 KB.
int RunLevelFuzzCommand(const LevelFuzzOptions& options, std::ostream& out, std::ostream& err) {
    const LevelFuzzReport report = RunLevelFuzz(options);
    for (const std::string& failure : report.failures) err << failure << "\n";
    out << report.inputs << " inputs (seed " << options.seed << ", " << report.bytes / 1024 << " KB) in "
        << report.seconds << " s: " << static_cast<long long>(report.InputsPerSecond()) << " inputs/s, slowest "
        << report.slowestMilliseconds << " ms; read by the game " << report.readAsGame << ", by the editor "
        << report.readAsEditor << "; " << report.failures.size() << " failures\n";
    return report.failures.empty() ? 0 : 1;
}

}  // namespace board
