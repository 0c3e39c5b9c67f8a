/*
 * Decides what the editor's choices and touches mean without changing anything itself: each
 * function takes plain values and returns an answer for the caller to carry out. PlanBrush is the
 * core, turning the selection, the templates it matched and the state of one cell into an action
 * or a refusal with its reason. The number parsers build on one another, from WholeNumber through
 * ParseInRange to ParseTimerCount.
 */
#include "editor/ToolRules.h"

#include <cctype>
#include <charconv>

namespace editor {

std::vector<Palette> ClearedBy(Palette chosen, bool drawsOverPiece) {
    switch (chosen) {
        case Palette::Tile: return {Palette::Middle, Palette::Piece, Palette::PieceObstacle, Palette::TileSetting};
        case Palette::Middle: return {Palette::Tile, Palette::Piece, Palette::PieceObstacle, Palette::TileSetting};
        case Palette::PieceObstacle:
            if (drawsOverPiece) return {Palette::Tile, Palette::Middle, Palette::TileSetting};
            return {Palette::Tile, Palette::Middle, Palette::Piece, Palette::TileSetting};
        // A piece clears the obstacle choice even if that obstacle draws over pieces, so to paint
        // both together the piece is chosen first and the obstacle second.
        case Palette::Piece: return {Palette::Tile, Palette::Middle, Palette::PieceObstacle};
        case Palette::TileSetting: return {Palette::Tile, Palette::Middle, Palette::PieceObstacle, Palette::Piece};
    }
    return {};
}

bool PieceChoiceFits(int blockIndex, BlockType type, int colourCount) {
    // A negative index means no piece is chosen, which fits a level of any colour count.
    if (blockIndex < 0) return true;
    // With four colours, indices 0 to 3 fit and 4 does not.
    if (type == BlockType::None || type == BlockType::Star) return blockIndex < colourCount;
    return true;
}

std::optional<int> WholeNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // std::from_chars reads a minus sign but not a plus, so the plus is taken off first.
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over, as in "12 3", or a value too large for an int gives none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInRange(std::string_view text, int lo, int hi) {
    const auto value = WholeNumber(text);
    // Both bounds are included: for a timer 1 and 9999 pass, 0 and 10000 do not.
    if (!value || *value < lo || *value > hi) return std::nullopt;
    return value;
}

std::optional<int> ParseTimerCount(std::string_view text) { return ParseInRange(text, 1, 9999); }

bool BrushSelected(const Selection& s) {
    return s.blockIndex != -1 || s.obstacleId != -1 || s.tileType == TileType::Nothing;
}

TileType NextTileType(TileType current, TileType tool) {
    // Start on a Start tile gives None, but Start on an End tile gives Start.
    if ((tool == TileType::Start || tool == TileType::End) && current == tool) return TileType::None;
    return tool;
}

std::optional<board::GravityType> GravityOfSwipe(engine::SwipeDirection swipe) {
    switch (swipe) {
        case engine::SwipeDirection::Left: return board::GravityType::Left;
        case engine::SwipeDirection::Right: return board::GravityType::Right;
        case engine::SwipeDirection::Up: return board::GravityType::Up;
        case engine::SwipeDirection::Down: return board::GravityType::Down;
        default: return std::nullopt;
    }
}

namespace {

BrushPlan Refuse(const char* why) { return {BrushAction::Nothing, false, false, why}; }

BrushPlan Empty(const CellView& cell) {
    return {cell.inBigBlock ? BrushAction::RemoveBigBlock : BrushAction::RemovePiece, false, false, nullptr};
}

bool AnyLayer(const CellView& cell) { return cell.hasTileLayer || cell.hasMidLayer || cell.hasBaseLayer; }

}  // namespace

BrushPlan PlanBrush(const Selection& s, const TemplateMatch& m, const CellView& cell, bool boardShown) {
    if (!boardShown) return Refuse("no board is shown: choose one first");

    // No piece and no piece obstacle is chosen, so this branch deals with layers and holes only.
    if (m.piece < 0 && s.blockIndex == -1) {
        if (s.obstacleId == -1 && s.tileType != TileType::Nothing) return {};
        if (m.middle >= 0) {
            // The refusals apply only to adding: a layer already there can be toggled off whatever
            // the cell is.
            if (!cell.hasMidLayer && cell.hole) return Refuse("a hole carries no obstacle");
            if (!cell.hasMidLayer && cell.wall) return Refuse("a wall carries nothing else");
            return {BrushAction::ToggleMiddle, false, false, nullptr};
        }
        if (m.base >= 0) return {};
        if (m.tile >= 0) {
            if (!cell.hasTileLayer) {
                if (cell.hole) return Refuse("a hole carries no obstacle");
                if (m.tileIsWall && (cell.hasPiece || cell.hasMidLayer || cell.hasBaseLayer))
                    return Refuse("a wall stands on an empty tile only");
            }
            return {BrushAction::ToggleTile, false, false, nullptr};
        }
        // An existing hole skips these tests, so it can be turned back at once.
        if (!cell.hole) {
            if (cell.hasPiece || AnyLayer(cell)) return Refuse("a hole needs an empty tile");
            if (cell.type != TileType::None) return Refuse("a Start or End tile cannot become a hole");
        }
        return {BrushAction::ToggleHole, false, false, nullptr};
    }

    // Comes before the other checks, so a touch on an occupied cell empties it whichever piece or
    // obstacle is chosen.
    if (cell.hasPiece) return Empty(cell);
    if (cell.hole) return Refuse("no piece stands on a hole");
    if (cell.wall) return Refuse("no piece stands on a wall");

    if (m.piece < 0) return {BrushAction::PlacePiece, false, s.blockType != BlockType::None, nullptr};

    // The kind is kept only if a piece is chosen, it has a special kind, and the obstacle is drawn
    // over it.
    const bool takesKind = s.blockIndex != -1 && s.blockType != BlockType::None && m.pieceDrawsOver;
    if (takesKind && s.blockType == BlockType::Escape) return Refuse("an escape piece carries no obstacle");
    // A level reads colour 0 under an obstacle as "any colour": it cannot be kept.
    if (s.blockIndex == 0 && s.blockType != BlockType::Escape && !takesKind)
        return Refuse("colour 0 under an obstacle reads back as a random colour: choose another, or none");
    // With no colour chosen, blockIndex is -1 and the colour is random; with colour 2, a star and
    // an obstacle drawn over it, the colour is fixed and the kind is taken.
    return {BrushAction::PlaceObstacle, s.blockIndex == -1, takesKind, nullptr};
}

}  // namespace editor
