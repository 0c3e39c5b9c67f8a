/*
 * Turns plain pictures of the board and plain numbers into answers, with no state kept between
 * calls. Move finding runs in steps: MoveCode reduces a cell to one number, MakeMoveCodes does
 * that for a whole map, and ListMoves scans the numbers for groups and specials.
 * AnyColouringHasMove starts from the same codes but treats recolourable colours as free to
 * change. The remaining functions stand alone.
 */
#include "board/LevelFlowRules.h"

#include <algorithm>
#include <cmath>

#include "board/PosChecker.h"
#include "clearing/GroupRules.h"

namespace board {

namespace {

// The cap of 98 keeps colour + 100 at 198 or less, below the codes of the specials, which start at
// 200.
bool IsColour(int colour) { return colour >= 0 && colour <= 98; }

bool IsFiredByTap(BlockType kind) {
    return kind == BlockType::Bomb || kind == BlockType::LineV || kind == BlockType::LineH;
}

// Plain to the tap: taken by colour, never fired.
bool IsTakenByColour(BlockType kind) { return kind == BlockType::None || kind == BlockType::Fly; }

// A cell that joins a neighbouring recolourable piece's group once colours agree.
bool JoinsGroups(const MoveCell& c) {
    if (!c.piece || c.moving || !IsTakenByColour(c.kind) || !c.matchable) return false;
    // A recolourable piece counts even when held, as its colour can still be changed; another
    // fixed or held piece counts only with a colour from 0 to 98, which a neighbour can be painted
    // to match.
    return IsRecolourable(c) || ((c.fixed || c.held) && IsColour(c.colour));
}

}  // namespace

int MoveCode(const MoveCell& cell) {
    if (!cell.piece || cell.moving) return -1;
    if (IsTakenByColour(cell.kind)) {
        if (!cell.fixed && !cell.held) return cell.matchable ? cell.colour : -1;
        // Joins a group of its colour, never starts one: the tap refuses it.
        return cell.matchable && IsColour(cell.colour) ? cell.colour + 100 : -1;
    }
    if (cell.fixed || cell.held) return -1;
    if (IsFiredByTap(cell.kind)) return kSpecialMoveCode;
    if (cell.kind == BlockType::Star) return kRainbowMoveCode;
    return -1;
}

std::vector<std::vector<int>> MakeMoveCodes(const MovePicture& picture) {
    std::vector<std::vector<int>> codes(static_cast<std::size_t>(std::max(0, picture.rows)),
                                        std::vector<int>(static_cast<std::size_t>(std::max(0, picture.columns)), -1));
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.columns; ++x)
            codes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = MoveCode(picture.At(x, y));
    return codes;
}

// Codes 100 to 198 fit neither range below, so a fixed or held plain piece never opens a group
// here. The scan reads cells that earlier searches may have marked, so build a new grid with
// MakeMoveCodes before listing again.
std::vector<std::vector<Vec2>> ListMoves(std::vector<std::vector<int>>& codes) {
    std::vector<std::vector<Vec2>> moves;
    for (std::size_t y = 0; y < codes.size(); ++y) {
        for (std::size_t x = 0; x < codes[y].size(); ++x) {
            const int code = codes[y][x];
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            if (code >= 0 && code <= 99) {
                std::vector<Vec2> group = clearing::SameBlockCount(codes, cell);
                if (group.size() >= 2) moves.push_back(std::move(group));
            } else if (code >= 200 && code <= 399) {
                moves.push_back({cell});
            }
        }
    }
    return moves;
}

bool IsRecolourable(const MoveCell& cell) {
    return cell.piece && !cell.moving && !cell.fixed && cell.kind == BlockType::None && IsColour(cell.colour);
}

bool AnyColouringHasMove(const MovePicture& picture) {
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            const MoveCell& c = picture.At(x, y);
            const int code = MoveCode(c);
            if (code >= 200 && code <= 399) return true;
            // A group needs a cell the tap accepts; recolouring gives it any colour.
            if (!IsRecolourable(c) || c.held || !c.matchable) continue;
            // Looking out from the cell a tap accepts is enough: a held and a free recolourable
            // pair is found when the scan reaches the free one, while two held ones give no move.
            for (Vec2 d : PosChecker::s_checkCross) {
                const int nx = x + static_cast<int>(d.x), ny = y + static_cast<int>(d.y);
                if (picture.Inside(nx, ny) && JoinsGroups(picture.At(nx, ny))) return true;
            }
        }
    }
    return false;
}

// Sizes 5 and 6 give Line, 7 and 8 give Bomb, and the largest limit has to be tested first.
GroupPattern PatternForGroup(std::size_t size) {
    if (size > 8) return GroupPattern::Rainbow;
    if (size > 6) return GroupPattern::Bomb;
    if (size > 4) return GroupPattern::Line;
    return GroupPattern::Plain;
}

std::vector<float> ArrowDelays(const ArrowPicture& picture) {
    const int cells = picture.columns * picture.rows;
    std::vector<float> delays(static_cast<std::size_t>(std::max(0, cells)), 0.0f);
    std::vector<char> numbered(delays.size(), 0);
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y * picture.columns + x); };
    auto fallStep = [&](int x, int y) -> const Vec2* {
        const auto* steps = PosChecker::GravitySteps(picture.At(x, y).gravity);
        return steps ? &(*steps)[0] : nullptr;
    };
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            const ArrowTile& start = picture.At(x, y);
            // Example: in a column of three tiles whose fall leads to row 0, the scan starts at
            // row 0, climbs to row 2, then gives rows 2, 1 and 0 the delays 0, 0.2 and 0.4.
            if (!start.active || !start.passable || numbered[index(x, y)]) continue;
            // Upstream to the head of the chain: a neighbour against the fall (or to a
            // side) whose own fall leads onto this cell.
            int hx = x, hy = y;
            for (int guard = 0; guard < cells; ++guard) {
                const auto* back = PosChecker::GravityReverseSteps(picture.At(hx, hy).gravity);
                if (!back) break;
                bool moved = false;
                for (Vec2 d : *back) {
                    const int nx = hx + static_cast<int>(d.x), ny = hy + static_cast<int>(d.y);
                    // An End tile or a wall stops the climb, because the downstream walk ends on
                    // such a tile and would not reach this cell.
                    if (!picture.Inside(nx, ny) || picture.At(nx, ny).end || !picture.At(nx, ny).passable) continue;
                    const Vec2* down = fallStep(nx, ny);
                    if (!down || nx + static_cast<int>(down->x) != hx || ny + static_cast<int>(down->y) != hy) continue;
                    hx = nx;
                    hy = ny;
                    moved = true;
                    break;
                }
                if (!moved) break;
            }
            // Downstream from the head; an End tile or a wall takes its delay and ends
            // the chain.
            int cx = hx, cy = hy;
            // Only the start tile was tested for active, so the walk also numbers passable holes
            // on its way.
            for (int n = 0; n < cells && picture.Inside(cx, cy); ++n) {
                delays[index(cx, cy)] = 0.2f * static_cast<float>(n);
                numbered[index(cx, cy)] = 1;
                const ArrowTile& t = picture.At(cx, cy);
                const Vec2* down = fallStep(cx, cy);
                if (t.end || !t.passable || !down) break;
                cx += static_cast<int>(down->x);
                cy += static_cast<int>(down->y);
            }
        }
    }
    return delays;
}

float CameraSizeFor(float w, float h, float adsHeight) {
    if (!(h > w) || w <= 0) return 5.67f;
    const float ratio = h / w;
    // Tall screens scale up from 5.67 at the limit ratio, so the size does not jump there: 1000 by
    // 2000 gives about 6.38.
    if (ratio > 1.7786666f) return ratio * 5.67f / 1.7786666f;
    if (adsHeight > 90) return 5.67f;
    return ratio <= 1.5f ? 5.1f : 5.67f;
}

std::vector<MergedMission> MergeMissions(const std::vector<std::vector<int>>& ids,
                                         const std::vector<std::vector<int>>& quantities,
                                         const std::vector<std::vector<std::string>>& sprites) {
    std::vector<MergedMission> merged;
    for (std::size_t m = 0; m < ids.size(); ++m) {
        for (std::size_t k = 0; k < ids[m].size(); ++k) {
            // A mission with no matching quantity counts as 0 but is still listed. Id 401 with 12
            // in one map and 5 in the next becomes one entry of 17.
            const int quantity = m < quantities.size() && k < quantities[m].size() ? quantities[m][k] : 0;
            auto found = std::find_if(merged.begin(), merged.end(),
                                      [&](const MergedMission& e) { return e.id == ids[m][k]; });
            if (found != merged.end()) {
                found->quantity += quantity;
                continue;
            }
            merged.push_back({ids[m][k], quantity, m < sprites.size() && k < sprites[m].size() ? sprites[m][k] : ""});
        }
    }
    return merged;
}

int CoinsForNewStars(int oldStars, int stars) {
    static constexpr int kCoins[3] = {2, 3, 5};
    int coins = 0;
    // Clamping both ends keeps the index within 0 to 2. Going from 1 star to 3 pays 3 + 5 = 8; an
    // old count at or above the new one pays 0.
    for (int s = std::max(0, oldStars); s < std::min(stars, 3); ++s) coins += kCoins[s];
    return coins;
}

}  // namespace board
