#pragma once
// The quick road for reading a level text: one pass of the JSON parser's event
// interface straight into LevelData, with no document in between (a large level is
// some five thousand values, and building and freeing their tree cost most of a load).
//
// It takes only the plain shape the game's writer and editor produce: known keys each
// once, whole numbers that fit an int, cells of 13 or 14 numbers. Anything else (a
// parse error, a fraction, an unknown or repeated key, a value of the wrong kind)
// comes back empty, and the caller decodes the text the careful way, whose messages
// name every problem; so this road never decides what a refusal says.
#include <optional>
#include <string_view>

#include "board/LevelFile.h"

namespace board {

// The level as DecodeLevel would read it with no problem and no warning, or nothing.
std::optional<LevelData> ReadPlainLevelText(std::string_view text);

}  // namespace board
