/*
 * Fills a shop tile with its counts and its price, and hides it once its offer has been taken or
 * has run out. Start settles the product id first and only then asks the store link for the price,
 * because SetPrice can replace the id. OnEnable handles the beginner offer separately: it works
 * out the remaining seconds from the saved start time and hands them to a coroutine that rewrites
 * the label.
 */
#include "services/ShopItem.h"

#include <cstdio>

#include "core/Define.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"

namespace services {

namespace {

// "{n}" and "{n:00}" of the four values.
std::string Format(std::string_view pattern, const std::int64_t (&values)[4]) {
    // Only "{0" to "{3" with a closing brace is replaced; other text, an unclosed brace included,
    // is copied as it stands. With the value 7, "{1}" gives "7" and "{1:00}" gives "07".
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '3') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                const std::int64_t v = values[pattern[i + 1] - '0'];
                const bool twoDigits = pattern.substr(i + 2, close - i - 2) == ":00";
                char text[32];
                std::snprintf(text, sizeof text, twoDigits ? "%02lld" : "%lld", static_cast<long long>(v));
                out += text;
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

void Write(const engine::Weak<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

std::string ShopItem::BeginnerTimerText(std::int64_t remaining) {
    // For 100000 seconds: 1666 minutes, 1 day, 27 - 24 = 3 hours, 46 minutes and 40 seconds, shown
    // as "1 day 03:46:40". Below 2880 minutes the day count is 1 or 0, and both take "day".
    const std::int64_t minutes = remaining / 60;
    const std::int64_t days = minutes / 1440;
    const std::int64_t hours = minutes / 60 - days * 24;
    std::string pattern = kBeginnerTimerText;
    if (minutes < 2880)
        if (auto at = pattern.find("days"); at != std::string::npos) pattern.replace(at, 4, "day");
    const std::int64_t values[4] = {days, hours, minutes % 60, remaining % 60};
    return Format(pattern, values);
}

void ShopItem::SetText() {
    Write(m_textCoin, std::to_string(m_coinCount));
    Write(m_textItem1, "x" + std::to_string(m_item1Count));
    Write(m_textItem2, "x" + std::to_string(m_item2Count));
    Write(m_textItem3, "x" + std::to_string(m_item3Count));
    Write(m_textItem4, "x" + std::to_string(m_item4Count));
    Write(m_textItem5, "x" + std::to_string(m_item5Count));
}

void ShopItem::SetPrice() {
    core::Static* state = core::Static::Instance();
    if (m_isNoAds && m_productId.find("noads") != std::string::npos && state && state->s_isAdsFreeDC)
        m_productId = core::Define::IAP_NO_ADS_DC;
}

void ShopItem::Start() {
    if (m_isStartPack && core::GameData::Instance()->IsGetStartPackage()) {
        gameObject()->SetActive(false);
        return;
    }
    SetPrice();
    if (StoreLink* store = StoreLink::Find()) Write(m_textCost, store->GetLocalizedPrice(m_productId));
    SetText();
}

void ShopItem::OnEnable() {
    if (!m_isBeginnerPack) return;
    // Shown again: the countdown starts afresh from the offer's start.
    core::GameData* data = core::GameData::Instance();
    if (data->IsGetBeginnerPackage()) {
        gameObject()->SetActive(false);
        return;
    }
    if (!m_textBeginnerTimer) return;
    const std::int64_t start = core::GameData::ParseTime(data->BeginnerTime());
    const std::int64_t now = core::Static::NowTime();
    // Both ends belong to the offer: 259200 seconds remain at its start, and at 0 the routine
    // begins but hides the tile at once. Before the start or past the end the tile is hidden here.
    const std::int64_t remaining = start + kBeginnerSeconds - now;
    if (now >= start && remaining >= 0) {
        // Stopping the earlier routine first keeps two countdowns from writing to the same label.
        StopCoroutine("coBeginnerTimer");
        StartCoroutine("coBeginnerTimer", coBeginnerTimer(remaining));
    } else {
        gameObject()->SetActive(false);
    }
}

engine::Routine ShopItem::coBeginnerTimer(std::int64_t remaining) {
    // The routine counts its own one-second waits and does not read the clock again; OnEnable is
    // where the value is matched to the real time.
    for (;; --remaining) {
        if (remaining <= 0) {
            gameObject()->SetActive(false);
            co_return;
        }
        Write(m_textBeginnerTimer, BeginnerTimerText(remaining));
        co_await engine::WaitSecondsRealtime(1);
    }
}

}  // namespace services
