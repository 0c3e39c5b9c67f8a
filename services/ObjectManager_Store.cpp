// The game-scene root's buy step: every purchase button of every popup comes here.
#include "core/ObjectManager.h"
#include "services/StoreManager.h"

namespace core {

void ObjectManager::BuyItem(engine::GameObject* sender, engine::Text* textCoin, engine::GameObject* noadsItem,
                            engine::ClipRef audioGetCoin, std::function<void(bool, bool)> callback) {
    services::StoreManager::Instance()->BuyItem(sender, textCoin, noadsItem, std::move(audioGetCoin), std::move(callback));
}

void ObjectManager::BuyItem(engine::GameObject* sender) { BuyItem(sender, nullptr, nullptr, {}, {}); }

}  // namespace core
