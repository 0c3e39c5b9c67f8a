#pragma once
// The picture of each reward kind, by sprite name.
#include <string>

#include "ui/RewardRules.h"

namespace ui {
std::string RewardSprite(BonusItemType type);
}  // namespace ui
