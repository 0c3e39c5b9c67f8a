#pragma once
// The local stand-in of the store. It sells the products of its catalogue (the asset
// "StoreCatalogue": id, title, subscription days, price per currency), answers each
// purchase from a script, and keeps what it has sold and not yet seen confirmed, and
// what waits for approval, in its ledger file in the data folder ("store_ledger.json",
// replaced whole on each change, so a kill leaves the old or the new ledger, never
// half of one). Subscriptions end at their expiry, measured on the engine's UTC clock.
//
// Transaction ids are "LOCAL.<ledger>.<n>": the ledger's own random name and a count,
// so a ledger lost or set aside never lets a later sale reuse an earlier sale's id. A
// ledger entry of the wrong form is kept in the ledger's "set_aside" list (and named
// in the log) while the rest is read; a ledger that is not JSON is moved aside
// ("store_ledger.json.unreadable-<UTC time>"); one larger than the data-file limit is
// left as it is and no sale is recorded this run.
//
// With a presenter (the window) a purchase asks the player ("Buy ... for ...?"); the
// player's Buy is a sale and Cancel a cancellation. Without one the script answers.
//
// Script (JSON, every key optional):
//   {"init": "ok" | "fail" | "none", "init_after": 0.1, "currency": "USD" | "KRW",
//    "answers": ["success", "cancel", "failure", "pending", "no_receipt", "none"],
//    "answer_after": 0.3, "approve_after": 2.0,
//    "products": {"<product id>": ["success", ...]}}
// Answers are used in turn per purchase (per product first), the last one repeating;
// "pending" is approved (a sale) `approve_after` seconds later, never when negative.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/DelayedSteps.h"
#include "engine/Json.h"
#include "engine/Result.h"
#include "engine/StoreService.h"

namespace engine {

struct StoreScript {
    enum class Answer { Success, Cancel, Failure, Pending, NoReceipt, Silent };
    enum class Init { Ok, Fail, Silent };
    Init init = Init::Ok;
    double initAfter = 0.1;
    std::string currency;  // empty: from the process locale (Korean gives KRW)
    std::vector<Answer> answers;
    std::map<std::string, std::vector<Answer>> products;
    double answerAfter = 0.3;
    double approveAfter = 2.0;

    static Result<StoreScript> FromJson(const Json& json);
    static Result<StoreScript> Load(const std::filesystem::path& path);
};

// What the window shows for the store. Called on the main thread.
class StorePresenter {
public:
    virtual ~StorePresenter() = default;
    // `answer(true)` for Buy, false for Cancel.
    virtual void ConfirmPurchase(const StoreProduct& product, std::function<void(bool buy)> answer) = 0;
};

class StoreStandIn final : public StoreService {
public:
    static constexpr const char* kScriptFile = "store_script.json";  // in the data folder
    static constexpr const char* kLedgerFile = "store_ledger.json";
    static constexpr const char* kCatalogue = "StoreCatalogue";

    // `ledgerDir` empty: the ledger lives in memory only.
    StoreStandIn(Engine& engine, StoreScript script, std::filesystem::path ledgerDir);
    ~StoreStandIn() override;

    void SetScript(StoreScript script) { m_script = std::move(script); }
    void SetPresenter(StorePresenter* presenter) { m_presenter = presenter; }
    // Test seams: called just before a sale reaches the listener, and just before a
    // confirmation is written (a kill test ends the process there).
    void SetBeforeSaleReport(std::function<void(const StorePurchase&)> hook) { m_beforeSale = std::move(hook); }
    void SetBeforeConfirm(std::function<void(const std::string&)> hook) { m_beforeConfirm = std::move(hook); }

    void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) override;
    void SetListener(StoreListener* listener) override { m_listener = listener; }
    bool IsInitialized() const override { return m_initialized; }
    const StoreProduct* FindProduct(const std::string& productId) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& transactionId) override;
    std::optional<std::chrono::system_clock::time_point> SubscriptionExpiry(const std::string& productId) const override;

    std::vector<StorePurchase> PendingPurchases() const override { return m_pending; }

    // --- what tests look at ---
    int PurchaseRequests() const { return m_requests; }
    // The ledger could not be written: the sale was refused (reported as a failure).
    const std::string& LastLedgerError() const { return m_ledgerError; }
    // Purchases waiting for approval, by their transaction id to come.
    std::vector<StorePurchase> AwaitingApproval() const;

private:
    struct CatalogueEntry {
        std::string id;
        std::string title;
        int subscriptionDays = 0;
        std::map<std::string, double> prices;  // by currency
    };

    void Schedule(double after, std::function<void()> run);
    void Pump();
    void LoadCatalogue();
    void LoadLedger();
    Status SaveLedger() const;
    std::string Currency() const;
    static std::string FormatPrice(double price, const std::string& currency);
    StoreScript::Answer NextAnswer(const std::string& productId);
    struct Awaiting {
        std::string transactionId;  // reserved when the purchase was deferred
        std::string productId;
        std::int64_t approveAt = -1;  // unix seconds; negative: never
    };

    void Respond(const std::string& productId, StoreScript::Answer answer);
    std::string NewTransactionId();
    void Approve(const std::string& transactionId);
    void ScheduleApproval(const Awaiting& awaiting);
    // `approved`: the deferred purchase this sale completes.
    void Sell(const std::string& productId, bool withReceipt, const Awaiting* approved = nullptr);
    void SetAside(const std::string& entry, const Json& value, const std::string& why);

    Engine& m_engine;
    std::uint64_t m_hook = 0;
    StoreScript m_script;
    std::filesystem::path m_ledgerDir;
    StorePresenter* m_presenter = nullptr;
    StoreListener* m_listener = nullptr;
    bool m_initialized = false;
    bool m_purchaseOpen = false;  // the store handles one purchase at a time
    int m_requests = 0;
    std::map<std::string, int> m_answerIndex;
    std::vector<CatalogueEntry> m_catalogue;
    std::map<std::string, StoreProduct> m_products;  // registered and sold
    std::vector<StorePurchase> m_pending;
    std::map<std::string, std::int64_t> m_subscriptions;  // product -> expiry, unix seconds
    std::uint64_t m_nextTransaction = 1;
    std::string m_ledgerName;  // the "<ledger>" of the transaction ids
    std::vector<Awaiting> m_awaiting;
    Json m_setAside = Json::array();  // entries of the ledger that could not be read
    std::string m_ledgerRefused;      // why the ledger file must not be written this run
    DelayedSteps m_steps;
    std::function<void(const StorePurchase&)> m_beforeSale;
    std::function<void(const std::string&)> m_beforeConfirm;
    std::string m_ledgerError;
};

}  // namespace engine
