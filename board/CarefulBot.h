#pragma once
// The careful playtest bot: picks a move as an attentive player would, from what the
// board shows now (never from the refill to come). Each listed move gets a score from
// the goals it completes or advances, the specials it makes or fires and where it lies;
// the best score is played, equal best scores are drawn with the bot's seeded random.
// Pure over a plain picture of the board, so its choices can be tested on small boards.
#include <cstddef>
#include <map>
#include <vector>

#include "board/BoardTypes.h"

namespace engine {
class Random;
}

namespace board {

// What the bot sees of one cell.
struct BotCell {
    bool piece = false;
    int colour = -1;
    BlockType kind = BlockType::None;
    // The piece's obstacle layer (-1: none), and how it gives way.
    int layerId = -1;
    bool layerBreakable = false;
    bool layerBySide = false;   // a group cleared beside it hits it
    bool layerByMatch = false;  // it goes with its piece when a group takes the piece
    int layerColour = -1;       // a side hit must be of this colour (-1: any)
    // A piece that travels to a goal below it (escape pieces, acorns): its goal id.
    int travellerGoal = -1;
    // A bubble, and how many obstacle steps it is from its end (large: no end ahead).
    bool bubble = false;
    int bubbleSteps = 99;
    // Moves left on a time bomb (0: not one).
    int timer = 0;
    // The tile's floor and base layer ids under the cell (-1: none).
    int floorId = -1;
    int baseId = -1;
    bool painted = false;
};

struct BotPicture {
    int columns = 0;
    int rows = 0;
    std::vector<BotCell> cells;  // row 0 (bottom) first
    // What is left of each goal of the current map (only goals not yet met).
    std::map<int, int> goals;
    // The goal ids of the line, bomb, score and paint missions.
    int lineGoal = 50;
    int bombGoal = 51;
    int scoreGoal = 52;
    int paintGoal = 102;

    BotPicture() = default;
    BotPicture(int columns_, int rows_)
        : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_)) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    BotCell& At(int x, int y) { return cells[static_cast<std::size_t>(y * columns + x)]; }
    const BotCell& At(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
    bool Wants(int goal) const { return goals.count(goal) > 0; }
};

// The bot's weights, in one place so a designer can see what it values.
struct CarefulWeights {
    double goalPiece;
    double goalObstacle;
    double travellerWay;
    double bubble;
    double bubbleUrgent;
    double timerUrgent;
    double fireSpecial;
    double pairSpecials;
    double makeLine;
    double makeBomb;
    double makeRainbow;
    double goalSpecial;
    double perPiece;
    double scoreSquare;
    double perRow;
};
extern const CarefulWeights kCarefulWeights;

// The score of one move: a group of two or more cells, or one special's cell.
double ScoreMove(const BotPicture& picture, const std::vector<Vec2>& move, const CarefulWeights& w = kCarefulWeights);

// The index of the move to play (moves must not be empty).
std::size_t ChooseCarefulMove(const BotPicture& picture, const std::vector<std::vector<Vec2>>& moves,
                              engine::Random& random);

}  // namespace board
