/*
 * Turns an authored level source into LevelData. The text is cut into lines without their "#"
 * comments, and each line is run as a directive; a grid directive also consumes the rows below it
 * by moving the shared line position. Level-wide values, legend symbols and maps collect in the
 * parser's members until the last step checks that the required ones are there and joins them. The
 * first error ends the parse with the source name and, while lines are being read, the line
 * number. Numbers are taken as written: whether an id exists or a value makes sense is not decided
 * here.
 */
#include "board/LevelFileSource.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "board/StageRecords.h"

namespace board {

namespace {

// What a legend symbol sets: each field present replaces the cell's number.
struct Symbol {
    // Keyed by field, so when a legend line sets the same field twice, the later part wins.
    std::map<CellField, int> fields;
};

// Splits at any whitespace, so indentation, aligned columns and a carriage return at the end of a
// line make no difference. A token is never empty, which the token readers rely on when they look
// at the first character.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Good for one text: the result is moved out of the members at the end, and symbols and errors are
// not reset.
class SourceParser {
public:
    SourceParser(std::string_view name, LevelSourceShape shape) : m_name(name), m_shape(shape) {}

    engine::Result<LevelData> Parse(std::string_view text) {
        std::vector<std::string> lines;
        // Blank and comment lines keep their place in the list, so an index plus one is the line
        // number in the source. A text that ends in a newline yields one more, empty line.
        for (std::size_t at = 0; at <= text.size();) {
            const auto end = text.find('\n', at);
            std::string line(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            lines.push_back(std::move(line));
            if (end == std::string_view::npos) break;
            at = end + 1;
        }
        // The position is a member because Directive moves it over grid rows. It stops on the last
        // row, and the increment here steps past it.
        for (m_line = 0; m_line < lines.size(); ++m_line) {
            const std::vector<std::string> t = Tokens(lines[m_line]);
            if (t.empty()) continue;
            if (!Directive(t, lines)) return engine::Result<LevelData>::Fail(m_error);
        }
        return Finish();
    }

private:
    // Returns false so that callers can report and leave in one statement. The message reads like
    // "name:12: ..." and names the line m_line stands on.
    bool Fail(std::string message) {
        m_error = m_name + ":" + std::to_string(m_line + 1) + ": " + message;
        return false;
    }

    // An empty result means that the error has already been recorded, so callers only pass the
    // failure on.
    std::optional<int> Int(const std::string& token) {
        auto n = ParseDecimal(token);
        if (!n) Fail("\"" + token + "\" is not a whole number");
        return n;
    }

    // Reads every token from `from` on. No tokens at all is a success with nothing added, so
    // callers that need a certain count check it themselves.
    bool Numbers(const std::vector<std::string>& t, std::size_t from, std::vector<int>& out) {
        for (std::size_t i = from; i < t.size(); ++i) {
            auto n = Int(t[i]);
            if (!n) return false;
            out.push_back(*n);
        }
        return true;
    }

    bool Directive(const std::vector<std::string>& t, const std::vector<std::string>& lines) {
        const std::string& d = t[0];
        // Stores the number only when the line is valid. A repeated directive replaces the earlier
        // value.
        auto one = [&](std::optional<int>& field) {
            if (t.size() != 2) return Fail("\"" + d + "\" takes one number");
            auto n = Int(t[1]);
            if (!n) return false;
            field = n;
            return true;
        };
        // Directives down to "symbol" belong to the level and may stand anywhere, also between
        // maps.
        if (d == "colours") return one(m_level.blockCount);
        if (d == "moves") return one(m_level.moveCount);
        if (d == "maps") return one(m_maps);
        if (d == "scores" || d == "weights") {
            std::vector<int> values;
            // A bare "scores" gives an empty list, which counts as present in Finish; only a
            // missing directive is refused there.
            if (!Numbers(t, 1, values)) return false;
            if (d == "scores")
                m_level.scores = std::move(values);
            else
                m_weights = std::move(values);
            return true;
        }
        if (d == "symbol") return Legend(t);
        if (d == "map") {
            if (t.size() != 1) return Fail("\"map\" takes nothing");
            // Starts with a full grid of default cells, so a map keeps valid dimensions even if
            // some of its grids are left out.
            m_mapsRead.emplace_back();
            m_mapsRead.back().rows.assign(static_cast<std::size_t>(m_shape.rows),
                                          std::vector<LevelCell>(static_cast<std::size_t>(m_shape.columns)));
            return true;
        }
        // Everything below writes to the latest map, so one must exist before back() is used.
        if (m_mapsRead.empty()) return Fail("\"" + d + "\" before the first \"map\"");
        LevelMap& map = m_mapsRead.back();
        if (d == "mission") {
            std::vector<int> v;
            if (!Numbers(t, 1, v)) return false;
            if (v.size() != 2 && v.size() != 3) return Fail("\"mission\" takes an id, a count and maybe a spawn count");
            // The three lists are parallel and grow together. "mission 7 20" adds 7, 20 and a
            // spawn count of 0.
            map.missionIds.push_back(v[0]);
            map.missionCounts.push_back(v[1]);
            map.missionMakes.push_back(v.size() == 3 ? v[2] : 0);
            return true;
        }
        // The three grids write to the same cells, so where two of them set the same field, the
        // one further down in the source wins.
        if (d == "tiles" || d == "pieces" || d == "layers") {
            if (t.size() != 1) return Fail("\"" + d + "\" takes nothing; its rows follow");
            // Rows must follow directly: a blank or comment line among them counts as a row with 0
            // tokens and is refused. With 9 rows, the first one drawn goes to row 8 and the last
            // to row 0.
            for (int r = 0; r < m_shape.rows; ++r) {
                // Moved before the row is read, so that errors name the row's own line and not the
                // directive's.
                ++m_line;
                if (m_line >= lines.size()) return Fail("\"" + d + "\" needs " + std::to_string(m_shape.rows) + " rows");
                const std::vector<std::string> row = Tokens(lines[m_line]);
                if (static_cast<int>(row.size()) != m_shape.columns)
                    return Fail("a row of \"" + d + "\" needs " + std::to_string(m_shape.columns) + " tokens, not " +
                                std::to_string(row.size()));
                // The grids are drawn top row first; row 0 of the format is the bottom one.
                auto& cells = map.rows[static_cast<std::size_t>(m_shape.rows - 1 - r)];
                for (int c = 0; c < m_shape.columns; ++c) {
                    LevelCell& cell = cells[static_cast<std::size_t>(c)];
                    const std::string& token = row[static_cast<std::size_t>(c)];
                    const bool ok = d == "tiles" ? TileToken(token, cell) : d == "pieces" ? PieceToken(token, cell)
                                                                                        : LayerToken(token, cell);
                    if (!ok) return false;
                }
            }
            return true;
        }
        return Fail("unknown directive \"" + d + "\"");
    }

    bool Legend(const std::vector<std::string>& t) {
        if (t.size() < 3) return Fail("\"symbol\" takes a symbol and what it puts");
        const std::string& name = t[1];
        // "." stands for an empty place in the grids and "+" joins symbols in a layer token, so
        // neither could be looked up as a name.
        if (name == "." || name.find('+') != std::string::npos) return Fail("\"" + name + "\" cannot be a symbol");
        Symbol s;
        // No increment here: `take` moves i past a part and its numbers. From i = 2, "piece 5 2"
        // leads to i = 5.
        for (std::size_t i = 2; i < t.size();) {
            const std::string& part = t[i];
            // Leaves i where it is on failure and records the error itself. `part` stays bound to
            // the word that was read, even after i has moved on.
            auto take = [&](std::size_t count) -> std::optional<std::vector<int>> {
                std::vector<int> v;
                for (std::size_t k = 1; k <= count; ++k) {
                    if (i + k >= t.size()) {
                        Fail("\"" + part + "\" takes " + std::to_string(count) + " numbers");
                        return std::nullopt;
                    }
                    auto n = Int(t[i + k]);
                    if (!n) return std::nullopt;
                    v.push_back(*n);
                }
                i += count + 1;
                return v;
            };
            std::optional<std::vector<int>> v;
            if (part == "piece" && (v = take(2))) {
                s.fields[CellField::PieceObstacleId] = (*v)[0];
                s.fields[CellField::PieceObstacleHp] = (*v)[1];
            } else if (part == "code" && (v = take(1))) {
                s.fields[CellField::PieceCode] = (*v)[0];
            } else if (part == "timer" && (v = take(1))) {
                s.fields[CellField::TimeCount] = (*v)[0];
            } else if (part == "tile" && (v = take(2))) {
                s.fields[CellField::TileObstacleId] = (*v)[0];
                s.fields[CellField::TileObstacleHp] = (*v)[1];
            } else if (part == "base" && (v = take(2))) {
                s.fields[CellField::BaseId] = (*v)[0];
                s.fields[CellField::BaseHp] = (*v)[1];
            } else if (part == "mid" && (v = take(2))) {
                s.fields[CellField::MidId] = (*v)[0];
                s.fields[CellField::MidHp] = (*v)[1];
                // Clears the portal number, so the order of parts matters: "mid 5 1 portal 3" ends
                // with portal 3, while "portal 3 mid 5 1" ends with -1.
                s.fields[CellField::PortalNum] = -1;
            } else if (part == "portal" && (v = take(1))) {
                s.fields[CellField::PortalNum] = (*v)[0];
            } else {
                // A part whose numbers were wrong also ends up here, because its condition failed.
                // Its more exact message is already set and must not be replaced.
                if (m_error.empty()) Fail("unknown part \"" + part + "\" of symbol \"" + name + "\"");
                return false;
            }
        }
        // A symbol defined again replaces the old one for later grids only; cells already filled
        // hold copies of the numbers.
        m_symbols[name] = std::move(s);
        return true;
    }

    // Writes only the fields the symbol names and leaves the others as earlier tokens set them.
    // The symbol must be defined above the grid that uses it.
    bool Apply(const std::string& token, LevelCell& cell) {
        auto it = m_symbols.find(token);
        if (it == m_symbols.end()) return Fail("\"" + token + "\" is no symbol of the legend");
        for (const auto& [field, value] : it->second.fields) cell[field] = value;
        return true;
    }

    bool TileToken(const std::string& token, LevelCell& cell) {
        // Returns before the direction is read, so this token takes no arrow and the cell keeps
        // its default gravity.
        if (token == "W") {
            cell[CellField::TileObstacleId] = 100;
            cell[CellField::TileObstacleHp] = 1;
            return true;
        }
        std::string_view rest = token;
        // An optional first letter, then an optional direction: "S>" is a start tile with gravity
        // to the right, "x^" an inactive cell with gravity up, and a bare "E" an end tile with
        // gravity down. Legend symbols are not looked up in this grid.
        if (rest.front() == 'S' || rest.front() == 'E') {
            cell[CellField::TileType] = static_cast<int>(rest.front() == 'S' ? TileType::Start : TileType::End);
            rest.remove_prefix(1);
        } else if (rest.front() == 'x') {
            // Pieces drop through a hole, so it keeps a gravity of its own.
            cell[CellField::Active] = 0;
            rest.remove_prefix(1);
        }
        if (rest.empty() || rest == "." || rest == "v") {
            cell[CellField::Gravity] = static_cast<int>(GravityType::Down);
        } else if (rest == "^") {
            cell[CellField::Gravity] = static_cast<int>(GravityType::Up);
        } else if (rest == "<") {
            cell[CellField::Gravity] = static_cast<int>(GravityType::Left);
        } else if (rest == ">") {
            cell[CellField::Gravity] = static_cast<int>(GravityType::Right);
        } else {
            return Fail("\"" + token + "\" is no tile token");
        }
        return true;
    }

    bool PieceToken(const std::string& token, LevelCell& cell) {
        if (token == ".") return true;
        if (token.size() == 1 && token[0] >= '0' && token[0] <= '9') {
            cell[CellField::PieceCode] = token[0] - '0';
            return true;
        }
        static const std::map<std::string, int> kSpecials{{"H", kCodeLineH}, {"V", kCodeLineV}, {"B", kCodeBomb},
                                                          {"F", kCodeFly}};
        if (auto it = kSpecials.find(token); it != kSpecials.end()) {
            cell[CellField::PieceCode] = it->second;
            return true;
        }
        // "R3" gives kCodeStar + 3. "R9" is outside the range and is looked up as a legend symbol
        // instead.
        if (token.size() == 2 && token[0] == 'R' && token[1] >= '0' && token[1] <= '8') {
            cell[CellField::PieceCode] = kCodeStar + (token[1] - '0');
            return true;
        }
        // Reached only when no built-in token matched, so a symbol named "H" or "3" has no effect
        // in a pieces grid but does work in a layers grid.
        return Apply(token, cell);
    }

    bool LayerToken(const std::string& token, LevelCell& cell) {
        if (token == ".") return true;
        std::size_t at = 0;
        // Applies the parts from left to right, so in "a+b" the fields of b win. The bound
        // includes the end of the token so that "a+" yields an empty last part, which no symbol
        // matches and which is therefore refused.
        while (at <= token.size()) {
            const auto plus = token.find('+', at);
            const std::string part = token.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
            if (!Apply(part, cell)) return false;
            if (plus == std::string::npos) break;
            at = plus + 1;
        }
        return true;
    }

    engine::Result<LevelData> Finish() {
        m_line = 0;
        if (m_mapsRead.empty()) return engine::Result<LevelData>::Fail(m_name + ": the level has no \"map\"");
        if (!m_level.blockCount) return engine::Result<LevelData>::Fail(m_name + ": the level has no \"colours\"");
        // A "maps" directive overrides the number of maps read, and the two are not compared here.
        m_level.mapCount = m_maps.value_or(static_cast<int>(m_mapsRead.size()));
        if (!m_level.moveCount) return engine::Result<LevelData>::Fail(m_name + ": the level has no \"moves\"");
        if (!m_level.scores) return engine::Result<LevelData>::Fail(m_name + ": the level has no \"scores\"");
        // The writer puts one weight per colour; colours the source leaves out weigh 100.
        std::vector<int> weights(static_cast<std::size_t>(std::max(*m_level.blockCount, 0)), 100);
        // With 5 colours, "weights 80 120" gives 80, 120, 100, 100, 100. Weights beyond the colour
        // count are kept at the end, so 2 colours and 3 weights give a list of 3.
        for (std::size_t i = 0; i < m_weights.size(); ++i) {
            if (i < weights.size())
                weights[i] = m_weights[i];
            else
                weights.push_back(m_weights[i]);
        }
        m_level.blockRatio = std::move(weights);
        m_level.maps = std::move(m_mapsRead);
        // Empties the member, which is why a parser cannot be used twice.
        return std::move(m_level);
    }

    std::string m_name;
    LevelSourceShape m_shape;
    std::size_t m_line = 0;
    // Empty until something fails; Legend relies on that to tell an unknown part from one already
    // reported.
    std::string m_error;
    LevelData m_level;
    std::optional<int> m_maps;
    std::vector<int> m_weights;
    std::vector<LevelMap> m_mapsRead;
    std::map<std::string, Symbol> m_symbols;
};

}  // namespace

// A new parser for each call, so no symbols or values carry over from one source to the next.
engine::Result<LevelData> ParseLevelSource(std::string_view text, std::string_view name, LevelSourceShape shape) {
    return SourceParser(name, shape).Parse(text);
}

}  // namespace board
