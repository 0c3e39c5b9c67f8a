#pragma once
// A fingerprint and a picture of the whole board, for determinism checks, playtests
// and tests that compare the board after each rest.
//
// BoardHash covers every built map, cell by cell (rows from row 0, columns from 0):
// the tile (hole, wall, gravity, type, and the base, tile and middle layers with their
// ids and hit points) and the piece (kind, colour, rainbow colour, obstacle layer id
// and hit points, big-block number, fixed). Positions on screen, running animations
// and the score are left out: two boards a player cannot tell apart hash the same.
// The value is FNV-1a 64 over those numbers, stable across runs, builds and machines.
#include <cstdint>
#include <string>

namespace board {

class PuzzleManager;

std::uint64_t BoardHash(const PuzzleManager& board);
// Only the current map's grids.
std::uint64_t CurrentMapHash(const PuzzleManager& board);

// The current map as text, the top row first, one token a cell separated by spaces:
//   .  empty cell        x  hole         W  wall
//   0-8  a plain piece of that colour      H V B R  line across, line down, bomb, rainbow
//   C  a combined special   E  an escape piece   K  a cell of a big block
//   #  a piece with any other obstacle layer
std::string BoardPicture(const PuzzleManager& board);

}  // namespace board
