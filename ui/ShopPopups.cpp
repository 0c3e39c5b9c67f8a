/*
 * Runs the popups that sell things: coins, boosters, ad removal, timed sales and the membership
 * offer. The builders at the end assemble the panels and product tiles, and BindTile joins each
 * tile's buy button to its popup's BuyItem. Store purchases go on to ObjectManager::BuyItem and
 * come back through a callback that holds the popup weakly, since it may be gone by then. Boosters
 * are paid here from the coin count in the shared Static object. Closing a sale or the membership
 * offer also stores the next UTC midnight in GameData.
 */
#include "ui/ShopPopups.h"

#include <chrono>
#include <cstdio>

#include "board/PuzzleManager.h"
#include "core/GameDataStoredValues.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/GameData.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "services/ProductGrants.h"
#include "services/ShopItem.h"
#include "ui/GameUi.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Vec2;

// Coin labels do not follow the count by themselves, so this is called again wherever the count
// may have changed.
void SetCoinText(const engine::Weak<engine::Text>& label) {
    if (label) look::SetLabel(label.Get(), std::to_string(core::Static::Instance()->s_coinCount));
}

bool AdsRemoved() { return core::GameData::Instance()->IsAdsFree(); }

// Does not ask whether ads were removed; callers test AdsRemoved themselves.
void Banner(bool shown) {
    if (services::AdsLink* ads = services::AdsLink::Find()) shown ? ads->ShowBanner() : ads->HideBanner();
}

// The index is one less than the number in the field name: 0 is s_item1Count, 4 is s_item5Count.
// Another index gives null, which PopupItemShop::BuyItem treats as nothing to sell. The pointer
// leads into the shared Static object, so a write through it changes the player's own count.
int* BoosterCount(int index) {
    core::Static& s = *core::Static::Instance();
    switch (index) {
        case 0: return &s.s_item1Count;
        case 1: return &s.s_item2Count;
        case 2: return &s.s_item3Count;
        case 3: return &s.s_item4Count;
        case 4: return &s.s_item5Count;
        default: return nullptr;
    }
}

// The tiles' buy buttons call the popup's BuyItem with the tile itself.
template <class Popup>
void BindTile(services::ShopItem* tile, Popup* popup) {
    if (!tile || !tile->m_buttonBuy) return;
    const engine::Weak<Popup> weak(popup);
    GameObject* sender = tile->gameObject();
    const engine::Weak<GameObject> s(sender);
    // The listener lives in the button, so popup and tile are both held weakly and a click after
    // either is gone does nothing. The tile's object goes along as the sender because it carries
    // the ShopItem that names the product.
    tile->m_buttonBuy->onClick.AddListener([weak, s] {
        if (weak && s) weak->BuyItem(s.Get());
    });
}

// A product tile: its name, what it gives and the store's price on its buy button.
services::ShopItem* MakeTile(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& product,
                             const std::string& title, Vec2 at, Vec2 size = {520, 96}) {
    GameObject* row = look::Widget(e, name, parent, {0.5f, 1}, at, size);
    look::Box(row, look::palette::kInset)->raycastTarget = false;
    // With centred widgets in a row 520 wide, the title covers 10 to 290 from the left and the buy
    // button 315 to 505. A wider title therefore needs the button moved or narrowed as well.
    GameObject* label = look::Widget(e, "Title", row, {0, 0.5f}, {150, 0}, {280, size.y - 16});
    engine::Text* text = look::Label(e, label, title, look::Type::Button, look::palette::kTextDark,
                                     engine::Alignment::MiddleLeft);
    auto* tile = row->AddComponent<services::ShopItem>();
    tile->m_productId = services::ProductId(product);
    // The flags are taken from the short product name, not from the store id made above. A new
    // ad-free or subscription product has to be added to these comparisons too.
    tile->m_isNoAds = product == "noads" || product == "noads.dc1";
    tile->m_isSubscription = product == "week" || product == "month" || product == "year";
    look::ButtonParts buy =
        look::MakeButton(e, row, "ButtonBuy", "", look::ButtonStyle::Primary, {1, 0.5f}, {-110, 0}, {190, size.y - 20});
    // The button is made with an empty label, which becomes the tile's cost text.
    // PopupMemberShip::ShowPrices relies on that emptiness to find tiles that still have no price.
    tile->m_buttonBuy = buy.button;
    tile->m_textCost = buy.label;
    (void)text;
    return tile;
}

}  // namespace

// The day is cut in UTC, not in the player's time zone. At 23:59 the result is one minute away; at
// exactly 00:00 it is the midnight 24 hours later. The engine's clock is used while an engine
// exists, the system clock otherwise.
std::int64_t NextMidnight() {
    engine::Engine* e = engine::Engine::Current();
    const auto now = e ? e->utc().Now() : std::chrono::system_clock::now();
    return core::Static::NowTime(std::chrono::floor<std::chrono::days>(now) + std::chrono::days{1});
}

// Splits seconds into days and h:mm:ss. For 90061 the hours are 25, giving "1 Day 1:01:01"; 172800
// gives "2 Days 0:00:00". The plural starts at 48 hours, so anything shorter, even under a day,
// reads "Day". Expects a value that is not negative; coCountdown calls it only above zero.
std::string SaleTimerText(std::int64_t remaining) {
    const std::int64_t hours = remaining / 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%lld %s %lld:%02lld:%02lld", static_cast<long long>(hours / 24),
                  hours < 48 ? "Day" : "Days", static_cast<long long>(hours % 24),
                  static_cast<long long>((remaining / 60) % 60), static_cast<long long>(remaining % 60));
    return text;
}

// ---- coin shop ------------------------------------------------------------------------

void PopupShop::Start() {
    PopupStart();
    SetCoinText(m_textCoin);
    // A player without ads has nothing to gain from this tile, so it is hidden before the shop is
    // used.
    if (AdsRemoved() && m_noadsItem) m_noadsItem->SetActive(false);
    // The banner is put away while the shop is open; OnDestroy decides whether it comes back.
    if (!AdsRemoved()) Banner(false);
}

// Wraps the caller's function so the shop hides its own ad-removal button first. The caller is
// told only whether ads were removed; the first flag of the purchase answer is not passed on. The
// callback still reaches the caller if the shop has been destroyed meanwhile.
void PopupShop::SetCallback(std::function<void(bool isNoAds)> callback) {
    const engine::Weak<PopupShop> self(this);
    m_callback = [self, callback = std::move(callback)](bool, bool isNoAds) {
        if (self && isNoAds && self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
        if (callback) callback(isNoAds);
    };
}

void PopupShop::BuyItem(GameObject* sender) {
    // A shop opened without SetCallback gets this smaller handler, so the root is handed a usable
    // callback in either case. It is kept in m_callback and reused by later purchases.
    if (!m_callback) {
        const engine::Weak<PopupShop> self(this);
        m_callback = [self](bool, bool isNoAds) {
            if (self && isNoAds && self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
        };
    }
    // The coin label and the ad tile are passed along so the purchase can update them. Without a
    // root the click has no effect.
    if (core::ObjectManager* root = core::ObjectManager::Instance())
        root->BuyItem(sender, m_textCoin.Get(), m_noadsItem.Get(), m_audioGetCoin, m_callback);
}

void PopupShop::OnClose() {
    // Runs before Close, while the shop still exists. The booster shop uses it to refresh its own
    // coin label.
    if (m_close) m_close();
    Close(true);
}

// Logs the click before the video and the "Done" event only once the reward was earned, so the two
// can be compared. Coins are given through the free-coin popup, not added here.
void PopupShop::OnGetFreeCoin() {
    LogEvent("ShowVideoAdsReward", "Shop", "Click_100");
    const engine::Weak<PopupShop> self(this);
    ShowRewardVideo([self](bool rewarded) {
        if (!rewarded) return;
        LogEvent("ShowVideoAdsReward", "Shop", "Done_100");
        // The video counted for its mission and its reward are one save.
        const auto videoAction = core::PlayerAction();
        CountRewardedVideo();
        PopupController* popups = PopupController::Instance();
        auto* coin = popups ? PopupController::Open<PopupGetFreeCoin>(popups->m_popupGetFreeCoin) : nullptr;
        if (!coin) return;
        coin->Give(kFreeCoins);
        // The shop may be closed before that popup reports back; its label is then left alone.
        coin->m_callback = [self] {
            if (self) SetCoinText(self->m_textCoin);
        };
    });
}

void PopupShop::OnDestroy() {
    // A purchase may still be under way when the shop goes, so the busy sign is taken down here as
    // well.
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
    // The banner comes back on the map and during a level, not over the level-complete popup.
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    // The complete holder's activeSelf can stay true while the display around it is hidden, so
    // both states are needed. Display shown with the complete popup open gives no banner; display
    // hidden gives one, whatever the holder says. Without a board manager, or with ads removed, it
    // stays off.
    CanvasGame* display = CanvasGame::Find();
    const bool gameShown = display && display->gameObject()->activeInHierarchy();
    const bool completeShown = display && display->m_popupComplete && display->m_popupComplete->activeSelf();
    if (board && (!gameShown || !completeShown) && !AdsRemoved()) Banner(true);
    // This override replaces the base method, so the base clean-up has to be called explicitly.
    core::BackManager::OnDestroy();
}

// ---- booster shop ---------------------------------------------------------------------

void PopupItemShop::Start() {
    PopupStart();
    SetCoinText(m_textCoin);
    if (m_textNeedCoin) look::SetLabel(m_textNeedCoin.Get(), std::to_string(m_needCoin));
}

// Sells boosters for coins already owned. With too few coins it opens the coin shop over itself
// and buys nothing; the player has to press buy again after topping up.
void PopupItemShop::BuyItem() {
    PlayClick();
    int* count = BoosterCount(m_itemIndex);
    // A shop that does not say what it sells, or sells it for nothing, takes no coins
    // and gives nothing.
    if (!count || m_needCoin <= 0) {
        engine::Log::Warning("booster shop: item ", m_itemIndex, " at ", m_needCoin, " coins is not for sale");
        return;
    }
    core::Static& s = *core::Static::Instance();
    if (s.s_coinCount >= m_needCoin) {
        // Created before the first change and alive until the return, so that boosters, coins and
        // mission progress are saved together. Without it, one could be stored without the others.
        const auto action = core::PlayerAction();
        *count += kBoostersPerSale;
        // With 1000 coins and a price of 300, 700 remain and the mission below rises by 300.
        s.s_coinCount -= m_needCoin;
        core::GameData& data = *core::GameData::Instance();
        // Mission 4 measures coins spent, so it grows by the price and not by one.
        data.SetDailyMission(4, data.GetDailyMission(4) + m_needCoin);
        if (s.s_coinCount < 0) s.s_coinCount = 0;
        s.SaveUserData();
        Close(false);
        return;
    }
    PopupController* popups = PopupController::Instance();
    auto* shop = popups ? PopupController::Open<PopupShop>(popups->m_popupShop) : nullptr;
    if (!shop) return;
    const engine::Weak<PopupItemShop> self(this);
    // This popup stays open beneath the coin shop, so it must be told of purchases: its own ad
    // button and coin label would otherwise keep showing the old state.
    shop->SetCallback([self](bool isNoAds) {
        if (!self) return;
        if (isNoAds && self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
        SetCoinText(self->m_textCoin);
    });
    // Coins from a rewarded video do not pass through the purchase callback, so the label is
    // refreshed on closing too.
    shop->m_close = [self] {
        if (self) SetCoinText(self->m_textCoin);
    };
}

// ---- sales ----------------------------------------------------------------------------

void PopupSale::SetRemainTime(std::int64_t seconds) {
    m_remainTime = seconds;
    // The running countdown is stopped first. Two at once would each take a second off
    // m_remainTime, and the timer would run at double speed.
    StopCoroutine("coCountdown");
    StartCoroutine("coCountdown", coCountdown());
}

// The first pass shows the starting value without subtracting. From 3 it shows 3, 2 and 1 a second
// apart, then one second later reaches 0, disables the button and ends. A start at zero or below
// disables the button at once and writes no text.
engine::Routine PopupSale::coCountdown() {
    for (bool first = true;; first = false) {
        if (!first) --m_remainTime;
        if (m_remainTime <= 0) {
            // The sale is over: the popup stays with its last text, but sells nothing more.
            if (m_buttonBuy) m_buttonBuy->interactable = false;
            co_return;
        }
        if (m_textTimer) look::SetLabel(m_textTimer.Get(), SaleTimerText(m_remainTime));
        // Waits in real time, so the sale keeps running down while game time is stopped.
        co_await engine::WaitSecondsRealtime(1);
    }
}

void PopupNoAds::Start() {
    PopupStart();
    if (services::StoreLink* store = services::StoreLink::Find()) {
        const std::string origin = store->GetLocalizedPrice(core::Define::IAP_NO_ADS);
        const std::string discount = store->GetLocalizedPrice(core::Define::IAP_NO_ADS_DC);
        // An empty string means the store has no price to give; the label then keeps what it has,
        // which is the empty text from the builder.
        if (!origin.empty() && m_textOriginPrice) look::SetLabel(m_textOriginPrice.Get(), origin);
        if (!discount.empty() && m_textDiscountPrice) look::SetLabel(m_textDiscountPrice.Get(), discount);
    }
}

void PopupNoAds::BuyItem(GameObject* sender) {
    // A second guard beside the disabled button: once the sale is over, a call that still arrives
    // starts no purchase.
    if (!OnSale()) return;
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root) return;
    const engine::Weak<PopupNoAds> self(this);
    // There is no coin label or ad tile here to update, so nulls are passed. Only an answer that
    // says ads were removed closes the offer; any other leaves it open for another try.
    root->BuyItem(sender, nullptr, nullptr, {}, [self](bool, bool isNoAds) {
        if (!self || !isNoAds) return;
        if (self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
        self->OnClose();
    });
}

// Runs for the close button and after a purchase alike. The time is stored before the callback, so
// a callback that reads it finds the new value, and Close comes last.
void PopupNoAds::OnClose() {
    core::GameData::Instance()->SetNoAdsEventTime(NextMidnight());
    if (m_callback) m_callback();
    Close(true);
}

void PopupEventPackage::Start() {
    PopupStart();
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    // The package contents come from the configuration and must be on the tile before SetText
    // writes them out. Without a tile only the discount text is set.
    if (services::ShopItem* tile = m_shopItem.Get()) {
        tile->m_coinCount = config.PACKAGE_EVENT_COIN;
        tile->m_item1Count = config.PACKAGE_EVENT_ITEM1;
        tile->m_item2Count = config.PACKAGE_EVENT_ITEM2;
        tile->m_item3Count = config.PACKAGE_EVENT_ITEM3;
        tile->m_item4Count = config.PACKAGE_EVENT_ITEM4;
        tile->m_item5Count = config.PACKAGE_EVENT_ITEM5;
        tile->SetText();
    }
    if (m_textDiscount) look::SetLabel(m_textDiscount.Get(), config.PACKAGE_EVENT_DISCOUNT);
}

void PopupEventPackage::BuyItem(GameObject* sender) {
    if (!OnSale()) return;
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root) return;
    const engine::Weak<PopupEventPackage> self(this);
    root->BuyItem(sender, nullptr, nullptr, {}, [self](bool success, bool) {
        if (!self || !success) return;
        // The event's id is stored only after a successful purchase, which keeps a bought package
        // apart from one that was merely closed. OnClose(true) then tells the same to the
        // callback.
        core::GameData::Instance()->SetPackageEventId(core::ConfigManager::Instance()->PACKAGE_EVENT_ID);
        self->OnClose(true);
    });
}

// The next midnight is stored whether or not the package was bought; only the callback learns the
// difference.
void PopupEventPackage::OnClose(bool isBought) {
    core::GameData::Instance()->SetPackageEventTime(NextMidnight());
    if (m_callback) m_callback(isBought);
    Close(true);
}

// ---- membership offer ----------------------------------------------------------------

void PopupMemberShip::Start() {
    PopupStart();
    // The store may not have its prices yet when the popup starts. The result decides whether
    // Update keeps asking.
    m_pricesShown = ShowPrices();
    m_pricesAskedAt = engine().time().unscaledTime;
    if (m_price) m_price->SetActive(true);
}

void PopupMemberShip::Update() {
    if (m_pricesShown) return;
    // Asked again four times a second, not every frame: finding the store walks the scene.
    const double now = engine().time().unscaledTime;
    if (now - m_pricesAskedAt < 0.25) return;
    m_pricesAskedAt = now;
    m_pricesShown = ShowPrices();
}

// Returns true only when the week, month and year prices are all known. Until then each try
// rewrites the policy text, with empty strings in place of missing prices. The vector's order is
// the order of the term's arguments, so it must not be changed alone.
bool PopupMemberShip::ShowPrices() {
    const services::StoreLink* store = services::StoreLink::Find();
    auto price = [store](const std::string& id) { return store ? store->GetLocalizedPrice(id) : std::string(); };
    const std::vector<std::string> prices = {price(core::Define::IAP_SUB_WEEK), price(core::Define::IAP_SUB_MONTH),
                                             price(core::Define::IAP_SUB_YEAR)};
    if (m_textPolicy) look::SetLabel(m_textPolicy.Get(), TermFormat("UI_SubscriptionDesc", prices));
    const bool known = !prices[0].empty() && !prices[1].empty() && !prices[2].empty();
    // Only empty cost labels are filled, so a price already on a tile is kept. The store pointer
    // can be used here without a test: with no store all three prices are empty and `known` is
    // false.
    if (known && m_price)
        for (services::ShopItem* tile : m_price->GetComponentsInChildren<services::ShopItem>(true))
            if (tile->m_textCost && tile->m_textCost->text().empty())
                look::SetLabel(tile->m_textCost.Get(), store->GetLocalizedPrice(tile->m_productId));
    return known;
}

void PopupMemberShip::BuyItem(GameObject* sender) {
    // A click that arrives after the offer was closed starts no purchase.
    if (m_closed) return;
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root) return;
    const engine::Weak<PopupMemberShip> self(this);
    root->BuyItem(sender, nullptr, nullptr, {}, [self](bool success, bool) {
        if (!self || !success) return;
        // Noted before OnClose runs the callback. If someone waits for the answer, that code
        // decides what follows; otherwise the membership bonus popup is opened from here.
        const bool waited = static_cast<bool>(self->m_callback);
        self->OnClose(true);
        if (waited) return;
        PopupController* popups = PopupController::Instance();
        if (popups && popups->m_popupMemberShipBonus) popups->m_popupMemberShipBonus->SetActive(true);
    });
}

void PopupMemberShip::OnClose(bool isBought) {
    // Closing happens once. A purchase answer that comes after the close button, or a second tap,
    // ends here. The flag is set before the callback, so a callback that calls OnClose again also
    // returns at once.
    if (m_closed) return;
    m_closed = true;
    core::GameData::Instance()->SetMemberShipTime(std::to_string(NextMidnight()));
    if (m_callback) m_callback(isBought);
    Close(false);
}

void PopupMemberShip::OnClickPrivacyPolicy() {
    PlayClick();
    if (core::ObjectManager* root = core::ObjectManager::Instance()) root->OpenPrivacyPolicy();
}

void PopupMemberShip::OnClickTermsOfService() {
    PlayClick();
    if (core::ObjectManager* root = core::ObjectManager::Instance()) root->OpenUrl(core::Define::TermsOfService);
}

// ---- templates ------------------------------------------------------------------------

void BuildPopupShop(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupShop>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Shop");
    spec.size = {620, 1000};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    look::ChipParts coins = look::MakeChip(e, p.body, "Coins", "ui_circle", look::palette::kGold, "0", {0.5f, 1}, {0, -50});
    popup->m_textCoin = coins.count;
    struct Pack {
        const char* suffix;
        int coins;
    };
    // The suffix selects the product, while the number goes only into the tile's title. The tile
    // is not told the amount here, so the number must match what the product really grants.
    const Pack packs[] = {{"coins1", 200}, {"coins5", 1200}, {"coins10", 2600}, {"coins30", 8400}, {"coins50", 15000}};
    // Tiles are 96 high and 108 apart, which leaves gaps of 12. The five packs sit at -140 down to
    // -572 and the ad tile follows at -680; another pack pushes it down by 108 towards the
    // free-coin button.
    float y = -140;
    for (const Pack& pack : packs) {
        services::ShopItem* tile = MakeTile(e, p.body, std::string("Tile_") + pack.suffix, pack.suffix,
                                            TermFormat("Ui_CoinPack", {std::to_string(pack.coins)}), {0, y});
        BindTile(tile, popup);
        y -= 108;
    }
    services::ShopItem* noads = MakeTile(e, p.body, "Tile_noads", "noads", Term("Ui_RemoveAds"), {0, y});
    BindTile(noads, popup);
    // Kept so Start can hide the tile and BuyItem can pass it to the root.
    popup->m_noadsItem = noads->gameObject();
    const engine::Weak<PopupShop> weak(popup);
    // The label uses the same constant that OnGetFreeCoin pays out, so the promise and the reward
    // stay equal.
    look::MakeButton(e, p.body, "ButtonFreeCoin", TermFormat("Ui_FreeCoinVideo", {std::to_string(PopupShop::kFreeCoins)}),
                     look::ButtonStyle::Video, {0.5f, 0}, {0, 70}, {420, 100})
        .button->onClick.AddListener([weak] {
            if (weak) weak->OnGetFreeCoin();
        });
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = p.close;
}

void BuildPopupItemShop(GameObject& root, int index, int price) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupItemShop>();
    // Both values are set while building because Start shows the price and BuyItem refuses a price
    // of zero or less.
    popup->m_itemIndex = index;
    popup->m_needCoin = price;
    // In the order of BoosterCount: hammer, line, star, shuffle, bomb. Reordering one without the
    // other would sell a different booster from the one in the title.
    static const char* const kNames[] = {"Ui_ItemHammerTitle", "Ui_ItemLineTitle", "Ui_ItemStarTitle",
                                         "Ui_ItemShuffleTitle", "Ui_ItemBombTitle"};
    look::PanelSpec spec;
    // An index outside 0 to 4 gets the general shop title instead of reading past the table;
    // BuyItem then refuses the sale.
    spec.title = index >= 0 && index < 5 ? Term(kNames[index]) : Term("Ui_Shop");
    spec.size = {600, 620};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    look::ChipParts coins = look::MakeChip(e, p.body, "Coins", "ui_circle", look::palette::kGold, "0", {0.5f, 1}, {0, -50});
    popup->m_textCoin = coins.count;
    GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -170}, {520, 120});
    look::Label(e, desc, TermFormat("Ui_ItemShopDesc", {std::to_string(PopupItemShop::kBoostersPerSale)}), look::Type::Title);
    const engine::Weak<PopupItemShop> weak(popup);
    look::ButtonParts buy =
        look::MakeButton(e, p.body, "ButtonBuy", std::to_string(price), look::ButtonStyle::Primary, {0.5f, 0}, {0, 80}, {300, 110});
    buy.button->onClick.AddListener([weak] {
        if (weak) weak->BuyItem();
    });
    // Kept so Start can write the price again from m_needCoin, which may have been changed after
    // the build.
    popup->m_textNeedCoin = buy.label;
    p.close->onClick.AddListener([weak] {
        if (weak) weak->Close();
    });
    popup->m_button = p.close;
}

void BuildPopupNoAds(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupNoAds>();
    look::PanelSpec spec;
    spec.title = Term("Ui_NoAdsSale");
    spec.size = {600, 700};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    GameObject* timer = look::Widget(e, "Timer", p.body, {0.5f, 1}, {0, -60}, {420, 60});
    popup->m_textTimer = look::Label(e, timer, "", look::Type::Title, look::palette::kDanger);
    GameObject* origin = look::Widget(e, "OriginPrice", p.body, {0.5f, 1}, {0, -160}, {420, 60});
    popup->m_textOriginPrice = look::Label(e, origin, "", look::Type::Body, look::palette::kTextMuted);
    GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -260}, {520, 120});
    look::Label(e, desc, Term("Ui_RemoveAds"), look::Type::Title);
    services::ShopItem* tile = MakeTile(e, p.body, "Tile_noads", "noads.dc1", Term("Ui_RemoveAds"), {0, -400});
    // Takes the label away from the tile, because this popup fills it itself with the discount
    // price in Start. The next lines find the same label again through the buy button.
    tile->m_textCost.Reset();
    // The countdown in PopupSale disables the purchase through this reference.
    popup->m_buttonBuy = tile->m_buttonBuy;
    popup->m_textDiscountPrice = tile->m_buttonBuy->gameObject()->GetComponentInChildren<engine::Text>();
    BindTile(tile, popup);
    const engine::Weak<PopupNoAds> weak(popup);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = p.close;
}

void BuildPopupEventPackage(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupEventPackage>();
    look::PanelSpec spec;
    spec.title = Term("Ui_PackageSale");
    spec.size = {600, 720};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    GameObject* timer = look::Widget(e, "Timer", p.body, {0.5f, 1}, {0, -60}, {420, 60});
    popup->m_textTimer = look::Label(e, timer, "", look::Type::Title, look::palette::kDanger);
    GameObject* discount = look::Widget(e, "Discount", p.body, {0.5f, 1}, {0, -140}, {300, 70});
    popup->m_textDiscount = look::Label(e, discount, "", look::Type::Display, look::palette::kDanger);
    services::ShopItem* tile = MakeTile(e, p.body, "Tile_event", "event12", Term("Ui_Package"), {0, -300});
    look::ChipParts coins = look::MakeChip(e, p.body, "PackageCoins", "ui_circle", look::palette::kGold, "", {0.5f, 1}, {0, -400});
    // The chip lies outside the tile but is handed to it, so SetText can write the package's coins
    // there.
    tile->m_textCoin = coins.count;
    popup->m_shopItem = tile;
    popup->m_buttonBuy = tile->m_buttonBuy;
    BindTile(tile, popup);
    const engine::Weak<PopupEventPackage> weak(popup);
    p.close->onClick.AddListener([weak] {
        // The close button reports that nothing was bought; only a successful purchase passes
        // true.
        if (weak) weak->OnClose(false);
    });
    popup->m_button = p.close;
}

// Builds both forms of the offer: the simple one has a single line of text and a lower panel, the
// full one a row for each advantage. Plans, policy text and buttons are shared.
void BuildPopupMemberShip(GameObject& root, bool simple) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupMemberShip>();
    look::PanelSpec spec;
    spec.title = Term("Ui_MemberOfferTitle");
    spec.size = simple ? engine::Vec2{620, 940} : engine::Vec2{620, 1060};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupMemberShip> weak(popup);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose(false);
    });
    popup->m_button = p.close;

    // Heights from the body's top: the crown, what the membership gives, the plans.
    look::Icon(e, p.body, "ui_crown", {0.5f, 1}, {0, simple ? -64.0f : -70.0f}, simple ? 90.0f : 104.0f);
    // The upper edge of the plans. In the simple form the line ends at -180 and the plans start at
    // -200; in the full form the third row ends at -313 and they start at -330.
    float top = 0;
    if (simple) {
        look::Line(e, p.body, Term("Ui_MemberPerkShort"), look::Type::Body, {0, -140}, {540, 80});
        top = -200;
    } else {
        float y = -160;
        for (const char* perk : {"Ui_MemberPerkNoAds", "Ui_MemberPerkDaily", "Ui_MemberPerkSpin"}) {
            GameObject* row = look::Widget(e, perk, p.body, {0.5f, 1}, {0, y}, {540, 58});
            look::Icon(e, row, "ui_star", {0, 0.5f}, {24, 0}, 36)->color = look::palette::kGold;
            GameObject* text = look::Widget(e, "Text", row, {0, 0.5f}, {290, 0}, {480, 58});
            look::Label(e, text, Term(perk), look::Type::Body, look::palette::kTextDark, engine::Alignment::MiddleLeft);
            y -= 62;
        }
        top = -330;
    }
    // Three tiles at steps of 108. Widgets are placed by their centre, so half of this height is
    // taken off `top` below, and the first tile sits at -54. A fourth plan needs another 108.
    constexpr float kPlansHeight = 324;
    GameObject* plans = look::Widget(e, "Price", p.body, {0.5f, 1}, {0, top - kPlansHeight / 2}, {540, kPlansHeight});
    // ShowPrices looks for tiles under this object, so the plan tiles have to stay its children.
    popup->m_price = plans;
    struct Plan {
        const char* suffix;
        const char* term;
    };
    float ty = -54;
    // The short names must be ones that MakeTile recognises, or the tiles would not be marked as
    // subscriptions.
    for (const Plan plan : {Plan{"week", "Ui_MemberWeek"}, Plan{"month", "Ui_MemberMonth"}, Plan{"year", "Ui_MemberYear"}}) {
        services::ShopItem* tile =
            MakeTile(e, plans, std::string("Tile_") + plan.suffix, plan.suffix, Term(plan.term), {0, ty});
        BindTile(tile, popup);
        ty -= 108;
    }

    // Anchored to the bottom: the text covers 84 to 244 and the two buttons below it 12 to 76. It
    // stays empty until ShowPrices fills it.
    GameObject* policy = look::Widget(e, "Policy", p.body, {0.5f, 0}, {0, 164}, {560, 160});
    popup->m_textPolicy = look::Label(e, policy, "", look::Type::Caption, look::palette::kTextMuted);
    look::ButtonParts privacy = look::MakeButton(e, p.body, "ButtonPrivacy", Term("Ui_PrivacyPolicy"),
                                                 look::ButtonStyle::Secondary, {0.5f, 0}, {-140, 44}, {260, 64});
    privacy.button->onClick.AddListener([weak] {
        if (weak) weak->OnClickPrivacyPolicy();
    });
    look::ButtonParts terms = look::MakeButton(e, p.body, "ButtonTerms", Term("Ui_TermsOfService"),
                                               look::ButtonStyle::Secondary, {0.5f, 0}, {140, 44}, {260, 64});
    terms.button->onClick.AddListener([weak] {
        if (weak) weak->OnClickTermsOfService();
    });
}

}  // namespace ui
