/*
 * Draws the banners held by the scene root, opens the link that belongs to a tapped one, and pays
 * coins on closing when a stored time has passed. SetMakerGames fills two lists on the root,
 * sprites and links, paired by index; the builder draws from the first, and OpenUrl turns the
 * tapped image's sprite back into an index for the second. The builder and OnClose each read the
 * stored time for themselves, the one to show the reward line and the other to pay, so both must
 * keep using the same key and the same rule.
 */
#include "ui/PopupTolvane.h"

#include "core/Define.h"
#include "core/GameDataStoredValues.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/OfferSprites.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardRules.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

using core::ObjectManager;

std::vector<MakerGame> MakerGames() {
    // The three entries below index this list unchecked, so it must hold at least three names, in
    // the order of the titles.
    const std::vector<std::string>& sprites = MakerBannerSprites();
    const std::string& page = core::Define::MoreGameUrl;
    return {{sprites[0], "Pebble Drift", page + "/pebble-drift"},
            {sprites[1], "Lantern Rise", page + "/lantern-rise"},
            {sprites[2], "Moss Towers", page + "/moss-towers"}};
}

void SetMakerGames(ObjectManager& root) {
    // The offer sprites are registered before the lookups by name in the loop. Both lists are
    // cleared and then grown together, which keeps banner k and link k paired and lets a repeated
    // call replace the entries instead of doubling them.
    engine::SpriteTable& table = engine::Graphics::Of(root.engine()).sprites();
    RegisterOfferSprites(table);
    root.m_banners.clear();
    root.m_bannerUrlAND.clear();
    for (const MakerGame& game : MakerGames()) {
        root.m_banners.push_back(table.Find(game.sprite));
        root.m_bannerUrlAND.push_back(game.url);
    }
}

void PopupTolvane::OpenUrl(engine::Image* image) {
    PlayClick();
    ObjectManager* root = ObjectManager::Instance();
    if (!root || !image || !image->sprite) return;
    // This general page stays the link when a banner has no entry of its own: with three banners
    // and two links, the third banner opens it.
    std::string link = core::Define::MoreGameUrl;
    std::size_t k = 0;
    while (k < root->m_banners.size() && root->m_banners[k] != image->sprite) ++k;
    // The search stops at the first equal sprite, so banners need distinct sprites to reach their
    // own links. Reaching the end means no banner matched, and nothing is logged or opened.
    if (k == root->m_banners.size()) return;
    if (k < root->m_bannerUrlAND.size()) link = root->m_bannerUrlAND[k];
    LogEvent("TolvaneGame_Click_" + link, "", "");
    root->OpenUrl(link);
}

void PopupTolvane::OnClose() {
    if (m_closed) return;
    m_closed = true;
    engine::KeyValueStore& store = engine().store();
    const std::int64_t now = core::Static::NowTime();
    // The stored value is the moment the wait ends, not the moment of the last claim. With 1000
    // stored, the coins are due at 1000 but not yet at 999.
    if (rewards::MakerCoinsDue(core::ReadPlainDecimal(store, ObjectManager::kTolvaneRewardTimeKey), now)) {
        const auto action = core::PlayerAction();
        ObjectManager* root = ObjectManager::Instance();
        const int coins = root ? root->m_tolvaneCoinCount : 100;
        // The wait starts before the coins fly: leaving the game meanwhile cannot earn them twice.
        core::WritePlainDecimal(store, ObjectManager::kTolvaneRewardTimeKey, now + kRewardWait);
        core::SaveStoreOrLog(store, ObjectManager::kTolvaneRewardTimeKey);
        if (root && root->m_tolvaneCoin) root->m_tolvaneCoin->SetActive(false);
        PopupController* popups = PopupController::Instance();
        if (auto* coin = popups ? PopupController::Open<PopupGetFreeCoin>(popups->m_popupGetFreeCoin) : nullptr) {
            coin->Give(coins);
        } else {
            // No coin popup to fly them: the coins are still the player's.
            core::Static& s = *core::Static::Instance();
            // The clamp keeps the payment within 0 to 10000, so a negative count takes nothing
            // away and 12000 adds 10000.
            s.s_coinCount += rewards::ClampRewardCoins(coins);
            s.SaveUserData();
        }
    }
    Close(true);
}

// ---- template -------------------------------------------------------------------------

void BuildPopupTolvane(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    RegisterOfferSprites(engine::Graphics::Of(e).sprites());
    auto* popup = root.AddComponent<PopupTolvane>();
    look::PanelSpec spec;
    spec.title = Term("Ui_MakerGamesTitle");
    spec.size = {620, 940};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    // The listeners hold the popup weakly, so a tap that comes after it is gone does nothing.
    const engine::Weak<PopupTolvane> weak(popup);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = p.close;

    look::Line(e, p.body, Term("Ui_MakerGamesDesc"), look::Type::Body, {0, -46}, {540, 60});
    // The banners the root carries (scene data); the shipped ones where there is no root.
    std::vector<engine::SpriteRef> banners;
    if (ObjectManager* r = ObjectManager::Instance(); r && !r->m_banners.empty()) banners = r->m_banners;
    const std::vector<MakerGame> games = MakerGames();
    if (banners.empty())
        for (const MakerGame& game : games) banners.push_back(engine::Graphics::Of(e).sprites().Find(game.sprite));
    float y = -176;  // banner centres from the body's top
    // At most four banners are drawn, with centres at -176, -372, -568 and -764: each is 180 high
    // with a gap of 16.
    for (std::size_t i = 0; i < banners.size() && i < 4; ++i) {
        engine::GameObject* go = look::Widget(e, "Banner" + std::to_string(i + 1), p.body, {0.5f, 1}, {0, y}, {520, 180});
        auto* image = go->AddComponent<engine::Image>();
        // OpenUrl finds the link through this sprite, so changing it later would change or lose
        // the banner's link.
        image->SetSprite(banners[i]);
        auto* button = go->AddComponent<engine::Button>();
        const engine::Weak<engine::Image> img(image);
        button->onClick.AddListener([weak, img] {
            if (weak && img) weak->OpenUrl(img.Get());
        });
        // Titles come from MakerGames() by position, even when the sprites came from the root, so
        // the root's list must keep the same order. A fourth banner gets no title.
        if (i < games.size()) {
            engine::GameObject* name = look::Widget(e, "Title", go, {0.5f, 0}, {0, 14}, {480, 56});
            // The title strip lies over the banner and must not catch the tap meant for the
            // banner's button.
            look::Box(name, look::palette::kChip)->raycastTarget = false;
            look::Label(e, name, games[i].title, look::Type::Title, look::palette::kTextLight);
        }
        y -= 196;
    }
    // The coins of closing are promised only while they are due.
    if (rewards::MakerCoinsDue(core::ReadPlainDecimal(e.store(), ObjectManager::kTolvaneRewardTimeKey),
                               core::Static::NowTime())) {
        engine::GameObject* reward = look::Widget(e, "Reward", p.body, {0.5f, 0}, {0, 40}, {540, 60});
        // The same count and fallback of 100 as in OnClose; change them together, or the line
        // promises another amount than the one paid.
        const int coins = ObjectManager::Instance() ? ObjectManager::Instance()->m_tolvaneCoinCount : 100;
        look::Label(e, reward, TermFormat("Ui_MakerGamesReward", {std::to_string(coins)}), look::Type::Body,
                    look::palette::kTextMuted);
    }
}

}  // namespace ui
