#pragma once
// The goals the editor offers on one board, as plain lists: which ids may become goals,
// the count behind each (a typed quantity for colour, line, bomb and score goals and the
// goals of start tiles; the number standing on the board for obstacles) and its picture.
// Counts are always found by id: with more than six colours the colour ids no longer sit
// at their own positions, so reading a count by position would read another goal's.
#include <string>
#include <vector>

namespace board {
class MissionSetting;
}

namespace editor {

struct GoalCandidates {
    std::vector<int> ids;
    std::vector<int> counts;
    std::vector<std::string> sprites;

    int IndexOf(int id) const;
    bool Has(int id) const { return IndexOf(id) >= 0; }
    // 0 for an id that is no candidate.
    int CountOf(int id) const;
    std::string SpriteOf(int id) const;
    // Appends the id when it is not a candidate yet; true when it did.
    bool Add(int id, int count, const std::string& sprite);
    // Nothing for an id that is no candidate.
    void SetCount(int id, int count);
    // Removes the id with its count and picture; false when it was none.
    bool Remove(int id);
    void Clear();
};

// The goals every board offers besides its obstacles, and their pictures.
struct NormalGoals {
    int lineId = 50;
    int bombId = 51;
    int scoreId = 52;
    std::string lineSprite = "block_h_line";
    std::string bombSprite = "block_bomb";
    std::string scoreSprite = "ui_star";
    // The most colours a level can use: colour ids 0 .. maxColours - 1.
    int maxColours = 9;
};

// One goal toggle to show.
struct GoalToggle {
    int id = -1;
    std::string sprite;
    int count = 0;
};

// The picture of colour goal c.
std::string ColourGoalSprite(int colour);

// Lays the colour, line, bomb and score goals of a board with `colourCount` colours on
// its candidates and returns their toggles in panel order: the colours in play, then the
// line, bomb and score goals. Colours not in play keep their candidate but count 0, so
// the save drops their goals.
std::vector<GoalToggle> LayNormalGoals(GoalCandidates& board, int colourCount, const NormalGoals& goals);

// The obstacle goals of a board (ids from 100 up), in registration order.
std::vector<GoalToggle> ObstacleGoals(const GoalCandidates& board);

// After a level is read: each board's candidate counts from its own missions, whether
// or not the board has been shown since.
void TakeCountsFromMissions(std::vector<GoalCandidates>& boards, const board::MissionSetting& rules);

// The goals a save keeps on board `mapIndex`: a goal whose count is 0 (never typed, or
// an obstacle no longer on its board) or that is no candidate of the board is dropped,
// with its quantity, spawn count and picture. Returns the ids dropped.
std::vector<int> DropEmptyGoals(board::MissionSetting& rules, int mapIndex, const GoalCandidates& board);

// A new board count n (1 .. the boards the scene can show): boards below n keep their
// goals and candidates, the others are emptied; spawn weights and star scores stay.
void ChangeBoardCount(board::MissionSetting& rules, std::vector<GoalCandidates>& boards, int n);

}  // namespace editor
