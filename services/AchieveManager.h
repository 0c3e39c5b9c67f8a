#pragma once
// Turns game moments into achievement reports. Only the level achievements report:
// winning one of the listed levels (the level played, so a replay reports again;
// the service keeps an achievement once it has it). The other hooks are the places
// the game calls at its moments; they report nothing.
//
// A component of the game scene; every caller first checks that Instance() exists.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace services {

class AchieveManager : public engine::Component {
public:
    static AchieveManager* Instance() { return _instance.Get(); }

    std::vector<int> m_levelChecker{10, 50, 100, 200, 400, 600, 1000};
    std::vector<std::string> m_levelCheckerId;  // same order; from the settings when created

    AchieveManager();

    void LevelChecker();

    void CrackerChecker() {}
    void FlyChecker() {}
    void BerryChecker() {}
    void IcePopChecker() {}
    void GingerChecker() {}
    void MouseChecker() {}
    void ItemChecker() {}
    void RainBowChecker() {}
    void GiftBoxChecker() {}
    void OpenShopChecker() {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Weak<AchieveManager> _instance;
};

}  // namespace services
