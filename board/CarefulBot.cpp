#include "board/CarefulBot.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/Random.h"

namespace board {

// clang-format off
const CarefulWeights kCarefulWeights{
    // goalPiece: one piece toward a colour goal, the unit the rest are measured in.
    10,
    // goalObstacle: a hit on a goal obstacle; scarcer than goal pieces, which every refill brings.
    25,
    // travellerWay: each cell cleared beneath a traveller lets it drop a row toward its goal.
    12,
    // bubble: popping any bubble keeps the board from filling with them.
    20,
    // bubbleUrgent: a bubble one or two steps from its end loses the level; nothing outweighs it.
    400,
    // timerUrgent: so does a time bomb with three moves or fewer left.
    400,
    // fireSpecial: a special clears more than most groups and waiting gains little.
    15,
    // pairSpecials: two specials set off together reach far more than each alone.
    60,
    // makeLine, makeBomb, makeRainbow: a group big enough to leave a special is worth
    // the special's later reach.
    20, 35, 50,
    // goalSpecial: making or using the line or bomb a goal counts.
    40,
    // perPiece: among equals, the larger group.
    1,
    // scoreSquare: the score goal grows faster than the group (bigger groups score more each).
    0.5,
    // perRow: lower groups first: what falls after them may bring new groups.
    -0.05,
};
// clang-format on

namespace {

bool IsSpecial(BlockType k) {
    switch (k) {
        case BlockType::Bomb:
        case BlockType::LineV:
        case BlockType::LineH:
        case BlockType::Star:
        case BlockType::LineC:
        case BlockType::BigBomb:
        case BlockType::LineV3:
        case BlockType::LineH3:
        case BlockType::BigStar: return true;
        default: return false;
    }
}

bool IsLine(BlockType k) {
    return k == BlockType::LineV || k == BlockType::LineH || k == BlockType::LineC || k == BlockType::LineV3 ||
           k == BlockType::LineH3;
}

bool IsBomb(BlockType k) { return k == BlockType::Bomb || k == BlockType::BigBomb; }

using Cell = std::pair<int, int>;

// The cells a special reaches when it goes off alone (a rough reach: the bot reads
// the board as a player does, not the chain that follows).
void AddReach(const BotPicture& p, int x, int y, std::set<Cell>& out) {
    const BotCell& c = p.At(x, y);
    auto row = [&](int r) {
        for (int i = 0; i < p.columns; ++i)
            if (p.Inside(i, r)) out.insert({i, r});
    };
    auto column = [&](int col) {
        for (int j = 0; j < p.rows; ++j)
            if (p.Inside(col, j)) out.insert({col, j});
    };
    auto diamond = [&](int radius) {
        for (int j = y - radius; j <= y + radius; ++j)
            for (int i = x - radius; i <= x + radius; ++i)
                if (p.Inside(i, j) && std::abs(i - x) + std::abs(j - y) <= radius) out.insert({i, j});
    };
    switch (c.kind) {
        case BlockType::LineH: row(y); break;
        case BlockType::LineV: column(x); break;
        case BlockType::LineC: row(y); column(x); break;
        case BlockType::LineH3: row(y - 1); row(y); row(y + 1); break;
        case BlockType::LineV3: column(x - 1); column(x); column(x + 1); break;
        case BlockType::Bomb: diamond(2); break;
        case BlockType::BigBomb: diamond(4); break;
        case BlockType::Star:
            for (int j = 0; j < p.rows; ++j)
                for (int i = 0; i < p.columns; ++i)
                    if (p.At(i, j).piece && p.At(i, j).colour == c.colour && c.colour >= 0) out.insert({i, j});
            out.insert({x, y});
            break;
        case BlockType::BigStar:
            for (int j = 0; j < p.rows; ++j)
                for (int i = 0; i < p.columns; ++i) out.insert({i, j});
            break;
        default: out.insert({x, y}); break;
    }
}

const Cell kCross[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

}  // namespace

double ScoreMove(const BotPicture& p, const std::vector<Vec2>& move, const CarefulWeights& w) {
    if (move.empty()) return 0;
    const int x0 = Column(move.front()), y0 = Row(move.front());
    if (!p.Inside(x0, y0)) return 0;
    const BotCell& first = p.At(x0, y0);
    const bool special = move.size() == 1 && IsSpecial(first.kind);
    double score = 0;

    std::set<Cell> cleared;
    std::set<Cell> beside;
    int hitColour = -1;
    if (special) {
        AddReach(p, x0, y0, cleared);
        score += w.fireSpecial;
        bool paired = false;
        for (const Cell& d : kCross) {
            const int nx = x0 + d.first, ny = y0 + d.second;
            if (p.Inside(nx, ny) && p.At(nx, ny).piece && IsSpecial(p.At(nx, ny).kind)) {
                paired = true;
                AddReach(p, nx, ny, cleared);
            }
        }
        if (paired) {
            score += w.pairSpecials;
            // A pair reaches at least the row and column of the tap.
            for (int i = 0; i < p.columns; ++i) cleared.insert({i, y0});
            for (int j = 0; j < p.rows; ++j) cleared.insert({x0, j});
        }
        if (IsLine(first.kind) && p.Wants(p.lineGoal)) score += w.goalSpecial;
        if (IsBomb(first.kind) && p.Wants(p.bombGoal)) score += w.goalSpecial;
    } else {
        hitColour = first.colour;
        for (Vec2 v : move)
            if (p.Inside(Column(v), Row(v))) cleared.insert({Column(v), Row(v)});
        for (const Cell& c : cleared)
            for (const Cell& d : kCross) {
                const Cell n{c.first + d.first, c.second + d.second};
                if (p.Inside(n.first, n.second) && !cleared.count(n)) beside.insert(n);
            }
        const std::size_t n = cleared.size();
        if (n >= 9) score += w.makeRainbow;
        else if (n >= 7) score += w.makeBomb;
        else if (n >= 5) score += w.makeLine;
        if (n >= 5 && n <= 6 && p.Wants(p.lineGoal)) score += w.goalSpecial;
        if (n >= 7 && n <= 8 && p.Wants(p.bombGoal)) score += w.goalSpecial;
    }

    std::map<int, int> colourPieces;
    bool onPaint = false;
    int unpainted = 0;
    double rows = 0;
    for (const Cell& at : cleared) {
        const BotCell& c = p.At(at.first, at.second);
        rows += at.second;
        if (c.painted) onPaint = true;
        else unpainted++;
        if (c.floorId >= 0 && p.Wants(c.floorId)) score += w.goalObstacle;
        if (c.baseId >= 0 && p.Wants(c.baseId)) score += w.goalObstacle;
        if (!c.piece) continue;
        if (c.kind == BlockType::None || c.kind == BlockType::Fly) ++colourPieces[c.colour];
        if (c.layerId >= 0 && c.layerBreakable && (special || c.layerByMatch) && p.Wants(c.layerId))
            score += w.goalObstacle;
        if (c.bubble && special) score += w.bubble + (c.bubbleSteps <= 2 ? w.bubbleUrgent : 0);
        if (c.timer > 0 && c.timer <= 3 && special && c.layerBreakable) score += w.timerUrgent;
    }
    for (const Cell& at : beside) {
        const BotCell& c = p.At(at.first, at.second);
        if (!c.piece || c.layerId < 0 || !c.layerBreakable || !c.layerBySide) continue;
        if (c.layerColour >= 0 && c.layerColour != hitColour) continue;
        if (p.Wants(c.layerId)) score += w.goalObstacle;
        if (c.timer > 0 && c.timer <= 3) score += w.timerUrgent;
        if (c.bubble) score += w.bubble + (c.bubbleSteps <= 2 ? w.bubbleUrgent : 0);
    }
    for (const auto& [colour, count] : colourPieces) {
        const auto goal = p.goals.find(colour);
        if (colour >= 0 && goal != p.goals.end()) score += w.goalPiece * std::min(count, goal->second);
    }
    if (onPaint && p.Wants(p.paintGoal)) score += w.goalPiece * unpainted;
    // Travellers drop into what is cleared beneath them.
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns; ++x) {
            const BotCell& t = p.At(x, y);
            if (!t.piece || t.travellerGoal < 0 || !p.Wants(t.travellerGoal)) continue;
            for (const Cell& at : cleared)
                if (at.first == x && at.second < y) score += w.travellerWay;
        }
    const double size = static_cast<double>(cleared.size());
    score += w.perPiece * size;
    if (p.Wants(p.scoreGoal)) score += w.scoreSquare * size * size;
    if (size > 0) score += w.perRow * rows / size;
    return score;
}

std::size_t ChooseCarefulMove(const BotPicture& picture, const std::vector<std::vector<Vec2>>& moves,
                              engine::Random& random) {
    std::vector<std::size_t> best;
    double bestScore = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const double s = ScoreMove(picture, moves[i]);
        // Scores are sums of a few table weights: equal ones are exactly equal.
        if (best.empty() || s > bestScore + 1e-9) {
            best.assign(1, i);
            bestScore = s;
        } else if (s > bestScore - 1e-9) {
            best.push_back(i);
        }
    }
    if (best.size() == 1) return best.front();
    return best[static_cast<std::size_t>(random.Range(0, static_cast<int>(best.size())))];
}

}  // namespace board
