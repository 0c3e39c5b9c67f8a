#pragma once
// "Demo": a board of stock pieces with a frame, and a few widgets over it. It shows
// that drawing, text, widgets and input work before the game has screens of its own,
// and it reports what the pointer reaches on stdout ("demo: ..." lines).
//
// Fixed places (logical screen pixels) that the program's tests rely on:
//   board cell (row r, column c), row 0 at the top: centre (80 + 70c, 395 + 70r)
//   piece colour of that cell: block_{(r + 2c) % 9}, except the specials and crates
//   title "Quenlit demo": yellow, centred at x 360 in the band y 30..110
//   button "Play": blue, x 380..640, y 1090..1190
//   list of 40 rows "Row n" (56 px each): x 40..340, y 1030..1250
namespace engine {
class Engine;
}

inline constexpr const char* kSceneDemo = "Demo";

void RegisterDemoScene(engine::Engine& engine);
