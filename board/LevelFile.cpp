/*
 * Turns level text that has been parsed as JSON into the typed LevelData and back, and holds the
 * arithmetic for piece codes and star thresholds. DecodeLevel sends the parsed object through one
 * Decoder, which goes from maps to rows to cells to numbers and notes problems and warnings on the
 * way instead of stopping at the first fault. ToJson walks the same structure in the other
 * direction and WriteLevel prints the result. A caller has to look at the problems before it uses
 * a decoded level, because the level beside them may lack the keys or maps that failed. Describe
 * then makes the problems into text for a person.
 */
#include "board/LevelFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <sstream>
#include <utility>

namespace board {

using engine::Json;

// ------------------------------------------------------------------ cells and maps

const LevelCell* LevelMap::At(int column, int row) const {
    // Rows may differ in length, since the decoder keeps the lengths the text has, so the column
    // is measured against its own row and not against the first one.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
    const auto& line = rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < line.size() ? &line[static_cast<std::size_t>(column)] : nullptr;
}

// ------------------------------------------------------------------ piece codes

PieceCode ReadPieceCode(int code, const std::vector<specials::BlockObstacle>& pieceCatalogue) {
    // These four codes lie inside the colour range that ends at 50, so they must be picked out
    // before the range test below, or 30 would come back as colour 30 instead of a bomb.
    switch (code) {
        case kCodeLineH: return {BlockType::LineH, 0};
        case kCodeLineV: return {BlockType::LineV, 0};
        case kCodeBomb: return {BlockType::Bomb, 0};
        case kCodeFly: return {BlockType::Fly, 0};
        default: break;
    }
    // The offset from 90 is the rainbow's colour: 93 gives a Star with colour 3.
    if (code >= kCodeStar && code <= kCodeLastStar) return {BlockType::Star, code - kCodeStar};
    // Negative codes pass here too, so -1 comes back as kind None with colour -1, which stands for
    // no plain piece.
    if (code <= kCodeLastColour) return {BlockType::None, code};
    // Above 50 a code names a piece-catalogue id; only the first entry of that id counts.
    for (const specials::BlockObstacle& entry : pieceCatalogue) {
        if (entry.m_obstacleId != code) continue;
        return {entry.m_isEscapeBlock ? BlockType::Escape : BlockType::None, code};
    }
    // A code that no entry names is no failure here: it comes back just like a catalogue piece
    // that is not an escape block.
    return {BlockType::None, code};
}

// Undoes ReadPieceCode for the special kinds: a Star with index 3 is written as 93. An escape
// piece takes the default branch, so its code survives only when blockIndex holds the code that
// was read as its colour.
int WritePieceCode(BlockType kind, int blockIndex, int starIndex) {
    switch (kind) {
        case BlockType::LineH: return kCodeLineH;
        case BlockType::LineV: return kCodeLineV;
        case BlockType::Bomb: return kCodeBomb;
        case BlockType::Fly: return kCodeFly;
        case BlockType::Star: return kCodeStar + starIndex;
        default: return blockIndex;
    }
}

// ------------------------------------------------------------------ star thresholds

namespace {

// A product far outside int would be undefined to convert; such thresholds cannot be
// reached anyway, so they stop at the ends of int.
int CutTowardZero(float value) {
    // Both tests are negated so that a NaN, which fails any comparison, ends here as INT_MIN and
    // never reaches the cast. INT_MAX as a float rounds up to 2147483648, so the largest value let
    // through to the cast is the float below that, 2147483520, which fits.
    if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

std::vector<int> GameStarThresholds(const std::vector<int>& stored, int moveAdjustment, std::vector<int> current) {
    // Every step is a float operation of its own, so no wider intermediate changes a
    // product that lies just below a whole number (10000 x 0.9f is 9000, not 8999).
    float e = stored.size() == 3 ? static_cast<float>(stored[2]) : 0.0f;
    // Half a step times -500 makes 250 points per adjustment move: an adjustment of 2 takes 10000
    // down to 9500, and the thresholds become 1425, 4750 and 8550. A negative adjustment raises
    // them instead.
    const float perMove = static_cast<float>(moveAdjustment) * 0.5f;
    e = e + perMove * -500.0f;
    const float shares[3] = {0.15f, 0.5f, 0.9f};
    // The number of stored scores decides how many thresholds are written, though their values
    // play no part except for the third. Two stored scores and no adjustment give two thresholds
    // of 0 and leave the third of `current` alone.
    for (std::size_t j = 0; j < stored.size() && j < 3; ++j) {
        const float threshold = e * shares[j];
        const int value = CutTowardZero(threshold);
        // Appending lands at index j as well, because the earlier rounds have already filled
        // `current` up to there.
        if (j < current.size())
            current[j] = value;
        else
            current.push_back(value);
    }
    return current;
}

// ------------------------------------------------------------------ problems

std::string LevelProblem::Message() const {
    std::ostringstream out;
    out << level;
    // A position of -1 is left out of the text, so a problem of the whole level reads as just the
    // level's name, the detail and the rule.
    if (map >= 0) out << ", map " << map;
    // A cell needs both numbers. A problem of a whole row comes with column -1 and takes the
    // branch below.
    if (column >= 0 && row >= 0)
        out << ", cell (" << column << ", " << row << ")";
    else if (row >= 0)
        out << ", row " << row;
    out << ": " << detail << " [" << rule << "]";
    return std::move(out).str();
}

std::string Describe(const std::vector<LevelProblem>& problems) {
    std::string out;
    // With 23 problems, 20 are written out and the last line says "... and 3 more" with the rules
    // of those three. With none the result is an empty string.
    const std::size_t shown = std::min(problems.size(), kMaxDescribedProblems);
    for (std::size_t i = 0; i < shown; ++i) {
        if (!out.empty()) out += '\n';
        out += problems[i].Message();
    }
    if (problems.size() > shown) {
        // The line for the rest names their rules too, so every line of a refusal says
        // which rules it is about.
        std::vector<std::string> rules;
        // Each rule is named once, in the order in which it first turns up among the problems left
        // out.
        for (std::size_t i = shown; i < problems.size(); ++i)
            if (std::find(rules.begin(), rules.end(), problems[i].rule) == rules.end()) rules.push_back(problems[i].rule);
        std::string tag;
        for (const std::string& r : rules) tag += (tag.empty() ? "" : ", ") + r;
        out += "\n... and " + std::to_string(problems.size() - shown) + " more [" + tag + "]";
    }
    return out;
}

std::string QuoteFromFile(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    // The limit counts bytes of the source and not what is written, so escapes can make the quoted
    // text longer than 40: one control byte turns into six characters.
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and fall under the control
        // character test below. As unsigned char it goes through unchanged, so UTF-8 names stay
        // readable.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (text.size() > kShown) out += " (cut; " + std::to_string(text.size()) + " bytes)";
    return out;
}

engine::JsonLimits LevelJsonLimits() { return {kMaxLevelTextBytes, kMaxLevelDepth, kMaxLevelMembers}; }

// ------------------------------------------------------------------ writer

Json ToJson(const LevelData& level) {
    // Started as an object and not as a default Json, which would be null, so a level with no keys
    // set is written as {} and can be decoded again.
    Json root = Json::object();
    if (level.mapCount) root[kKeyMapCount] = *level.mapCount;
    if (level.blockCount) root[kKeyBlockCount] = *level.blockCount;
    if (level.moveCount) root[kKeyMoveCount] = *level.moveCount;
    if (level.scores) root[kKeyScores] = *level.scores;
    if (level.blockRatio) root[kKeyBlockRatio] = *level.blockRatio;
    if (level.maps) {
        // An explicit array for the same reason: no maps must give [], since DecodeLevel refuses a
        // null under "mapData". The arrays for rows and cells further down follow suit.
        Json maps = Json::array();
        for (const LevelMap& map : *level.maps) {
            Json m = Json::object();
            // The mission lists are not optional in LevelMap, so they are written even when empty.
            // A map whose text left one out comes back with [] in its place.
            m[kKeyMissionIds] = map.missionIds;
            m[kKeyMissionCounts] = map.missionCounts;
            m[kKeyMissionMakes] = map.missionMakes;
            Json rows = Json::array();
            for (const auto& row : map.rows) {
                Json cells = Json::array();
                for (const LevelCell& cell : row) {
                    Json numbers = Json::array();
                    // The cell's own size decides the length, so one that was read with 13 numbers
                    // is written with 13. The second bound keeps the index inside the array
                    // whatever size says.
                    for (int k = 0; k < cell.size && k < kCellSize; ++k) numbers.push_back(cell.numbers[static_cast<std::size_t>(k)]);
                    cells.push_back(std::move(numbers));
                }
                rows.push_back(std::move(cells));
            }
            m[kKeyCells] = std::move(rows);
            maps.push_back(std::move(m));
        }
        root[kKeyMapData] = std::move(maps);
    }
    return root;
}

std::string WriteLevel(const LevelData& level) { return ToJson(level).dump(); }

// ------------------------------------------------------------------ decoding

namespace {

// Collects the findings of one DecodeLevel call. A method that returns nothing, or false, has
// already recorded the problem, so its caller only passes the failure on and must not report it
// again.
class Decoder {
public:
    explicit Decoder(std::string_view level) : m_level(level) {}

    std::vector<LevelProblem> problems;
    std::vector<LevelProblem> warnings;

    void Warning(int map, std::string detail) {
        warnings.push_back({m_level, map, -1, -1, "unknown-key", std::move(detail)});
    }

    void Problem(int map, int column, int row, std::string rule, std::string detail) {
        problems.push_back({m_level, map, column, row, std::move(rule), std::move(detail)});
    }

    // The number cut toward zero, or nothing (with a problem) when it is none or too big.
    // `what` names it in the message; it is only called when there is one to write.
    template <class What>
    std::optional<int> Number(const Json& j, int map, int column, int row, const What& what) {
        if (!j.is_number()) {
            Problem(map, column, row, j.is_null() ? "cell" : "number", what() + " is not a number");
            return std::nullopt;
        }
        // Unsigned has to be asked first, because is_number_integer is true for unsigned values
        // too. Read as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass
        // the range test.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX)) return TooBig(map, column, row, what());
            return static_cast<int>(u);
        }
        if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if (i > INT_MAX || i < INT_MIN) return TooBig(map, column, row, what());
            return static_cast<int>(i);
        }
        // The fraction is cut before the range test, so 2147483647.9 is taken as 2147483647 while
        // 2147483648.0 is refused. A value of -0.9 becomes 0.
        const double value = std::trunc(j.get<double>());
        if (value > INT_MAX || value < INT_MIN) return TooBig(map, column, row, what());
        return static_cast<int>(value);
    }

    std::optional<std::vector<int>> Numbers(const Json& j, int map, const std::string& key) {
        if (!j.is_array()) {
            Problem(map, -1, -1, "key-type", "\"" + key + "\" is not an array");
            return std::nullopt;
        }
        std::vector<int> out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto n = Number(j[i], map, -1, -1, [&] { return "entry " + std::to_string(i) + " of \"" + key + "\""; });
            // One bad entry drops the whole list. Leaving out just that entry would move the later
            // ones to other positions, and a mission's id, count and make number belong together
            // by position.
            if (!n) return std::nullopt;
            out.push_back(*n);
        }
        return out;
    }

    std::optional<LevelCell> Cell(const Json& j, int map, int column, int row) {
        if (!j.is_array()) {
            Problem(map, column, row, "cell", j.is_null() ? "the cell is null" : "the cell is not an array of numbers");
            return std::nullopt;
        }
        // This test also guards the loop below: with at most 14 numbers, k stays inside the cell's
        // array.
        if (j.size() != kCellSize && j.size() != kShortCellSize) {
            Problem(map, column, row, "cell-length",
                    "the cell has " + std::to_string(j.size()) + " numbers; a cell has 13 or 14");
            return std::nullopt;
        }
        LevelCell cell;
        cell.size = static_cast<int>(j.size());
        for (std::size_t k = 0; k < j.size(); ++k) {
            auto n = Number(j[k], map, column, row, [k] { return "number " + std::to_string(k); });
            // The first bad number ends the cell, so a cell adds at most one problem to the list.
            if (!n) return std::nullopt;
            cell.numbers[k] = *n;
        }
        // The slot is set to 0 but size stays 13, so HasTimeCount can still tell a missing timer
        // count from a written 0.
        if (cell.size < kCellSize) cell.numbers[static_cast<std::size_t>(CellField::TimeCount)] = 0;
        return cell;
    }

    std::optional<LevelMap> Map(const Json& j, int map) {
        if (!j.is_object()) {
            Problem(map, -1, -1, "map-object", "the map is not an object");
            return std::nullopt;
        }
        LevelMap out;
        // Failure is remembered and not returned at once, so that one pass reports the faults
        // under the map's other keys as well.
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // The three mission lists share one path: the key picks the vector to fill, and null
            // sends it on to the branches below.
            std::vector<int>* list = key == kKeyMissionIds      ? &out.missionIds
                                     : key == kKeyMissionCounts ? &out.missionCounts
                                     : key == kKeyMissionMakes  ? &out.missionMakes
                                                                : nullptr;
            if (list) {
                auto numbers = Numbers(it.value(), map, key);
                ok = ok && numbers.has_value();
                if (numbers) *list = std::move(*numbers);
            } else if (key == kKeyCells) {
                // Rows stands before `ok` on purpose. The other way round, && would skip the call
                // once an earlier key had failed, and the problems in the cells would go
                // unreported.
                ok = Rows(it.value(), map, out) && ok;
            } else {
                Warning(map, "unknown key " + QuoteFromFile(key) + " in the map; it is skipped");
            }
        }
        // A map is handed on whole or not at all. A key that is merely absent does not count as a
        // failure and leaves its list empty.
        if (!ok) return std::nullopt;
        return out;
    }

private:
    // Returns the empty optional itself, so that Number can report and give up in one statement.
    std::optional<int> TooBig(int map, int column, int row, const std::string& what) {
        Problem(map, column, row, "number", what + " does not fit a 32-bit integer");
        return std::nullopt;
    }

    // Appends the rows that could be read to `out` and returns false if any row or cell was bad.
    bool Rows(const Json& j, int map, LevelMap& out) {
        if (!j.is_array()) {
            Problem(map, -1, -1, "key-type", "\"m_dt\" is not an array of rows");
            return false;
        }
        bool ok = true;
        for (std::size_t v = 0; v < j.size(); ++v) {
            const Json& row = j[v];
            // Positions for messages come from the index in the text and not from what has been
            // stored, so they stay right after a bad row or cell was skipped.
            const int r = static_cast<int>(v);
            if (!row.is_array()) {
                Problem(map, -1, r, "row", "the row is not an array of cells");
                ok = false;
                continue;
            }
            std::vector<LevelCell> cells;
            for (std::size_t h = 0; h < row.size(); ++h) {
                auto cell = Cell(row[h], map, static_cast<int>(h), r);
                if (!cell) {
                    ok = false;
                    // Skipping leaves the stored row one cell short, with the later cells moved
                    // left. That never gets out, because the false result makes Map drop the whole
                    // map.
                    continue;
                }
                cells.push_back(*cell);
            }
            out.rows.push_back(std::move(cells));
        }
        return ok;
    }

    std::string m_level;
};

}  // namespace

DecodedLevel DecodeLevel(const Json& json, std::string_view level) {
    Decoder d(level);
    DecodedLevel out;
    if (!json.is_object()) {
        d.Problem(-1, -1, -1, "level-object", "the level is not a JSON object");
        // The root is tested before any key is looked at, so there can be no warnings to hand over
        // yet.
        out.problems = std::move(d.problems);
        return out;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        std::optional<int>* single = key == kKeyMapCount     ? &out.level.mapCount
                                     : key == kKeyBlockCount ? &out.level.blockCount
                                     : key == kKeyMoveCount  ? &out.level.moveCount
                                                             : nullptr;
        if (single) {
            // A number that fails leaves the key unset, which looks the same as a key the text
            // never had. Only the problem list tells the two apart.
            if (auto n = d.Number(it.value(), -1, -1, -1, [&key] { return "\"" + key + "\""; })) *single = n;
        } else if (key == kKeyScores) {
            out.level.scores = d.Numbers(it.value(), -1, key);
        } else if (key == kKeyBlockRatio) {
            out.level.blockRatio = d.Numbers(it.value(), -1, key);
        } else if (key == kKeyMapData) {
            if (!it.value().is_array()) {
                d.Problem(-1, -1, -1, "key-type", "\"mapData\" is not an array of maps");
                // Only this key is given up; the loop goes on so that faults in the remaining keys
                // are found too.
                continue;
            }
            std::vector<LevelMap> maps;
            // Bad maps are left out, so positions can shift: if the second of three fails, entry 1
            // of the result is the text's third map. The index given to Map is the one in the
            // text.
            for (std::size_t i = 0; i < it.value().size(); ++i)
                if (auto map = d.Map(it.value()[i], static_cast<int>(i))) maps.push_back(std::move(*map));
            // Set even when no map was read, so an empty "mapData" stays distinct from an absent
            // one.
            out.level.maps = std::move(maps);
        } else {
            d.Warning(-1, "unknown key " + QuoteFromFile(key) + "; it is skipped");
        }
    }
    out.problems = std::move(d.problems);
    out.warnings = std::move(d.warnings);
    return out;
}

}  // namespace board
