/*
 * Reads a level text in a single pass of JSON events straight into LevelData, with no document
 * tree in between. It accepts one narrow form and answers nullopt for anything else, so nullopt
 * means only that this reader declined, with no reason given. PlainLevelEvents keeps a stack of
 * where it is and a slot for the key whose value is due: key sets the slot, and the value that
 * follows uses it up. CheckJsonLimits has to pass before parsing starts.
 */
#include "board/LevelTextReader.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace board {

namespace {

// Follows the parser's events through the level's fixed nesting:
//   level object > "scores" | "blockRatio" | "mapData" > map object
//   map object > "m_id" | "m_ct" | "m_mk" | "m_dt" > row > cell > numbers
// and gives up (returns false, which stops the parser) at the first event that does not
// fit it.
class PlainLevelEvents {
public:
    using Json = engine::Json;

    LevelData level;
    bool complete = false;

    bool null() { return false; }
    bool boolean(bool) { return false; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return false; }
    bool string(Json::string_t&) { return false; }
    bool binary(Json::binary_t&) { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // The parser sends negative numbers here and the others to number_unsigned, so both check the
    // range before the cast: 2147483647 passes, 2147483648 is refused there.
    bool number_integer(Json::number_integer_t value) {
        if (value > INT_MAX || value < INT_MIN) return false;
        return Number(static_cast<int>(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (value > static_cast<std::uint64_t>(INT_MAX)) return false;
        return Number(static_cast<int>(value));
    }

    bool start_object(std::size_t) {
        if (m_stack.empty() && m_slot == Slot::Root && !complete) {
            m_slot = Slot::None;
            m_seen = 0;
            m_stack.push_back(Where::Level);
            return true;
        }
        if (In(Where::MapList)) {
            // The pointer stays good while the map is read, since the next emplace_back, which may
            // move the maps, comes only after this map has closed.
            m_map = &level.maps->emplace_back();
            m_seen = 0;
            m_stack.push_back(Where::Map);
            return true;
        }
        return false;
    }

    bool end_object() {
        if (In(Where::Map)) {
            m_stack.pop_back();
            // Back in the level object, its own keys count again: a second "mapData" or
            // "moveCount" after the maps is still caught as a repeat.
            m_seen = m_levelSeen;
            return true;
        }
        if (In(Where::Level) && m_slot == Slot::None) {
            m_stack.pop_back();
            complete = true;
            return true;
        }
        return false;
    }

    bool key(Json::string_t& key) {
        if (m_slot != Slot::None) return false;
        Slot slot = Slot::None;
        if (In(Where::Level)) {
            slot = key == kKeyMapCount     ? Slot::MapCount
                   : key == kKeyBlockCount ? Slot::BlockCount
                   : key == kKeyMoveCount  ? Slot::MoveCount
                   : key == kKeyScores     ? Slot::Scores
                   : key == kKeyBlockRatio ? Slot::BlockRatio
                   : key == kKeyMapData    ? Slot::MapData
                                           : Slot::None;
        } else if (In(Where::Map)) {
            slot = key == kKeyMissionIds      ? Slot::MissionIds
                   : key == kKeyMissionCounts ? Slot::MissionCounts
                   : key == kKeyMissionMakes  ? Slot::MissionMakes
                   : key == kKeyCells         ? Slot::Cells
                                              : Slot::None;
        }
        // An unknown key is warned of and a repeated one keeps its last value: the
        // careful road says so.
        const unsigned bit = 1u << static_cast<unsigned>(slot);
        // Example: Slot::Scores has the value 5, so the first "scores" sets bit value 32, and a
        // second one finds it set and is refused.
        if (slot == Slot::None || (m_seen & bit)) return false;
        m_seen |= bit;
        // start_object clears m_seen for each map, so the level's keys are saved here first.
        if (In(Where::Level)) m_levelSeen = m_seen;
        m_slot = slot;
        return true;
    }

    bool start_array(std::size_t) {
        const Slot slot = m_slot;
        // Cleared before anything nested is read, so that no value is due inside the array;
        // end_object also needs the slot at None to close the level.
        m_slot = Slot::None;
        if (In(Where::Level)) {
            if (slot == Slot::Scores || slot == Slot::BlockRatio) {
                auto& list = slot == Slot::Scores ? level.scores : level.blockRatio;
                // emplace makes the list present even when the array is empty, which keeps it
                // apart from a key that was not given.
                m_list = &list.emplace();
                m_stack.push_back(Where::Numbers);
                return true;
            }
            if (slot == Slot::MapData) {
                level.maps.emplace();
                m_stack.push_back(Where::MapList);
                return true;
            }
            return false;
        }
        if (In(Where::Map)) {
            if (slot == Slot::MissionIds || slot == Slot::MissionCounts || slot == Slot::MissionMakes) {
                m_list = slot == Slot::MissionIds      ? &m_map->missionIds
                         : slot == Slot::MissionCounts ? &m_map->missionCounts
                                                       : &m_map->missionMakes;
                m_stack.push_back(Where::Numbers);
                return true;
            }
            if (slot == Slot::Cells) {
                m_stack.push_back(Where::Rows);
                return true;
            }
            return false;
        }
        if (In(Where::Rows)) {
            m_row = &m_map->rows.emplace_back();
            m_stack.push_back(Where::Row);
            return true;
        }
        if (In(Where::Row)) {
            // This one buffer serves each cell in turn, and end_array copies it into the row once
            // its length is known to fit.
            m_cell = LevelCell{};
            m_cellNumbers = 0;
            m_stack.push_back(Where::Cell);
            return true;
        }
        return false;
    }

    bool end_array() {
        if (In(Where::Cell)) {
            // Number stops a cell that runs too long; this check stops one of any other wrong
            // length. A short cell keeps its own length in size and gets TimeCount 0.
            if (m_cellNumbers != kCellSize && m_cellNumbers != kShortCellSize) return false;
            m_cell.size = m_cellNumbers;
            if (m_cell.size < kCellSize) m_cell[CellField::TimeCount] = 0;
            m_row->push_back(m_cell);
        } else if (!In(Where::Numbers) && !In(Where::MapList) && !In(Where::Rows) && !In(Where::Row)) {
            return false;
        }
        m_stack.pop_back();
        return true;
    }

private:
    enum class Where { Level, Numbers, MapList, Map, Rows, Row, Cell };
    // What the value after a key is; also the key's bit in m_seen.
    enum class Slot {
        None,
        Root,
        MapCount,
        BlockCount,
        MoveCount,
        Scores,
        BlockRatio,
        MapData,
        MissionIds,
        MissionCounts,
        MissionMakes,
        Cells
    };

    bool In(Where w) const { return !m_stack.empty() && m_stack.back() == w; }

    bool Number(int value) {
        if (In(Where::Cell)) {
            if (m_cellNumbers >= kCellSize) return false;
            m_cell.numbers[static_cast<std::size_t>(m_cellNumbers++)] = value;
            return true;
        }
        if (In(Where::Numbers)) {
            m_list->push_back(value);
            return true;
        }
        if (In(Where::Level)) {
            // The number uses up the slot. One that follows "scores", "blockRatio" or "mapData"
            // matches none of the three below and is refused, as those keys need an array.
            const Slot slot = m_slot;
            m_slot = Slot::None;
            if (slot == Slot::MapCount) level.mapCount = value;
            else if (slot == Slot::BlockCount) level.blockCount = value;
            else if (slot == Slot::MoveCount) level.moveCount = value;
            else return false;
            return true;
        }
        return false;
    }

    // The innermost place is last; the stack is empty before the level object opens and again
    // after it closes.
    std::vector<Where> m_stack;
    Slot m_slot = Slot::Root;
    unsigned m_seen = 0;       // keys met in the object being read
    unsigned m_levelSeen = 0;  // keys met in the level object, while a map is read
    std::vector<int>* m_list = nullptr;
    LevelMap* m_map = nullptr;
    std::vector<LevelCell>* m_row = nullptr;
    LevelCell m_cell;
    int m_cellNumbers = 0;
};

}  // namespace

std::optional<LevelData> ReadPlainLevelText(std::string_view text) {
    if (!engine::CheckJsonLimits(text, LevelJsonLimits())) return std::nullopt;
    PlainLevelEvents events;
    // Missing keys are not refused here: `{}` counts as complete and leaves the members as
    // LevelData made them.
    if (!engine::Json::sax_parse(text.begin(), text.end(), &events) || !events.complete) return std::nullopt;
    return std::move(events.level);
}

}  // namespace board
