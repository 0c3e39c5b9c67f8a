// The banner's part of the game-scene root: the banner and the launch interstitial
// when the player leaves the title, and the bottom of the map screen raised over the
// banner (and lowered again when ads are removed).
#include "board/PuzzleManager.h"
#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/ui/RectTransform.h"
#include "services/AdsManager.h"

namespace core {

namespace {

constexpr float kBannerHeight = 110;
constexpr float kLaunchDelay = 0.5f;

engine::Routine LaunchAds() {
    co_await engine::WaitSeconds(kLaunchDelay);
    services::AdsManager* ads = services::AdsManager::HasInstance() ? services::AdsManager::Instance() : nullptr;
    if (!ads) co_return;
    ads->ShowBanner();
    ConfigManager* config = ConfigManager::Instance();
    const int level = config ? config->SHOW_LAUNCH_AD_LEVEL_ANDROID : 20;
    if (Static::Instance()->s_bestLevel > level) ads->ShowInterstitialAds(services::AdPlacement::Light);
}

// The board's framing reads this: the second bottom rectangle's height, or the only
// one's when the layout has a single rectangle.
engine::Vec3 AdsPos(const std::vector<engine::Weak<engine::RectTransform>>& bottom) {
    const engine::RectTransform* rect = bottom.size() > 1 ? bottom[1].Get() : bottom[0].Get();
    const float y = rect ? rect->anchoredPosition().y : 0;
    return {0, y / 100 * 0.8f, 0};
}

// The board frames its maps around what the banner leaves free.
void ShareWithBoard(const engine::Vec3& pos, float height) {
    if (board::PuzzleManager* board = board::PuzzleManager::Instance()) {
        board->m_adsPos = {pos.x, pos.y};
        board->m_adsHeight = height;
    }
}

}  // namespace

void ObjectManager::SetAds() {
    if (m_moveBottom.empty()) return;
    float height = 0;
    if (services::AdsManager::HasInstance() && !GameData::Instance()->IsAdsFree()) {
        StopCoroutine("LaunchAds");
        StartCoroutine("LaunchAds", LaunchAds());
        height = kBannerHeight;
    }
    // Raised from where they stood before any banner: a second call does not stack.
    const bool raised = m_moveBottomOriginOffsetMin.size() == m_moveBottom.size();
    std::vector<engine::Vec2> origins;
    for (std::size_t i = 0; i < m_moveBottom.size(); ++i) {
        engine::RectTransform* rect = m_moveBottom[i].Get();
        const engine::Vec2 origin = raised ? m_moveBottomOriginOffsetMin[i] : rect ? rect->offsetMin() : engine::Vec2{};
        origins.push_back(origin);
        if (rect) rect->SetOffsetMin({0, origin.y + height});
    }
    m_moveBottomOriginOffsetMin = std::move(origins);
    m_adsHeight = height;
    m_adsPos = AdsPos(m_moveBottom);
    ShareWithBoard(m_adsPos, m_adsHeight);
}

void ObjectManager::DestroyAds() {
    if (m_moveBottom.empty()) return;
    if (services::AdsManager::HasInstance()) services::AdsManager::Instance()->OnAdsRemoved();
    StopCoroutine("LaunchAds");
    // Only what SetAds saved is given back.
    const std::size_t saved = std::min(m_moveBottom.size(), m_moveBottomOriginOffsetMin.size());
    for (std::size_t i = 0; i < saved; ++i)
        if (engine::RectTransform* rect = m_moveBottom[i].Get()) rect->SetOffsetMin(m_moveBottomOriginOffsetMin[i]);
    m_moveBottomOriginOffsetMin.clear();
    m_adsHeight = 0;
    m_adsPos = AdsPos(m_moveBottom);
    ShareWithBoard(m_adsPos, m_adsHeight);
}

}  // namespace core
