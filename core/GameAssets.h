#pragma once
// The resources the game cannot start without, and the one message a program gives
// when its assets folder lacks them.
#include <string>
#include <vector>

#include "engine/AssetsDir.h"
#include "engine/Result.h"

namespace core {

// Resource paths ("Maps/0001", "Obstacles/Block", ...) every run reads.
std::vector<std::string> RequiredAssets();

// Fails, naming the folder, how it was chosen, what is missing and how to point the
// program at another folder, when the folder does not exist or lacks any of them.
engine::Status CheckGameAssets(const engine::AssetsDir& assets);

}  // namespace core
