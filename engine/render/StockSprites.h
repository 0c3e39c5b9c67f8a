#pragma once
// The art that exists before any asset does, drawn in code at start:
//
//   block_0 .. block_8    coloured pieces, 70 px; each colour also has its own shape
//                         (circle, rounded square, star, triangle, diamond, crescent,
//                         heart, cross, ring), so colours are told apart without colour
//   item_linev, item_lineh, item_bomb, item_rainbow, item_butterfly
//                         special pieces, 70 px, drawn light so a tint colours them
//   tile_0, tile_1        the two checkerboard tints of a cell, 70 px
//   frame_edge_{top,bottom,left,right}     70 by 12 px bars
//   frame_corner_{tl,tr,bl,br}             12 px outer corners
//   frame_inner_{tl,tr,bl,br}              12 px inner (concave) corners
//   obstacle_1 .. obstacle_5               a crate by hit points, darker and with more
//                                          pips as it has more
//   ui_white, ui_rounded (sliced), ui_circle, ui_check, ui_star, ui_arrow
//                         white shapes for widgets, to be tinted
//
// Every sprite has 100 pixels per world unit. Frame pivots sit on the cell's outline,
// so a piece is placed at the point of the cell it belongs to and grows outward: an
// edge at the middle of a cell side, an outer corner at the cell's corner, an inner
// corner at the corner point where the outline turns inward.
#include <string>

#include "engine/Math.h"

namespace engine {

class SpriteTable;

inline constexpr int kStockPieceColours = 9;
inline constexpr int kStockObstacleLevels = 5;
inline constexpr int kStockPiecePixels = 70;
inline constexpr int kStockFramePixels = 12;

// The base colour of a piece colour index (0 .. 8); white out of range.
Color StockPieceColour(int index);

// Shared with every table of the process (SpriteTable::AddAll): drawn once.
void AddStockSprites(SpriteTable& table);

}  // namespace engine
