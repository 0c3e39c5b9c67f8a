/*
 * Keeps the goals a board may offer in three parallel lists and matches them with the mission
 * rules by id. Laying the normal goals adds missing candidates and returns the toggles to show,
 * while obstacle goals are read from the ids already registered. After a level is read,
 * TakeCountsFromMissions copies its quantities into the candidates. Before a save, DropEmptyGoals
 * goes the other way and removes missions whose candidate count is not above 0, so the counts must
 * be up to date by then.
 */
#include "editor/GoalCandidates.h"

#include <algorithm>
#include <cstddef>

#include "board/MissionSetting.h"

namespace editor {

namespace {

// The lowest id ObstacleGoals returns: 99 is passed over, 100 is taken.
constexpr int kFirstObstacleId = 100;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The four mission lists are parallel, so entry i has to leave all of them or the later goals
// would pair with a wrong quantity or picture. Each list is checked by itself, because one may
// have fewer boards or entries than another.
void EraseAt(board::MissionSetting& rules, std::size_t map, std::size_t i) {
    auto eraseFrom = [map, i](auto& lists) {
        if (map >= lists.size() || i >= lists[map].size()) return;
        lists[map].erase(lists[map].begin() + static_cast<std::ptrdiff_t>(i));
    };
    eraseFrom(rules.m_missionIds);
    eraseFrom(rules.m_missionQuantities);
    eraseFrom(rules.m_missionMakeCounts);
    eraseFrom(rules.m_missionSprites);
}

}  // namespace

int GoalCandidates::IndexOf(int id) const {
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

int GoalCandidates::CountOf(int id) const {
    const int i = IndexOf(id);
    return i < 0 || At(i) >= counts.size() ? 0 : counts[At(i)];
}

std::string GoalCandidates::SpriteOf(int id) const {
    const int i = IndexOf(id);
    return i < 0 || At(i) >= sprites.size() ? std::string() : sprites[At(i)];
}

bool GoalCandidates::Add(int id, int count, const std::string& sprite) {
    if (Has(id)) return false;
    ids.push_back(id);
    counts.push_back(count);
    sprites.push_back(sprite);
    return true;
}

void GoalCandidates::SetCount(int id, int count) {
    const int i = IndexOf(id);
    if (i >= 0 && At(i) < counts.size()) counts[At(i)] = count;
}

// The count and picture go with the id, which keeps the later candidates lined up. The size checks
// allow for lists shorter than the ids.
bool GoalCandidates::Remove(int id) {
    const int i = IndexOf(id);
    if (i < 0) return false;
    ids.erase(ids.begin() + i);
    if (At(i) < counts.size()) counts.erase(counts.begin() + i);
    if (At(i) < sprites.size()) sprites.erase(sprites.begin() + i);
    return true;
}

void GoalCandidates::Clear() {
    ids.clear();
    counts.clear();
    sprites.clear();
}

std::string ColourGoalSprite(int colour) { return "block_" + std::to_string(colour); }

std::vector<GoalToggle> LayNormalGoals(GoalCandidates& board, int colourCount, const NormalGoals& goals) {
    std::vector<GoalToggle> toggles;
    // Limits the colours to what the ids can hold: with maxColours 9, a count of 12 becomes 9 and
    // -1 becomes 0. With 6, colours 0 to 5 get toggles and 6 to 8 are set to 0.
    const int inPlay = std::clamp(colourCount, 0, goals.maxColours);
    for (int c = 0; c < goals.maxColours; ++c) {
        if (c >= inPlay) {
            // Kept as a candidate so a colour count raised again finds its place, but
            // no goal of a colour that never spawns may survive a save.
            board.SetCount(c, 0);
            continue;
        }
        // Add leaves a known id as it is, so a count set earlier survives and CountOf puts it on
        // the toggle.
        board.Add(c, 0, ColourGoalSprite(c));
        toggles.push_back({c, ColourGoalSprite(c), board.CountOf(c)});
    }
    const std::pair<int, const std::string*> specials[] = {
        {goals.lineId, &goals.lineSprite}, {goals.bombId, &goals.bombSprite}, {goals.scoreId, &goals.scoreSprite}};
    for (const auto& [id, sprite] : specials) {
        board.Add(id, 0, *sprite);
        toggles.push_back({id, *sprite, board.CountOf(id)});
    }
    return toggles;
}

std::vector<GoalToggle> ObstacleGoals(const GoalCandidates& board) {
    std::vector<GoalToggle> toggles;
    for (std::size_t i = 0; i < board.ids.size(); ++i) {
        if (board.ids[i] < kFirstObstacleId) continue;
        toggles.push_back({board.ids[i], i < board.sprites.size() ? board.sprites[i] : std::string(),
                           i < board.counts.size() ? board.counts[i] : 0});
    }
    return toggles;
}

// A mission without a quantity counts as 0, and a mission whose id is no candidate is ignored by
// SetCount. Candidates without a mission keep the count they had.
void TakeCountsFromMissions(std::vector<GoalCandidates>& boards, const board::MissionSetting& rules) {
    for (std::size_t b = 0; b < boards.size() && b < rules.m_missionIds.size(); ++b) {
        const auto& ids = rules.m_missionIds[b];
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int quantity = b < rules.m_missionQuantities.size() && i < rules.m_missionQuantities[b].size()
                                     ? rules.m_missionQuantities[b][i]
                                     : 0;
            boards[b].SetCount(ids[i], quantity);
        }
    }
}

std::vector<int> DropEmptyGoals(board::MissionSetting& rules, int mapIndex, const GoalCandidates& board) {
    std::vector<int> dropped;
    if (mapIndex < 0 || At(mapIndex) >= rules.m_missionIds.size()) return dropped;
    const std::size_t map = At(mapIndex);
    // Goes backwards so that an erase does not move the entries still to be visited. Inserting at
    // the front restores the mission order: from 1, 50, 2 with the last two empty, 2 is dropped
    // first, then 50, and the result is 50, 2.
    for (std::size_t i = rules.m_missionIds[map].size(); i-- > 0;) {
        const int id = rules.m_missionIds[map][i];
        if (board.CountOf(id) > 0) continue;
        dropped.insert(dropped.begin(), id);
        EraseAt(rules, map, i);
    }
    return dropped;
}

// The lists keep their length and only their rows are emptied: with four boards and n = 2, rows 2
// and 3 are cleared. The start is held at 0, as a negative n would turn into a huge index.
void ChangeBoardCount(board::MissionSetting& rules, std::vector<GoalCandidates>& boards, int n) {
    rules.m_mapCount = n;
    for (std::size_t b = At(std::max(n, 0)); b < rules.m_missionIds.size(); ++b) {
        rules.m_missionIds[b].clear();
        if (b < rules.m_missionQuantities.size()) rules.m_missionQuantities[b].clear();
        if (b < rules.m_missionMakeCounts.size()) rules.m_missionMakeCounts[b].clear();
        if (b < rules.m_missionSprites.size()) rules.m_missionSprites[b].clear();
    }
    for (std::size_t b = At(std::max(n, 0)); b < boards.size(); ++b) boards[b].Clear();
}

}  // namespace editor
