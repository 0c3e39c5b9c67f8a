#pragma once
// Small boards drawn as text for the rule tables, the top row first, one token a cell:
//
//   tile [gravity] piece
//   tile:    .  plain    S  Start    E  End    x  hole    W  wall
//            P  portal entrance      Q  portal exit       G  goal (an End tile)
//   gravity: v ^ < >  (down when left out)
//   piece:   .  none     o  loose    F  fixed  B  marked to break   M  moving
//            N  new      g  goal piece         0-9  a cell of big block n
//
// so "S.o" would be read as tile S, gravity '.', which is not a gravity: write "So".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clearing/FallRules.h"
#include "clearing/GroupRules.h"

namespace clearing::testing {

inline std::vector<std::vector<std::string>> Tokens(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

inline Vec2 C(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

inline FallBoard ParseFall(const std::string& text) {
    const auto rows = Tokens(text);
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    FallBoard b(w, h);
    for (int r = 0; r < h; ++r) {
        EXPECT_EQ(static_cast<int>(rows[static_cast<std::size_t>(r)].size()), w) << "row " << r;
        for (int x = 0; x < w; ++x) {
            const std::string& t = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            const Vec2 p = C(x, h - 1 - r);
            TileFacts& tile = b.Tile(p);
            switch (t.front()) {
                case 'S': tile.start = true; break;
                case 'E': tile.end = true; break;
                case 'x': tile.active = false; break;
                case 'W': tile.passable = false; tile.active = false; break;
                case 'P': tile.portalStart = true; break;
                case 'Q': tile.portalEnd = true; break;
                case 'G': tile.goal = true; tile.end = true; break;
                default: break;
            }
            if (t.size() == 3) {
                switch (t[1]) {
                    case '^': tile.gravity = GravityType::Up; break;
                    case '<': tile.gravity = GravityType::Left; break;
                    case '>': tile.gravity = GravityType::Right; break;
                    default: tile.gravity = GravityType::Down; break;
                }
            }
            PieceFacts& q = b.Piece(p);
            const char pc = t.back();
            if (pc == '.') continue;
            q.present = true;
            switch (pc) {
                case 'F': q.fixed = true; break;
                case 'B': q.willBreak = true; break;
                case 'M': q.moving = true; break;
                case 'N': q.isNew = true; break;
                case 'g': q.goalPiece = true; break;
                default:
                    if (pc >= '0' && pc <= '9') {
                        q.bigBlockNum = pc - '0';
                        q.bigBlockLayer = true;
                    }
            }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (b.Piece(C(x, y)).bigBlockNum >= 0) b.bigRecords.push_back({b.Piece(C(x, y)).bigBlockNum, C(x, y)});
    b.MakeLists();
    return b;
}

// The pieces as text, top row first: '.' none, 'o' a piece, a digit a big-block cell.
inline std::string Pieces(const FallBoard& b) {
    std::string out;
    for (int y = b.rows - 1; y >= 0; --y) {
        for (int x = 0; x < b.columns; ++x) {
            const PieceFacts& q = b.Piece(C(x, y));
            if (x) out += ' ';
            out += !q.present ? '.' : q.bigBlockNum >= 0 ? static_cast<char>('0' + q.bigBlockNum) : 'o';
        }
        out += '\n';
    }
    return out;
}

// Rows of single tokens for the group rules: '.' empty, a digit a colour, '#' a held
// piece of colour 0 (its layer not matchable).
inline GroupBoard ParseGroup(const std::string& text) {
    const auto rows = Tokens(text);
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    GroupBoard g(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const char c = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)][0];
            GroupCell& cell = g.At(x, h - 1 - r);
            if (c == '.') continue;
            cell.piece = true;
            cell.colour = c == '#' ? 0 : c - '0';
            cell.matchable = c != '#';
        }
    return g;
}

}  // namespace clearing::testing
