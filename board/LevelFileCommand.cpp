/*
 * Carries out the jobs on level files: printing one level, validating the shipped set, and
 * building JSON levels and the stage list from .lvl sources. Printing and validating start a
 * headless engine with a real board and pass levels to it through the shared core::Static, so the
 * level number and text must be set there before LoadData runs. Building needs no engine; it loads
 * the catalogues and move adjustments, then parses, checks and writes text. The Run functions
 * return 0 on success and 1 on failure, with errors on err and results on out. StageInfoText
 * serves both building and validating, so both derive the stage list by one rule.
 */
#include "board/LevelFileCommand.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <system_error>

#include "board/LevelFileBoard.h"
#include "board/LevelFileSource.h"
#include "board/MissionSetting.h"
#include "board/ObstacleCatalogue.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/Define.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace board {

namespace fs = std::filesystem;

// Pads to four digits, so 7 gives "0007"; a longer number is not cut, so 12345 gives "12345". The
// validator accepts stems of exactly four digits only.
std::string LevelFileStem(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", level);
    return text;
}

namespace {

// Binary mode keeps the bytes as stored, without line-end translation; the validator later
// compares them exactly with the writer's text.
engine::Result<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Result<std::string>::Fail("cannot read '" + file.string() + "'");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

engine::Status WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the one test below covers a failed open, a failed write and a
    // failed flush alike.
    out.close();
    if (!out) return engine::Status::Fail("cannot write '" + file.string() + "'");
    return engine::Status::Ok();
}

// False for an empty string. Length is not limited, so callers still need a fallback for digits
// that ParseDecimal turns into no number.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

engine::EngineOptions Headless(const fs::path& assetsDir) {
    engine::EngineOptions options;
    options.headless = true;
    options.seed = 1;  // the random colours of a printed level are the same every run
    options.assetsDir = assetsDir;
    return options;
}

// Makes a problem that concerns a whole file or resource: the three position fields are -1 because
// no map or cell is to blame.
LevelProblem Whole(std::string level, const char* rule, std::string detail) {
    return {std::move(level), -1, -1, -1, rule, std::move(detail)};
}

}  // namespace

// ------------------------------------------------------------------ print

int RunLevelPrint(const LevelPrintRequest& request, std::ostream& out, std::ostream& err) {
    engine::Engine engine(Headless(request.assetsDir));
    auto built = BuildLevelBoard(engine);
    if (!built) {
        err << "cannot build the board: " << built.error() << "\n";
        return 1;
    }
    PuzzleManager& board = *built.value();

    std::string name = request.level;
    int number = 0;
    // Starts as an empty success only so that either branch below can assign its own result; the
    // failure test comes after both.
    engine::Result<std::string> text = std::string();
    // A request of digits alone is a level number read from the assets, so "12" loads "Maps/0012".
    // Anything else is a file path, whose stem supplies the number if it is all digits; otherwise
    // the number stays 0.
    if (AllDigits(request.level)) {
        number = ParseDecimal(request.level).value_or(0);
        name = "Maps/" + LevelFileStem(number);
        text = engine.resources().LoadText(name);
    } else {
        const fs::path file(request.level);
        if (AllDigits(file.stem().string())) number = ParseDecimal(file.stem().string()).value_or(0);
        text = ReadFile(file);
    }
    if (!text) {
        err << text.error() << "\n";
        return 1;
    }

    // LoadData takes no arguments: it finds the level number and text in this shared object, so
    // both must be set before the call.
    core::Static& st = *core::Static::Instance();
    st.s_currentLevel = number;
    st.s_saveMapData = text.value();
    SetEditorStandIn(board, request.editor);
    if (engine::Status read = board.LoadData(); !read) {
        err << name << " is refused:\n" << read.error() << "\n";
        return 1;
    }
    // Saving after the load puts the board's own writing of the level in s_saveMapData, so what is
    // printed below is that text and not the input.
    board.SaveData();
    if (request.printLevel) out << st.s_saveMapData << "\n";
    if (request.printSummary) out << LevelSummary(PuzzleManager::MissionRules(), name) << "\n";
    return 0;
}

// ------------------------------------------------------------------ shipped levels

std::vector<LevelProblem> CheckShippedLevels(const fs::path& assetsDir) {
    std::vector<LevelProblem> problems;
    const fs::path mapsDir = assetsDir / "Maps";
    const int released = core::Define::ReleaseMapCount;

    // The files: NNNN.json, numbered 1 up to the released count without a gap.
    std::map<int, fs::path> files;
    std::error_code ec;
    // The error code overloads end the loop on a listing error instead of throwing; ec is looked
    // at after the loop, because a partial list would report false gaps.
    for (fs::directory_iterator it(mapsDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path file = it->path();
        const std::string stem = file.stem().string();
        // Exactly four digits means two files cannot share a number. "0000.json" passes here as
        // level 0 and is reported below as outside the released range.
        if (!it->is_regular_file() || file.extension() != ".json" || stem.size() != 4 || !AllDigits(stem)) {
            problems.push_back(Whole("Maps/" + file.filename().string(), "file-name",
                                     "a level file is named NNNN.json after its level number"));
            continue;
        }
        files[ParseDecimal(stem).value_or(0)] = file;
    }
    if (ec) {
        problems.push_back(Whole("Maps", "file-name", "cannot list '" + mapsDir.string() + "': " + ec.message()));
        return problems;
    }
    for (int n = 1; n <= released; ++n)
        if (!files.count(n))
            problems.push_back(Whole("Maps/" + LevelFileStem(n), "level-count",
                                     "level " + std::to_string(n) + " of the " + std::to_string(released) +
                                         " released levels has no file"));
    // Such a file is reported but stays in the map, so its content is still checked further down.
    for (const auto& [n, file] : files)
        if (n < 1 || n > released)
            problems.push_back(Whole("Maps/" + LevelFileStem(n), "level-count",
                                     "the file lies beyond the " + std::to_string(released) + " released levels"));

    // One engine and one board serve all the files, so each level is loaded over the state the one
    // before it left behind.
    engine::Engine engine(Headless(assetsDir));
    auto built = BuildLevelBoard(engine);
    if (!built) {
        problems.push_back(Whole("Maps", "board", "cannot build the board: " + built.error()));
        return problems;
    }
    PuzzleManager& board = *built.value();
    const std::vector<int>& adjustments = board.m_levelLinks.m_moveModifiedList;
    core::Static& st = *core::Static::Instance();

    // Slot n - 1 belongs to level n. A level that fails before it is stored leaves its slot empty,
    // which gives an empty goal in the expected stage list and can bring a stage-info problem as
    // well.
    std::vector<LevelData> levels(static_cast<std::size_t>(std::max(released, 0)));
    for (const auto& [n, file] : files) {
        const std::string name = "Maps/" + LevelFileStem(n);
        auto text = ReadFile(file);
        if (!text) {
            problems.push_back(Whole(name, "level-text", text.error()));
            continue;
        }
        LevelCheckContext context = LevelContextOf(board, LevelPurpose::Play);
        context.level = name;
        // A level without an adjustment is reported, then checked with 0 so that its other
        // problems still show.
        const std::optional<int> adjustment = MoveAdjustmentFor(adjustments, n);
        if (!adjustment)
            problems.push_back(Whole(name, "moveedit", "\"moveedit\" has no line for level " + std::to_string(n)));
        context.moveAdjustment = adjustment.value_or(0);
        std::vector<LevelProblem> found = CheckLevelText(text.value(), context);
        if (!found.empty()) {
            problems.insert(problems.end(), found.begin(), found.end());
            continue;
        }
        // Taking the value without a test relies on CheckLevelText having found no problem, which
        // includes that the text parses.
        LevelData read = DecodeLevel(engine::ParseJson(text.value()).value(), name).level;

        // The editor's round trip gives the file back.
        auto written = RoundTrip(board, text.value());
        if (!written) {
            problems.push_back(Whole(name, "round-trip", "the reader refused the level: " + written.error()));
            continue;
        }
        auto writtenJson = engine::ParseJson(written.value());
        if (!writtenJson) {
            problems.push_back(Whole(name, "round-trip", "the writer's text does not parse: " + writtenJson.error()));
            continue;
        }
        LevelData back = DecodeLevel(writtenJson.value(), name).level;
        // Compares in two steps: first the data, then, only if the data agree, the exact bytes. A
        // lost value is thus not reported a second time as a layout difference, while one extra
        // newline at the end of the file is still caught.
        found = CompareRoundTrip(read, back, name);
        problems.insert(problems.end(), found.begin(), found.end());
        if (found.empty() && WriteLevel(back) != text.value())
            problems.push_back(Whole(name, "round-trip",
                                     "the file holds the level's data but not as the writer prints it "
                                     "(compact, keys in writer order, 14 numbers a cell)"));

        // The game reads it with its move adjustment.
        st.s_currentLevel = n;
        st.s_saveMapData = text.value();
        if (engine::Status game = board.LoadData(); !game)
            problems.push_back(Whole(name, "game-read", "the game refuses the level: " + game.error()));
        // The range test guards the index, since files beyond the released count also reach this
        // point. The move comes last because the comparison above still needs the data.
        if (n >= 1 && n <= released) levels[static_cast<std::size_t>(n - 1)] = std::move(read);
        engine.Step();  // destroyed objects are reclaimed at the end of a frame
    }

    // The resources beside the levels.
    if (static_cast<int>(adjustments.size()) < released)
        problems.push_back(Whole("moveedit", "moveedit",
                                 "\"moveedit\" has " + std::to_string(adjustments.size()) + " lines for " +
                                     std::to_string(released) + " levels"));
    // The stored list is compared as parsed JSON, so indentation does not matter. Text that does
    // not parse skips the comparison.
    auto stageText = engine.resources().LoadText(kStageInfoResource);
    if (!stageText) {
        problems.push_back(Whole("StageInfo", "stage-info", stageText.error()));
    } else {
        StageInfo stages = ReadStageInfo(stageText.value(), released);
        for (const std::string& note : stages.notes) problems.push_back(Whole("StageInfo", "stage-info", note));
        auto json = engine::ParseJson(stageText.value());
        const std::string expected = StageInfoText(levels);
        if (json && json.value() != engine::ParseJson(expected).value())
            problems.push_back(Whole("StageInfo", "stage-info",
                                     "the stage list differs from the levels' goals; the levels give " + expected));
    }
    return problems;
}

// Problems go to err and the closing count to out. The number of levels printed is the released
// count, not the number of files found.
int RunLevelValidator(const fs::path& assetsDir, std::ostream& out, std::ostream& err) {
    const std::vector<LevelProblem> problems = CheckShippedLevels(assetsDir);
    for (const LevelProblem& p : problems) err << p.Message() << "\n";
    out << core::Define::ReleaseMapCount << " levels checked in " << (assetsDir / "Maps").string() << ": "
        << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return problems.empty() ? 0 : 1;
}

// ------------------------------------------------------------------ build

engine::Result<std::string> BuildLevelText(std::string_view source, std::string_view level,
                                           const LevelCheckContext& context) {
    // A source that does not parse ends here, as there is no level to check. After that the rules
    // run over the whole level, and a refusal carries every problem found.
    auto parsed = ParseLevelSource(source, level, {context.rows, context.columns});
    if (!parsed) return engine::Result<std::string>::Fail(parsed.error());
    const std::vector<LevelProblem> problems = CheckLevel(parsed.value(), context);
    if (!problems.empty()) return engine::Result<std::string>::Fail(Describe(problems));
    return WriteLevel(parsed.value());
}

// The position in the list gives the level number, so the caller must pass the levels in order
// from 1 without gaps. The goal is the first mission id of the first map, written as a string: if
// level 3 starts with mission 50, its entry has map_name "0003" and obs_id "50". Without a map or
// mission the goal is empty.
std::string StageInfoText(const std::vector<LevelData>& levels) {
    engine::Json list = engine::Json::array();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string goal;
        const LevelData& level = levels[i];
        if (level.maps && !level.maps->empty() && !level.maps->front().missionIds.empty())
            goal = std::to_string(level.maps->front().missionIds.front());
        engine::Json entry = engine::Json::object();
        entry["map_name"] = LevelFileStem(static_cast<int>(i + 1));
        entry["obs_id"] = goal;
        list.push_back(std::move(entry));
    }
    engine::Json root = engine::Json::object();
    root["map_list"] = std::move(list);
    return root.dump(1, '\t') + "\n";
}

namespace {

// Loaded once and shared by all the levels of a build.
struct BuildData {
    ObstacleCatalogues catalogues;
    std::vector<int> moves;
};

engine::Result<BuildData> LoadBuildData(const fs::path& assetsDir) {
    const engine::Resources resources(assetsDir);
    auto catalogues = LoadObstacleCatalogues(resources);
    if (!catalogues) return engine::Result<BuildData>::Fail(catalogues.error());
    auto moves = LoadMoveAdjustments(resources);
    if (!moves) return engine::Result<BuildData>::Fail(moves.error());
    return BuildData{std::move(catalogues).value(), std::move(moves).value()};
}

engine::Result<std::string> BuildOne(const fs::path& source, const BuildData& data, int level) {
    auto text = ReadFile(source);
    if (!text) return text;
    // With no board to ask, the defaults of LevelCheckContext stand for the purpose (Play), the 9
    // by 9 size, the map count and the goal ids. They have to agree with the real board, from
    // which the validator takes its context.
    LevelCheckContext context;
    context.level = source.filename().string();
    // The view holds pointers to catalogues, so the build data must outlive this context.
    context.catalogues = CatalogueView::Of(data.catalogues);
    context.maxColours = kMaxColours;
    // A missing adjustment counts as 0 without a message here; the validator is what reports it.
    context.moveAdjustment = MoveAdjustmentFor(data.moves, level).value_or(0);
    return BuildLevelText(text.value(), context.level, context);
}

}  // namespace

// The level number only selects the move adjustment; messages name the source file. The newline
// after the text belongs to the printed output, and RunLevelBuild writes its files without it.
int RunLevelBuildOne(const fs::path& source, const fs::path& assetsDir, int level, std::ostream& out,
                     std::ostream& err) {
    auto data = LoadBuildData(assetsDir);
    if (!data) {
        err << data.error() << "\n";
        return 1;
    }
    auto text = BuildOne(source, data.value(), level);
    if (!text) {
        err << text.error() << "\n";
        return 1;
    }
    out << text.value() << "\n";
    return 0;
}

int RunLevelBuild(const fs::path& sourceDir, const fs::path& assetsDir, std::ostream& out, std::ostream& err) {
    auto data = LoadBuildData(assetsDir);
    if (!data) {
        err << data.error() << "\n";
        return 1;
    }
    const int released = core::Define::ReleaseMapCount;
    std::vector<std::string> texts;
    std::vector<LevelData> levels;
    // After a failure the loop goes on, so one run reports the problems of every source, but
    // nothing is written unless all of them build.
    bool ok = true;
    for (int n = 1; n <= released; ++n) {
        auto text = BuildOne(sourceDir / (LevelFileStem(n) + ".lvl"), data.value(), n);
        if (!text) {
            err << text.error() << "\n";
            ok = false;
            continue;
        }
        // Decodes the finished text, so the stage list is derived from what will be stored. It
        // must run before the text is moved away on the next line.
        levels.push_back(DecodeLevel(engine::ParseJson(text.value()).value(), LevelFileStem(n)).level);
        texts.push_back(std::move(text).value());
    }
    if (!ok) {
        err << "nothing written\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(assetsDir / "Maps", ec);
    // Reached only when every level was built, so texts has one entry per level and n - 1 is in
    // range. A write error stops here and leaves the files already written in place.
    for (int n = 1; n <= released; ++n) {
        if (auto w = WriteFile(assetsDir / "Maps" / (LevelFileStem(n) + ".json"), texts[static_cast<std::size_t>(n - 1)]);
            !w) {
            err << w.error() << "\n";
            return 1;
        }
    }
    // Written last, so a failed level write leaves the old stage list untouched.
    if (auto w = WriteFile(assetsDir / "StageInfo.json", StageInfoText(levels)); !w) {
        err << w.error() << "\n";
        return 1;
    }
    out << released << " levels written to " << (assetsDir / "Maps").string() << ", and StageInfo\n";
    return 0;
}

}  // namespace board
