// The store flow against the scripted store: what a purchase grants and how often,
// every answer the store can give, one purchase at a time, the membership's end, and
// a process killed between the sale and the grant.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "core/GameData.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/StoreStandIn.h"
#include "engine/ui/Text.h"
#include "services/ShopItem.h"
#include "services/StoreManager.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const std::string kCoins10 = ProductId("coins10");
const std::string kWeek = ProductId("week");
const std::string kNoAds = ProductId("noads");
// The coins one sale of the ten-coin product id adds. Checks use it as a difference, for example
// 100 + 2600 = 2700.
constexpr int kCoins10Grant = 2600;

// Turns a JSON text into a store script. Text that parses but makes no valid script is recorded as
// a failure, and a default script is returned so the test can run on.
engine::StoreScript Script(const std::string& json) {
    auto parsed = engine::ParseJson(json);
    EXPECT_TRUE(parsed) << parsed.error();
    auto script = engine::StoreScript::FromJson(parsed.value());
    EXPECT_TRUE(script) << script.error();
    return script ? std::move(script).value() : engine::StoreScript{};
}

// One run of the game on a data folder: the player's store on file, the stand-in's
// ledger beside it.
struct GameRun {
    // The order counts: the key, the player's file, the clock and the store service are all in
    // place before SetupIap, since a store with sales left over from an earlier run may hand them
    // over as soon as it is set up. With progressLoaded false the progress stays unread, as in the
    // start-up scene.
    GameRun(const fs::path& dir, const engine::StoreScript& script, bool progressLoaded = true) {
        engine::EngineOptions options;
        options.assetsDir = QUENLIT_ASSETS_DIR;
        options.dataDir = dir;
        engine = std::make_unique<engine::Engine>(options);
        EXPECT_TRUE(core::HVCipher::RequireKey());
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        if (store) engine->SetStore(std::move(store).value());
        auto clock = std::make_unique<engine::ManualUtcClock>(sys_days{year{2026} / 5 / 1});
        utc = clock.get();
        engine->SetUtcClock(std::move(clock));
        auto owned = std::make_unique<engine::StoreStandIn>(*engine, script, dir);
        standIn = owned.get();
        engine::InstallStoreService(*engine, std::move(owned));
        state = core::Static::Instance();
        if (progressLoaded) LoadProgress();
        manager = StoreManager::Instance();
        // The sink holds this object's address, so a GameRun must stay where it was built.
        manager->SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        manager->SetupIap();
        // Thirty frames, enough for the store to become ready and for sales left from an earlier
        // run to be granted before the test begins.
        Run(0.5);
    }
    // As the game-scene root does: reads the progress and says so.
    void LoadProgress() {
        state->LoadUserData();
        // The progress is read before the root is set, because the root is the sign that a grant
        // may be added. The other way round, a grant could go onto unread numbers and be
        // overwritten by the load.
        core::SceneRootLink link;
        link.root = engine->CreateObject("SceneRoot")->Life();
        state->SetSceneRoot(link);
    }
    void Run(double seconds) {
        // Sixty steps count as one second. Adding 0.5 rounds to the nearest whole step, so a
        // product that lands just below a whole number does not lose a frame: 0.1 seconds gives 6
        // steps.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine->Step();
    }

    std::unique_ptr<engine::Engine> engine;
    engine::ManualUtcClock* utc = nullptr;
    engine::StoreStandIn* standIn = nullptr;
    core::Static* state = nullptr;
    StoreManager* manager = nullptr;
    std::vector<std::string> messages;
};

class StoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        // The process id and test name keep tests that run at the same time out of each other's
        // folders. The name of a parameterised test contains a slash, which makes a nested folder,
        // so create_directories is needed below.
        dir = fs::temp_directory_path() /
              ("quenlit_store_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        engine::Log::SetSink({});
        fs::remove_all(dir);
    }

    // A product tile with a coin label, as a shop popup carries one.
    engine::GameObject* Tile(GameRun& run, const std::string& productId) {
        engine::GameObject* go = run.engine->CreateObject("Tile");
        auto* item = go->AddComponent<ShopItem>();
        item->m_productId = productId;
        // Both flags follow from the product id, so a tile never contradicts the product it sells.
        item->m_isNoAds = productId == kNoAds;
        item->m_isSubscription = productId == kWeek;
        return go;
    }

    fs::path dir;
};

TEST_F(StoreManagerTest, ACoinPackGrantsItsProductOnceAndTheLabelShowsTheBalance) {
    GameRun run(dir, {});
    run.state->s_coinCount = 100;
    engine::GameObject* tile = Tile(run, kCoins10);
    // The tile says more than the product grants: the product decides.
    tile->GetComponent<ShopItem>()->m_coinCount = 999999;
    auto* label = run.engine->CreateObject("Coins")->AddComponent<engine::Text>();
    // A list rather than one value, so that a second answer to the same purchase would show.
    std::vector<std::pair<bool, bool>> answers;
    run.manager->BuyItem(tile, label, nullptr, {}, [&](bool ok, bool noAds) { answers.push_back({ok, noAds}); });
    run.Run(1);
    ASSERT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(run.state->s_coinCount, 100 + kCoins10Grant);
    EXPECT_EQ(label->text(), std::to_string(100 + kCoins10Grant));
    EXPECT_TRUE(run.standIn->PendingPurchases().empty());
    EXPECT_FALSE(run.manager->IsPurchaseRunning());
    // Saved: a fresh read of the store finds the balance.
    run.state->LoadUserData();
    EXPECT_EQ(run.state->s_coinCount, 100 + kCoins10Grant);
}

struct AnswerCase {
    const char* name;
    const char* answer;
    // Whether the player is told about the failure.
    bool message;
};

class StoreAnswerTest : public StoreManagerTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(StoreAnswerTest, AFailedPurchaseAnswersFalseOnceAndGrantsNothing) {
    const AnswerCase& c = GetParam();
    // An approval delay of -1 means never, so the pending case cannot turn into a grant during the
    // long run below.
    GameRun run(dir, Script(std::string(R"({"approve_after": -1, "answers": [")") + c.answer + "\"]}"));
    const int coins = run.state->s_coinCount;
    int calls = 0;
    // Empty until the callback runs, which keeps "answered false" apart from "not answered".
    std::optional<bool> answer;
    run.manager->PerformIAP(kCoins10, [&](bool ok) {
        ++calls;
        answer = ok;
    });
    // A store that gives no answer is ended only by the timeout, so the run goes past it. For the
    // other cases the extra time shows that no second answer follows.
    run.Run(StoreManager::kPurchaseTimeoutSeconds + 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(run.state->s_coinCount, coins);
    // Only the cancelled purchase is silent: the player chose that, while the other four outcomes
    // need a message.
    EXPECT_EQ(!run.messages.empty(), c.message);
    EXPECT_FALSE(run.manager->IsPurchaseRunning());
}

INSTANTIATE_TEST_SUITE_P(Answers, StoreAnswerTest,
                         ::testing::Values(AnswerCase{"Cancel", "cancel", false}, AnswerCase{"Failure", "failure", true},
                                           AnswerCase{"Pending", "pending", true},
                                           AnswerCase{"NoReceipt", "no_receipt", true},
                                           AnswerCase{"NoAnswer", "none", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreManagerTest, AnApprovedPendingPurchaseIsGrantedWithNobodyWaiting) {
    GameRun run(dir, Script(R"({"answers": ["pending"], "approve_after": 5})"));
    const int coins = run.state->s_coinCount;
    std::optional<bool> answer;
    run.manager->PerformIAP(kCoins10, [&](bool ok) { answer = ok; });
    // After one second the caller has been told false, since a deferred purchase is not yet a
    // sale. Five more seconds pass the approval, and the coins come although that callback is
    // finished.
    run.Run(1);
    EXPECT_EQ(answer, false);
    run.Run(5);
    EXPECT_EQ(run.state->s_coinCount, coins + kCoins10Grant);
    EXPECT_TRUE(run.standIn->PendingPurchases().empty());
}

TEST_F(StoreManagerTest, ASaleHandedOverBeforeTheProgressIsLoadedWaitsForIt) {
    {
        GameRun first(dir, {});
        first.state->s_coinCount = 300;
        // Saved before the sale, so the 300 on file can be told apart from a balance with the
        // grant added.
        first.state->SaveUserData();
        first.manager->PerformIAP(kCoins10, [](bool) {});
        first.standIn->SetListener(nullptr);  // sold, and the game quits before it hears
        first.Run(1);
        ASSERT_EQ(first.standIn->PendingPurchases().size(), 1u);
    }
    // The start-up scene sets the store up before the game scene reads the progress.
    GameRun second(dir, {}, /*progressLoaded=*/false);
    second.Run(1);
    core::Static& state = *second.state;
    // Reads the file again after a full second in which the sale was on offer: still 300, so
    // nothing was granted too early.
    state.LoadUserData();
    EXPECT_EQ(state.s_coinCount, 300);
    second.LoadProgress();
    second.Run(0.1);
    EXPECT_EQ(state.s_coinCount, 300 + kCoins10Grant);
    EXPECT_TRUE(second.standIn->PendingPurchases().empty());
}

// A purchase waiting for approval when the game ends is on record and comes at a
// later start once approved; one the store never approves stays waiting.
TEST_F(StoreManagerTest, APurchaseWaitingForApprovalSurvivesARestart) {
    int coins = 0;
    {
        GameRun first(dir, Script(R"({"answers": ["pending"], "approve_after": 30})"));
        coins = first.state->s_coinCount;
        first.state->SaveUserData();
        first.manager->PerformIAP(kCoins10, [](bool) {});
        // Long enough for the store to defer the purchase, far short of the 30 seconds to its
        // approval.
        first.Run(1);
        ASSERT_EQ(first.standIn->AwaitingApproval().size(), 1u);
    }  // ends before the approval
    {
        GameRun second(dir, {});
        second.Run(31);  // the approval falls due 30 s after the deferral
        // Read back from the file, so the check covers the saved balance and not just the one in
        // memory.
        second.state->LoadUserData();
        EXPECT_EQ(second.state->s_coinCount, coins + kCoins10Grant) << "delivered once approved";
        EXPECT_TRUE(second.standIn->AwaitingApproval().empty());
        EXPECT_TRUE(second.standIn->PendingPurchases().empty());
    }
    {
        GameRun never(dir, Script(R"({"answers": ["pending"], "approve_after": -1})"));
        never.manager->PerformIAP(kCoins10, [](bool) {});
        never.Run(1);
        ASSERT_EQ(never.standIn->AwaitingApproval().size(), 1u);
    }
    // This run uses the default script, so the purchase it finds waiting can only come from the
    // ledger.
    GameRun third(dir, {});
    third.Run(1);
    EXPECT_EQ(third.standIn->AwaitingApproval().size(), 1u) << "still waiting, not lost";
}

// A lost ledger never lets a new sale meet an old sale's mark: ids carry the ledger's
// own name, and marks of sales the store no longer holds are dropped at start.
TEST_F(StoreManagerTest, ALostLedgerNeverTurnsANewSaleIntoAnOldOne) {
    std::string firstId;
    {
        GameRun first(dir, {});
        first.standIn->SetBeforeConfirm([&firstId](const std::string& id) { firstId = id; });
        first.manager->PerformIAP(kCoins10, [](bool) {});
        first.Run(1);
        ASSERT_FALSE(firstId.empty());
        // As a kill between the confirmation and the mark's removal leaves it.
        first.engine->store().SetInt(StoreManager::kGrantedPrefix + firstId, 1);
        // A second mark with an id that does not come from this ledger, to show that old marks go
        // whatever their form.
        first.engine->store().SetInt(std::string(StoreManager::kGrantedPrefix) + "LOCAL.1", 1);
        ASSERT_TRUE(first.engine->store().Save().ok());
    }
    // Done after the first run has ended, so its engine cannot write the file again.
    fs::remove(dir / engine::StoreStandIn::kLedgerFile);  // the ledger is lost

    GameRun second(dir, {});
    second.Run(0.5);
    // A mark says that a sale was granted but perhaps not yet confirmed. The new ledger holds no
    // sale with these ids, so the marks have no more use.
    for (const std::string& id : {firstId, std::string("LOCAL.1")})
        EXPECT_FALSE(second.engine->store().HasKey(StoreManager::kGrantedPrefix + id)) << "confirmed, so dropped";
    const int coins = second.state->s_coinCount;
    std::string secondId;
    second.standIn->SetBeforeConfirm([&secondId](const std::string& id) { secondId = id; });
    std::optional<bool> answer;
    second.manager->PerformIAP(kCoins10, [&](bool ok) { answer = ok; });
    second.Run(1);
    EXPECT_EQ(answer, true);
    // Had the new sale been given the old id while the mark was still there, it would have passed
    // for one already granted and the player would have paid for nothing.
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(second.state->s_coinCount, coins + kCoins10Grant);
}

TEST_F(StoreManagerTest, ASecondPurchaseWhileOneRunsIsRefusedWithAMessage) {
    GameRun run(dir, {});
    std::optional<bool> first, second, inside;
    run.manager->PerformIAP(kCoins10, [&](bool ok) {
        first = ok;
        // From inside the answer: the purchase is still being completed.
        run.manager->PerformIAP(kCoins10, [&](bool again) { inside = again; });
    });
    run.manager->PerformIAP(kNoAds, [&](bool ok) { second = ok; });
    // Checked without running a frame: the refusal comes inside the call, while the first purchase
    // is still waiting for the store.
    EXPECT_EQ(second, false);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], StoreManager::kMessageInProgress);
    run.Run(1);
    EXPECT_EQ(first, true);
    EXPECT_EQ(inside, false);
    // The refused product must not be granted later either, once the first purchase is through.
    EXPECT_FALSE(core::GameData::Instance()->IsAdsFree());
}

TEST_F(StoreManagerTest, AdRemovalHidesItsTileAndAnswersAsNoAds) {
    GameRun run(dir, {});
    engine::GameObject* tile = Tile(run, kNoAds);
    engine::GameObject* mapButton = run.engine->CreateObject("NoAdsButton");
    std::optional<std::pair<bool, bool>> answer;
    run.manager->BuyItem(tile, nullptr, mapButton, {}, [&](bool ok, bool noAds) { answer = {ok, noAds}; });
    run.Run(1);
    // The second value tells the caller that ads were removed. The same purchase hides both the
    // tile and the button passed in.
    EXPECT_EQ(answer, std::make_pair(true, true));
    EXPECT_TRUE(core::GameData::Instance()->IsAdsFree());
    EXPECT_FALSE(tile->activeSelf());
    EXPECT_FALSE(mapButton->activeSelf());
}

TEST_F(StoreManagerTest, TheMembershipEndsAtItsExpiryDate) {
    GameRun run(dir, {});
    std::optional<std::pair<bool, bool>> answer;
    run.manager->BuyItem(Tile(run, kWeek), nullptr, nullptr, {}, [&](bool ok, bool noAds) { answer = {ok, noAds}; });
    run.Run(1);
    // The membership also frees the player from ads, yet it answers false for the second value,
    // which is kept for the ad-removal product.
    EXPECT_EQ(answer, std::make_pair(true, false));
    core::GameData& data = *core::GameData::Instance();
    EXPECT_TRUE(data.IsVIP());
    EXPECT_TRUE(data.IsAdsFree());
    run.utc->Advance(days{6});
    // The expiry is looked at only at intervals, so after each clock jump the game runs one second
    // longer than the interval.
    run.Run(StoreManager::kMembershipCheckSeconds + 1);
    EXPECT_TRUE(data.IsVIP());
    // Six days and then one day and one hour make 7 days and 1 hour since the purchase, an hour
    // past the end of the week.
    run.utc->Advance(days{1} + hours{1});
    run.Run(StoreManager::kMembershipCheckSeconds + 1);
    EXPECT_FALSE(data.IsVIP());
    EXPECT_FALSE(data.IsAdsFree());
}

TEST_F(StoreManagerTest, PricesAreEmptyUntilTheStoreIsReady) {
    {
        // This store never answers its set-up, so there are no prices, and a purchase can end only
        // by the timeout.
        GameRun run(dir, Script(R"({"init": "none", "currency": "KRW"})"));
        EXPECT_EQ(run.manager->GetLocalizedPrice(kCoins10), "");
        std::optional<bool> answer;
        run.manager->PerformIAP(kCoins10, [&](bool ok) { answer = ok; });
        run.Run(StoreManager::kPurchaseTimeoutSeconds + 2);
        EXPECT_EQ(answer, false);  // set up again, never ready: the caller still hears
    }
    GameRun ready(dir / "ready", Script(R"({"currency": "KRW"})"));
    // Won prices have a thousands separator and no decimals. An id the store does not know gives
    // an empty text even when the store is ready.
    EXPECT_EQ(ready.manager->GetLocalizedPrice(ProductId("coins1")), "\u20A91,200");
    EXPECT_EQ(ready.manager->GetLocalizedPrice("com.example.unknown"), "");
}

// The process dies at `where` of a coin purchase; the next start finds the coins
// granted once, and the start after that grants nothing more.
void KillDuringPurchase(const fs::path& dir, bool afterGrant) {
    // The child builds its own engine after the fork, so the two processes share nothing but the
    // folder. SIGKILL runs no destructors and no last save, which leaves on disk just what had
    // been written by that moment.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GameRun run(dir, {});
        run.state->s_coinCount = 100;
        run.state->SaveUserData();
        // Just before the confirmation the coins are already granted and saved. Just before the
        // sale report the store has sold but the game has not heard of it yet.
        if (afterGrant) run.standIn->SetBeforeConfirm([](const std::string&) { raise(SIGKILL); });
        else run.standIn->SetBeforeSaleReport([](const engine::StorePurchase&) { raise(SIGKILL); });
        run.manager->PerformIAP(kCoins10, [](bool) {});
        run.Run(2);
        // Leaves without running exit handlers or the rest of the test program, which belong to
        // the parent.
        _exit(3);  // the kill point was never reached
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that got past the kill point exits normally with 3 and fails here, so the test
    // cannot pass without the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    {
        GameRun restart(dir, {});
        EXPECT_EQ(restart.state->s_coinCount, 100 + kCoins10Grant);
        EXPECT_TRUE(restart.standIn->PendingPurchases().empty());
    }
    // By now the sale is confirmed and off the ledger. A balance of 5300 here would mean that it
    // had been granted twice.
    GameRun again(dir, {});
    EXPECT_EQ(again.state->s_coinCount, 100 + kCoins10Grant);
}

// The attribution service hears each completed sale with the store's id, currency and
// price; a membership as a subscription, a failed purchase not at all.
TEST_F(StoreManagerTest, ACompletedSaleTellsTheAttributionServiceWhatWasBought) {
    struct Case {
        const char* currency;
        std::string product;
        bool completes;
        std::vector<std::pair<std::string, std::string>> expected;
        std::string name;
    };
    // Parameters are compared as an ordered list, so their order is part of the check: a purchase
    // starts with the content id, a subscription with the revenue. Won amounts are written without
    // decimals.
    const Case cases[] = {
        {"USD", kCoins10, true,
         {{"af_content_id", kCoins10}, {"af_currency", "USD"}, {"af_quantity", "1"}, {"af_revenue", "9.99"}},
         "af_purchase"},
        {"KRW", kCoins10, true,
         {{"af_content_id", kCoins10}, {"af_currency", "KRW"}, {"af_quantity", "1"}, {"af_revenue", "12000"}},
         "af_purchase"},
        {"USD", kWeek, true,
         {{"af_revenue", "1.99"}, {"af_currency", "USD"}, {"af_content_id", kWeek}, {"renewal", "true"}},
         "af_subscribe"},
        {"USD", kCoins10, false, {}, ""},
    };
    int runs = 0;
    for (const Case& c : cases) {
        std::string script = std::string(R"({"currency": ")") + c.currency + "\"";
        if (!c.completes) script += R"(, "answers": ["cancel"])";
        script += "}";
        // A folder for each case, so no balance, membership or ledger carries over to the next
        // one.
        GameRun run(dir / std::to_string(runs++), Script(script));
        std::vector<ServiceEvent> sent;
        run.manager->SetEventSink([&](const ServiceEvent& e) { sent.push_back(e); });
        // No callback is passed, so the report to the attribution service cannot depend on one.
        run.manager->BuyItem(Tile(run, c.product), nullptr, nullptr, {}, nullptr);
        run.Run(1);
        std::vector<ServiceEvent> attribution;
        // The sink also receives events of other channels, so those for attribution are picked out
        // before they are counted.
        for (const ServiceEvent& e : sent)
            if (e.channel == ServiceEvent::Channel::Attribution) attribution.push_back(e);
        if (!c.completes) {
            EXPECT_TRUE(attribution.empty()) << c.product;
            continue;
        }
        ASSERT_EQ(attribution.size(), 1u) << c.product << " in " << c.currency;
        EXPECT_EQ(attribution[0].name, c.name);
        EXPECT_EQ(attribution[0].params, c.expected) << c.product << " in " << c.currency;
    }
}

TEST_F(StoreManagerTest, KilledBetweenTheSaleAndTheGrantTheCoinsComeOnce) { KillDuringPurchase(dir, false); }

TEST_F(StoreManagerTest, KilledBetweenTheGrantAndTheConfirmationTheCoinsComeOnce) { KillDuringPurchase(dir, true); }

}  // namespace
}  // namespace services
