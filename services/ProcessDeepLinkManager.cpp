#include "services/ProcessDeepLinkManager.h"

#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/LaunchLinks.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "ui/PopupController.h"
#include "ui/PopupLuckyWheel.h"

namespace services {

namespace {

// The holder a popup name of a link opens; null for any other name.
ui::Holder* HolderFor(ui::PopupController& popups, const std::string& name) {
    if (name == "shop") return &popups.m_popupShop;
    if (name == "luckyWheel" || name == "luckyWheelFree") return &popups.m_popupLuckyWheel;
    if (name == "eventShop") return &popups.m_popupEventShop;
    return nullptr;
}

}  // namespace

std::optional<ProcessDeepLinkManager::Query> ProcessDeepLinkManager::ParseQuery(const std::string& url) {
    const std::size_t mark = url.find('?');
    if (mark == std::string::npos) return std::nullopt;
    const std::size_t end = url.find('?', mark + 1);
    const std::string query = url.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
    const std::size_t eq = query.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::size_t eq2 = query.find('=', eq + 1);
    Query q{query.substr(0, eq), query.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1)};
    if (q.key.empty() || q.value.empty()) return std::nullopt;
    return q;
}

void ProcessDeepLinkManager::OnDestroy() {
    if (m_subscription) engine::LaunchLinksOf(engine()).Unsubscribe(m_subscription);
    m_subscription = 0;
    SingletonDestroy();
}

void ProcessDeepLinkManager::Init(std::function<void(bool)> callback) {
    m_actionCallback = std::move(callback);
    m_isInit = false;
    m_answered = false;
    engine::LaunchLinks& links = engine::LaunchLinksOf(engine());
    // One handler for the run, however often the game scene is loaded again: a second
    // registration would act on every later link twice.
    if (!m_subscription) {
        const engine::Weak<ProcessDeepLinkManager> self(this);
        m_subscription = links.Subscribe([self](const std::string& url) {
            if (self) self->OnDeepLinkActivated(url);
        });
    }
    // The launch link belongs to the start of the run; a later Init does not act on it again.
    const std::string launch = m_launchHandled ? std::string() : links.LaunchLink();
    m_launchHandled = true;
    if (launch.empty())
        Answer(true);
    else
        OnDeepLinkActivated(launch);
    Answer(true);  // every path has answered by now; this only covers one that did not
    m_isInit = true;
}

void ProcessDeepLinkManager::Answer(bool goOn) {
    if (m_isInit || m_answered) return;
    m_answered = true;
    if (m_actionCallback) m_actionCallback(goOn);
}

bool ProcessDeepLinkManager::OnMapScreen() {
    const core::ObjectManager* root = core::ObjectManager::Instance();
    return root && root->m_canvasMap && root->m_canvasMap->activeInHierarchy() && !root->IsSwitching();
}

void ProcessDeepLinkManager::OnDeepLinkActivated(const std::string& url) {
    // The link itself is not written out: it is outside text.
    engine::Log::Info("[deepLinkTest] deep link test");
    const std::optional<Query> query = url.size() <= kMaxLinkLength ? ParseQuery(url) : std::nullopt;
    if (!query || (query->key != "showPopup" && query->key != "doEvent")) {
        Answer(true);
        return;
    }
    if (!OnMapScreen()) {
        engine::Log::Info("deep link: ignored away from the map screen");
        Answer(true);
        return;
    }
    if (query->key == "showPopup")
        ShowPopup(query->value);
    else
        DoEvent(query->value);
}

void ProcessDeepLinkManager::ShowPopup(const std::string& name) {
    Answer(true);  // the chain goes on behind the popup
    ui::PopupController* popups = ui::PopupController::Instance();
    ui::Holder* holder = popups ? HolderFor(*popups, name) : nullptr;
    if (!holder || !*holder) return;
    if (!(*holder)->activeSelf()) (*holder)->SetActive(true);
    if (name != "luckyWheelFree") return;

    // The free spin is a reward: a link gives it once per installation, however often
    // the link is opened. It counts as given when the player spins it, so a wheel closed
    // before its free spin leaves the offer for the next link.
    if (engine().store().GetInt(kFreeSpinTakenKey, 0) == 1) return;
    engine::Transform* child = (*holder)->transform().GetChild(0);
    if (!child) return;
    const FreeSpinOffer& offer = m_offerFreeSpin ? m_offerFreeSpin : FreeSpinOffer(ui::OfferLinkFreeSpin);
    const engine::Weak<ProcessDeepLinkManager> self(this);
    offer(&child->gameObject(), [self] {
        if (!self) return;
        engine::KeyValueStore& store = self->engine().store();
        store.SetInt(kFreeSpinTakenKey, 1);
        if (auto saved = store.Save(); !saved) engine::Log::Warning(kFreeSpinTakenKey, ": ", saved.error());
    });
}

void ProcessDeepLinkManager::DoEvent(const std::string& name) {
    bool goOn = true;
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (name == "playLevel" && root) {
        core::Static& st = *core::Static::Instance();
        auto text = engine().resources().LoadText("Maps/" + core::LevelName(st.s_currentLevel));
        if (text && !text.value().empty()) {
            st.s_saveMapData = std::move(text).value();
            root->ForwardToGame(false);
            goOn = false;
        } else {
            engine::Log::Warning("deep link: level ", st.s_currentLevel, " cannot be read");
        }
    }
    Answer(goOn);
}

}  // namespace services
