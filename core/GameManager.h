#pragma once
// A marker component carried by the game scene; it holds nothing and does nothing.
#include "engine/Component.h"

namespace core {

class GameManager : public engine::Component {};

}  // namespace core
