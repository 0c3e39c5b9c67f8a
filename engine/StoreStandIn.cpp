/*
 * Plays a store locally: it sells the products of a catalogue resource, answers purchases from a
 * script or a presenter, and keeps sales in a ledger file. Initialize and InitiatePurchase queue
 * steps on the engine's clock, which Pump runs from a BeforeUpdate hook. A purchase goes through
 * Respond to Sell, or first waits in m_awaiting until Approve. Sell saves the ledger before it
 * tells the listener, and the sale stays in m_pending until ConfirmPendingPurchase removes it.
 * Catalogue and ledger are loaded before the hook exists, so no step meets half-loaded state.
 */
#include "engine/StoreStandIn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

using Answer = StoreScript::Answer;

// The where text leads the error message, so a bad entry is reported by its place, such as "store
// script: answers[2]". A value that is not a string gets the same error as an unknown word.
Result<Answer> ParseAnswer(const Json& j, const std::string& where) {
    static const std::map<std::string, Answer> kNames = {
        {"success", Answer::Success}, {"cancel", Answer::Cancel},     {"failure", Answer::Failure},
        {"pending", Answer::Pending}, {"no_receipt", Answer::NoReceipt}, {"none", Answer::Silent}};
    if (j.is_string())
        if (auto it = kNames.find(j.get<std::string>()); it != kNames.end()) return it->second;
    return Result<Answer>::Fail(where + ": an answer is \"success\", \"cancel\", \"failure\", \"pending\", "
                                        "\"no_receipt\" or \"none\"");
}

Result<std::vector<Answer>> ParseAnswers(const Json& j, const std::string& where) {
    if (!j.is_array()) return Result<std::vector<Answer>>::Fail(where + ": must be a list");
    std::vector<Answer> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        auto a = ParseAnswer(j[i], where + "[" + std::to_string(i) + "]");
        if (!a) return Result<std::vector<Answer>>::Fail(a.error());
        out.push_back(a.value());
    }
    return out;
}

std::int64_t UnixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::chrono::system_clock::time_point FromUnix(std::int64_t s) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(s));
}

}  // namespace

// ---------------------------------------------------------------- script

Result<StoreScript> StoreScript::FromJson(const Json& json) {
    using R = Result<StoreScript>;
    if (!json.is_object()) return R::Fail("store script: must be a JSON object");
    // Starts from the member defaults, so a key left out of the script keeps its default and an
    // empty object is a valid script.
    StoreScript s;
    for (const auto& [key, value] : json.items()) {
        if (key == "init") {
            if (value == "ok") s.init = Init::Ok;
            else if (value == "fail") s.init = Init::Fail;
            else if (value == "none") s.init = Init::Silent;
            else return R::Fail("store script: \"init\" is \"ok\", \"fail\" or \"none\"");
        } else if (key == "init_after" || key == "answer_after" || key == "approve_after") {
            // Only approve_after may be negative: Respond then records the purchase with approveAt
            // -1 and schedules no approval. The chained conditional below picks the member that
            // receives the number.
            if (!value.is_number() || (key != "approve_after" && value.get<double>() < 0))
                return R::Fail("store script: \"" + key + "\" must be a number of seconds");
            (key == "init_after" ? s.initAfter : key == "answer_after" ? s.answerAfter : s.approveAfter) =
                value.get<double>();
        } else if (key == "currency") {
            if (value != "USD" && value != "KRW") return R::Fail("store script: \"currency\" is \"USD\" or \"KRW\"");
            s.currency = value.get<std::string>();
        } else if (key == "answers") {
            auto a = ParseAnswers(value, "store script: answers");
            if (!a) return R::Fail(a.error());
            s.answers = std::move(a).value();
        } else if (key == "products") {
            if (!value.is_object()) return R::Fail("store script: \"products\" must be an object");
            for (const auto& [id, list] : value.items()) {
                auto a = ParseAnswers(list, "store script: products." + id);
                if (!a) return R::Fail(a.error());
                s.products[id] = std::move(a).value();
            }
        } else {
            // An unknown key fails the whole script, so a misspelt setting is reported rather than
            // silently left at its default.
            return R::Fail("store script: unknown key \"" + key + "\"");
        }
    }
    return s;
}

Result<StoreScript> StoreScript::Load(const std::filesystem::path& path) {
    auto text = ReadDataFile(path);
    if (!text) return Result<StoreScript>::Fail("store script " + text.error());
    auto json = ParseJson(text.value());
    if (!json) return Result<StoreScript>::Fail("store script " + path.string() + ": " + json.error());
    auto script = FromJson(json.value());
    if (!script) return Result<StoreScript>::Fail(path.string() + ": " + script.error());
    return script;
}

// ---------------------------------------------------------------- life

StoreStandIn::StoreStandIn(Engine& engine, StoreScript script, std::filesystem::path ledgerDir)
    : m_engine(engine), m_script(std::move(script)), m_ledgerDir(std::move(ledgerDir)) {
    LoadCatalogue();
    LoadLedger();
    // The hook captures this, so the destructor must remove it, and the engine has to outlive the
    // store.
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { Pump(); });
}

StoreStandIn::~StoreStandIn() { m_engine.RemoveHook(m_hook); }

// Delays count from now on unscaledTime: a step queued at 10.0 with after 0.5 falls due at 10.5.
// Pump has to read the same clock.
void StoreStandIn::Schedule(double after, std::function<void()> run) {
    m_steps.Schedule(m_engine.time().unscaledTime + after, std::move(run));
}

void StoreStandIn::Pump() { m_steps.RunDue(m_engine.time().unscaledTime); }

// Failures here are logged, not returned: the catalogue stays empty, Initialize then finds nothing
// to sell, and a script with Init::Ok reports NoProductsAvailable.
void StoreStandIn::LoadCatalogue() {
    auto json = m_engine.resources().LoadJson(kCatalogue);
    if (!json) {
        Log::Error("store: ", json.error(), " (nothing is for sale)");
        return;
    }
    const Json& root = json.value();
    if (!root.is_object() || !root.contains("products") || !root["products"].is_array()) {
        Log::Error("store: the catalogue has no product list (nothing is for sale)");
        return;
    }
    for (const Json& p : root["products"]) {
        if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || !p.contains("prices") ||
            !p["prices"].is_object()) {
            Log::Error("store: a catalogue entry without id or prices is skipped");
            continue;
        }
        CatalogueEntry e;
        e.id = p["id"].get<std::string>();
        // A missing title falls back to the id, and missing subscription_days to 0, which Sell
        // takes as no subscription.
        e.title = p.value("title", e.id);
        e.subscriptionDays = p.value("subscription_days", 0);
        for (const auto& [currency, price] : p["prices"].items())
            if (price.is_number()) e.prices[currency] = price.get<double>();
        m_catalogue.push_back(std::move(e));
    }
}

// ---------------------------------------------------------------- ledger

namespace {

// Drawn from the operating system: the engine's generator is seeded per run, so two
// ledgers started by seeded runs would get the same name.
std::string NewLedgerName() {
    std::random_device device;
    // Two draws of eight hex digits each make 16 characters; the terminator makes 17.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    return text;
}

}  // namespace

// Keeps what LoadLedger cannot use, with its place and the reason. SaveLedger writes the list
// back, so the value survives later rewrites of the file.
void StoreStandIn::SetAside(const std::string& entry, const Json& value, const std::string& why) {
    Log::Error("store: ", (m_ledgerDir / kLedgerFile).string(), ": entry ", entry, " ", why,
               "; it is kept in the ledger's \"set_aside\" list and the rest is read");
    m_setAside.push_back({{"entry", entry}, {"why", why}, {"value", value}});
}

// Reads the ledger entry by entry: a part it cannot use goes to SetAside while the rest still
// loads. When the file cannot be read, moved or copied as needed, m_ledgerRefused gets the reason;
// SaveLedger then fails, so Sell refuses the sale instead of writing over the file.
void StoreStandIn::LoadLedger() {
    if (m_ledgerDir.empty()) return;
    const auto path = m_ledgerDir / kLedgerFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        m_ledgerName = NewLedgerName();
        return;
    }
    auto text = ReadDataFile(path);
    if (!text) {
        // Too large to read, or unreadable: it may list sales not yet granted, so it is
        // never written over; no sale can be recorded until it is dealt with.
        m_ledgerRefused = text.error();
        Log::Error("store: the ledger ", text.error(), "; no purchase can be made this run");
        return;
    }
    auto json = ParseJson(text.value());
    if (!json || !json.value().is_object()) {
        // Kept aside, never overwritten: it may list sales not yet granted.
        m_ledgerName = NewLedgerName();
        auto aside = MoveAside(path, "unreadable", m_engine.utc().Now());
        if (!aside) {
            m_ledgerRefused = aside.error();
            Log::Error("store: the ledger ", path.string(), " cannot be read and ", aside.error(),
                       "; no purchase can be made this run");
            return;
        }
        Log::Error("store: the ledger ", path.string(), " cannot be read; kept as ", aside.value().string());
        return;
    }
    const Json& j = json.value();
    if (j.contains("set_aside") && j["set_aside"].is_array()) m_setAside = j["set_aside"];
    bool countUnknown = false;
    // Entries set aside in earlier runs are loaded first and counted, so the size check at the end
    // notices only new ones; otherwise each start would make another copy of the ledger.
    const std::size_t keptBefore = m_setAside.size();
    for (const auto& [key, value] : j.items()) {
        if (key == "ledger") {
            if (value.is_string() && !value.get<std::string>().empty()) m_ledgerName = value.get<std::string>();
            else SetAside(key, value, "is not a name");
        } else if (key == "next_transaction") {
            // Only an unsigned number from 1 up is believed: 0, -3, 2.5 and "7" are all set aside.
            // The flag forces a new ledger name after the loop, whatever order the keys come in.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() >= 1) m_nextTransaction = value.get<std::uint64_t>();
            else {
                SetAside(key, value, "is not a count from 1");
                countUnknown = true;
            }
        } else if (key == "pending" || key == "awaiting") {
            if (!value.is_array()) {
                SetAside(key, value, "is not a list");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& p = value[i];
                const std::string entry = key + "[" + std::to_string(i) + "]";
                auto text = [&p](const char* field) {
                    return p.contains(field) && p[field].is_string() && !p[field].get<std::string>().empty();
                };
                // The order matters: the text helper looks up fields, so it may run only once
                // is_object has passed.
                if (!p.is_object() || !text("transaction") || !text("product")) {
                    SetAside(entry, p, "has no transaction or product text");
                } else if (key == "pending") {
                    if ((p.contains("receipt") && !p["receipt"].is_string()) ||
                        !(p.contains("purchased") && p["purchased"].is_number_integer())) {
                        SetAside(entry, p, "has a receipt that is not text or a purchase time that is not a number");
                        continue;
                    }
                    StorePurchase purchase;
                    purchase.transactionId = p["transaction"].get<std::string>();
                    purchase.productId = p["product"].get<std::string>();
                    purchase.receipt = p.value("receipt", "");
                    purchase.purchased = FromUnix(p["purchased"].get<std::int64_t>());
                    m_pending.push_back(std::move(purchase));
                } else {
                    if (!(p.contains("approve_at") && p["approve_at"].is_number_integer())) {
                        SetAside(entry, p, "has an approval time that is not a number");
                        continue;
                    }
                    // A negative approve_at is accepted: it marks a purchase that ScheduleApproval
                    // leaves waiting.
                    m_awaiting.push_back({p["transaction"].get<std::string>(), p["product"].get<std::string>(),
                                          p["approve_at"].get<std::int64_t>()});
                }
            }
        } else if (key == "subscriptions") {
            if (!value.is_object()) {
                SetAside(key, value, "is not a table of expiry times");
                continue;
            }
            for (const auto& [id, expiry] : value.items()) {
                if (expiry.is_number_integer()) m_subscriptions[id] = expiry.get<std::int64_t>();
                else SetAside(key + "." + id, expiry, "is not an expiry time");
            }
        } else if (key != "set_aside") {
            SetAside(key, value, "is not a ledger entry");
        }
    }
    // A count that cannot be trusted restarts under a new name, so no id repeats.
    if (m_ledgerName.empty() || countUnknown) {
        // The name is part of every transaction id, so number 5 under the old name and number 5
        // under the new one remain different sales although counting starts again at 1.
        m_ledgerName = NewLedgerName();
        m_nextTransaction = 1;
    }
    if (m_setAside.size() > keptBefore) {
        // The next write changes the file's form: the file as it was is kept as well.
        auto copy = CopyAside(path, "set-aside", m_engine.utc().Now());
        if (copy) {
            Log::Error("store: the ledger as it was is kept as ", copy.value().string());
        } else {
            m_ledgerRefused = copy.error();
            Log::Error("store: ", copy.error(), "; no purchase can be made this run");
        }
    }
}

// Writes the whole state beside the ledger and then over it, so a run that stops halfway leaves
// the old file in place. After a failure Sell and ConfirmPendingPurchase undo their change in
// memory, while Respond keeps the deferred purchase and logs the error. Without a folder it
// reports success, so sales still work in memory.
Status StoreStandIn::SaveLedger() const {
    if (m_ledgerDir.empty()) return Status::Ok();
    if (!m_ledgerRefused.empty()) return Status::Fail("store: the ledger is not written: " + m_ledgerRefused);
    Json j;
    j["ledger"] = m_ledgerName;
    j["next_transaction"] = m_nextTransaction;
    j["pending"] = Json::array();
    for (const StorePurchase& p : m_pending)
        j["pending"].push_back({{"transaction", p.transactionId},
                                {"product", p.productId},
                                {"receipt", p.receipt},
                                {"purchased", UnixSeconds(p.purchased)}});
    j["awaiting"] = Json::array();
    for (const Awaiting& a : m_awaiting)
        j["awaiting"].push_back({{"transaction", a.transactionId}, {"product", a.productId}, {"approve_at", a.approveAt}});
    j["subscriptions"] = Json::object();
    for (const auto& [id, expiry] : m_subscriptions) j["subscriptions"][id] = expiry;
    if (!m_setAside.empty()) j["set_aside"] = m_setAside;
    const std::string text = j.dump(1);

    std::error_code ec;
    // An error here is not looked at, because opening the temporary file fails next if the folder
    // is missing.
    std::filesystem::create_directories(m_ledgerDir, ec);
    const auto path = m_ledgerDir / kLedgerFile;
    const auto temp = m_ledgerDir / (std::string(kLedgerFile) + ".new");
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return Status::Fail("store: cannot write " + temp.string());
    // fflush hands the text to the system and fsync asks for it to reach the disk; only then may
    // the rename make it the ledger. Renaming earlier could leave an incomplete ledger after a
    // power loss.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         fsync(fileno(f)) == 0;
    std::fclose(f);
    if (!written) return Status::Fail("store: writing " + temp.string() + " failed");
    std::filesystem::rename(temp, path, ec);
    if (ec) return Status::Fail("store: cannot replace " + path.string() + ": " + ec.message());
    return Status::Ok();
}

std::vector<StorePurchase> StoreStandIn::AwaitingApproval() const {
    std::vector<StorePurchase> out;
    for (const Awaiting& a : m_awaiting) out.push_back({a.transactionId, a.productId, "", {}});
    return out;
}

// ---------------------------------------------------------------- products

std::string StoreStandIn::Currency() const {
    // The script wins. Otherwise the first variable that is set and not empty decides alone:
    // LC_ALL=C gives USD even when LANG is ko_KR.UTF-8, which would give KRW if the other two were
    // empty.
    if (!m_script.currency.empty()) return m_script.currency;
    for (const char* name : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value).starts_with("ko") ? "KRW" : "USD";
    }
    return "USD";
}

std::string StoreStandIn::FormatPrice(double price, const std::string& currency) {
    if (currency == "KRW") {
        std::string digits = std::to_string(static_cast<long long>(std::llround(price)));
        // Commas go in from the right, so an insertion does not shift the places still to come:
        // for 1200000, i is 4 and gives "1200,000", then 1 and gives "1,200,000". A three-digit
        // price starts at 0 and gets none.
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
        return "\u20A9" + digits;
    }
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", price);
    return text;
}

// Offers only what is both requested and in the catalogue with a price in the current currency.
// The type comes from the caller, title and price from the catalogue. Clearing m_products destroys
// the products FindProduct handed out, so such pointers must not be kept across a call.
void StoreStandIn::Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) {
    m_listener = listener;
    const std::string currency = Currency();
    m_products.clear();
    for (const ProductDefinition& d : products) {
        auto it = std::find_if(m_catalogue.begin(), m_catalogue.end(), [&](const CatalogueEntry& e) { return e.id == d.id; });
        if (it == m_catalogue.end() || !it->prices.count(currency)) {
            Log::Warning("store: ", d.id, " is not for sale here");
            continue;
        }
        const double price = it->prices.at(currency);
        m_products[d.id] = StoreProduct{d.id, d.type, it->title, FormatPrice(price, currency), price, currency};
    }
    switch (m_script.init) {
    case StoreScript::Init::Silent: return;
    case StoreScript::Init::Fail:
        Schedule(m_script.initAfter, [this] {
            if (m_listener) m_listener->OnInitializeFailed(StoreInitFailure::PurchasingUnavailable, "the store is not available");
        });
        return;
    case StoreScript::Init::Ok:
        // The step reads m_listener when it runs, not when it is queued, so it calls whoever is
        // listening by then. The null test is repeated before each call because a callback may
        // have changed the listener.
        Schedule(m_script.initAfter, [this] {
            if (m_products.empty()) {
                if (m_listener) m_listener->OnInitializeFailed(StoreInitFailure::NoProductsAvailable, "no product is for sale");
                return;
            }
            m_initialized = true;
            if (m_listener) m_listener->OnInitialized();
            // Sales that were never confirmed are handed over again, oldest first, and
            // purchases that waited for approval when the last run ended come when due.
            const auto pending = m_pending;
            // Walks a copy, because a listener may call ConfirmPendingPurchase from
            // ProcessPurchase, and that erases from m_pending.
            for (const StorePurchase& p : pending)
                if (m_listener) m_listener->ProcessPurchase(p);
            for (const Awaiting& a : m_awaiting) ScheduleApproval(a);
        });
        return;
    }
}

const StoreProduct* StoreStandIn::FindProduct(const std::string& productId) const {
    if (!m_initialized) return nullptr;
    auto it = m_products.find(productId);
    return it == m_products.end() ? nullptr : &it->second;
}

// Answers from the subscription table alone, so it does not depend on Initialize, and it returns
// the end even when that is in the past.
std::optional<std::chrono::system_clock::time_point> StoreStandIn::SubscriptionExpiry(const std::string& productId) const {
    auto it = m_subscriptions.find(productId);
    if (it == m_subscriptions.end()) return std::nullopt;
    return FromUnix(it->second);
}

// ---------------------------------------------------------------- purchases

StoreScript::Answer StoreStandIn::NextAnswer(const std::string& productId) {
    auto it = m_script.products.find(productId);
    const std::vector<Answer>& list = it != m_script.products.end() ? it->second : m_script.answers;
    // A product with its own list counts through it separately; the others share one list and one
    // counter, kept under the empty key.
    int& index = m_answerIndex[it != m_script.products.end() ? productId : std::string()];
    if (list.empty()) return Answer::Success;
    // The last answer repeats once the list is used up: with "cancel", "success" three calls read
    // indexes 0, 1, 1 and give Cancel, Success, Success.
    const Answer a = list[std::min(static_cast<std::size_t>(index), list.size() - 1)];
    ++index;
    return a;
}

void StoreStandIn::InitiatePurchase(const std::string& productId) {
    ++m_requests;
    // Refusals go through Schedule even with no delay, so the listener is called from Pump and not
    // while the caller is still inside InitiatePurchase.
    auto fail = [this, productId](PurchaseFailure reason) {
        Schedule(0, [this, productId, reason] {
            if (m_listener) m_listener->OnPurchaseFailed(productId, reason);
        });
    };
    if (!m_initialized) return fail(PurchaseFailure::PurchasingUnavailable);
    auto product = m_products.find(productId);
    if (product == m_products.end()) return fail(PurchaseFailure::ProductUnavailable);
    if (m_purchaseOpen) return fail(PurchaseFailure::ExistingPurchasePending);
    // Respond clears this flag, so a presenter has to call back before another purchase can be
    // made.
    m_purchaseOpen = true;
    if (m_presenter) {
        m_presenter->ConfirmPurchase(product->second, [this, productId](bool buy) {
            Respond(productId, buy ? Answer::Success : Answer::Cancel);
        });
        return;
    }
    // The answer is drawn now, not when the step runs, so answers are used up in the order of the
    // requests. A purchase decided by a presenter uses up none.
    const StoreScript::Answer answer = NextAnswer(productId);
    Schedule(m_script.answerAfter, [this, productId, answer] { Respond(productId, answer); });
}

void StoreStandIn::Respond(const std::string& productId, StoreScript::Answer answer) {
    // Cleared before any callback, so a listener may start the next purchase from inside
    // OnPurchaseFailed or ProcessPurchase without being refused.
    m_purchaseOpen = false;
    switch (answer) {
    case Answer::Success: Sell(productId, true); return;
    case Answer::NoReceipt: Sell(productId, false); return;
    case Answer::Silent: return;
    case Answer::Cancel:
        if (m_listener) m_listener->OnPurchaseFailed(productId, PurchaseFailure::UserCancelled);
        return;
    case Answer::Failure:
        if (m_listener) m_listener->OnPurchaseFailed(productId, PurchaseFailure::PaymentDeclined);
        return;
    case Answer::Pending: {
        // On record before anyone hears of it: a run that ends before the approval gets
        // the sale at a later start, as a real store delivers it.
        Awaiting awaiting{NewTransactionId(), productId, -1};
        // A delay of 2.5 is recorded as 3 seconds after the current whole second, because the
        // ledger keeps whole seconds; this run's own step below uses the exact 2.5.
        if (m_script.approveAfter >= 0)
            awaiting.approveAt = UnixSeconds(m_engine.utc().Now()) + static_cast<std::int64_t>(std::ceil(m_script.approveAfter));
        m_awaiting.push_back(awaiting);
        if (Status saved = SaveLedger(); !saved) Log::Error(saved.error(), " (the purchase waits in memory only)");
        if (m_listener) m_listener->OnPurchaseDeferred(productId);
        if (m_script.approveAfter >= 0)
            Schedule(m_script.approveAfter, [this, id = awaiting.transactionId] { Approve(id); });
        return;
    }
    }
}

std::string StoreStandIn::NewTransactionId() {
    // The name is still empty when LoadLedger had no folder or could not read the file. The
    // counter moves on in memory only; the caller's SaveLedger makes it last.
    if (m_ledgerName.empty()) m_ledgerName = NewLedgerName();
    return "LOCAL." + m_ledgerName + "." + std::to_string(m_nextTransaction++);
}

void StoreStandIn::Approve(const std::string& transactionId) {
    auto it = std::find_if(m_awaiting.begin(), m_awaiting.end(),
                           [&](const Awaiting& a) { return a.transactionId == transactionId; });
    // An id already approved is no longer in the list, so a second step scheduled for it does
    // nothing.
    if (it == m_awaiting.end()) return;
    // A copy, because erase destroys the entry and Sell needs it again if saving fails. With the
    // entry gone before Sell saves, a single write moves the purchase from awaiting to pending,
    // and the ledger never lists it in both.
    const Awaiting approved = *it;
    m_awaiting.erase(it);
    Sell(approved.productId, true, &approved);
}

void StoreStandIn::ScheduleApproval(const Awaiting& awaiting) {
    if (awaiting.approveAt < 0) return;
    // Turns the recorded time into a delay from now. Due at 100 with the clock at 70 waits 30
    // seconds; with the clock at 160 the approval came due between runs, and the negative
    // difference becomes 0.
    const double wait = std::max<std::int64_t>(0, awaiting.approveAt - UnixSeconds(m_engine.utc().Now()));
    Schedule(wait, [this, id = awaiting.transactionId] { Approve(id); });
}

// Approve passes the entry that waited, Respond passes none. With an entry, the id drawn when the
// purchase was deferred is used again and no new number is spent.
void StoreStandIn::Sell(const std::string& productId, bool withReceipt, const Awaiting* approved) {
    const auto now = m_engine.utc().Now();
    const std::uint64_t countBefore = m_nextTransaction;
    StorePurchase p;
    p.transactionId = approved ? approved->transactionId : NewTransactionId();
    p.productId = productId;
    p.purchased = now;
    if (withReceipt)
        p.receipt = Json{{"Store", "LocalStore"}, {"TransactionID", p.transactionId}, {"Payload", productId}}.dump();

    const auto before = m_subscriptions;
    auto entry = std::find_if(m_catalogue.begin(), m_catalogue.end(), [&](const CatalogueEntry& e) { return e.id == productId; });
    if (entry != m_catalogue.end() && entry->subscriptionDays > 0) {
        // A renewal bought before the end extends it; one bought after starts now.
        const std::int64_t start = std::max(UnixSeconds(now), m_subscriptions.count(productId) ? m_subscriptions[productId] : 0);
        // With 30 days bought while 5 are left, start is the old end and the new end lies 35 days
        // ahead. The day count is widened first, so the multiplication by 86400 seconds is done in
        // 64 bits.
        m_subscriptions[productId] = start + std::int64_t{entry->subscriptionDays} * 86400;
    }
    m_pending.push_back(p);
    // The sale is on record before anyone hears of it.
    if (Status saved = SaveLedger(); !saved) {
        // Puts back the pending list, the subscriptions and the counter, so memory again matches
        // the last saved state. A number drawn for this sale can be used again, since the listener
        // was never given its id.
        m_ledgerError = saved.error();
        Log::Error(saved.error(), " (the sale is refused)");
        m_pending.pop_back();
        m_subscriptions = before;
        m_nextTransaction = countBefore;
        // An approval not recorded stays waiting, to be tried at the next start.
        if (approved) m_awaiting.push_back(*approved);
        if (m_listener) m_listener->OnPurchaseFailed(productId, PurchaseFailure::Unknown);
        return;
    }
    // Runs between recording and delivery: the sale is already saved as pending, but the listener
    // has not heard of it.
    if (m_beforeSale) m_beforeSale(p);
    if (m_listener) m_listener->ProcessPurchase(p);
}

void StoreStandIn::ConfirmPendingPurchase(const std::string& transactionId) {
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const StorePurchase& p) { return p.transactionId == transactionId; });
    // An unknown or already confirmed id is ignored, so confirming twice changes nothing.
    if (it == m_pending.end()) return;
    // Called while the sale is still pending, before its removal is saved.
    if (m_beforeConfirm) m_beforeConfirm(transactionId);
    const StorePurchase removed = *it;
    m_pending.erase(it);
    if (Status saved = SaveLedger(); !saved) {
        // Still pending, so it comes back at the next start; the game grants it once.
        Log::Error(saved.error());
        m_pending.push_back(removed);
    }
}

// ---------------------------------------------------------------- the engine's store

namespace {

// Holds the engine's store and fills itself with a StoreStandIn. The script file is optional:
// without it, or when it fails to load, the default answers stand. An empty data folder also keeps
// the ledger in memory.
struct StoreSlot {
    explicit StoreSlot(Engine& engine) {
        StoreScript script;
        const auto& dir = engine.options().dataDir;
        if (!dir.empty()) {
            std::error_code ec;
            const auto path = dir / StoreStandIn::kScriptFile;
            if (std::filesystem::exists(path, ec)) {
                auto loaded = StoreScript::Load(path);
                if (loaded) script = std::move(loaded).value();
                else Log::Error(loaded.error(), " (the default answers are used)");
            }
        }
        store = std::make_unique<StoreStandIn>(engine, std::move(script), dir);
    }
    std::unique_ptr<StoreService> store;
};

}  // namespace

StoreService& StoreServiceOf(Engine& engine) { return *engine.Service<StoreSlot>().store; }

// Replacing destroys the store held before, so references from an earlier StoreServiceOf must not
// be used afterwards; a StoreStandIn removes its hook as it goes. A null store changes nothing.
void InstallStoreService(Engine& engine, std::unique_ptr<StoreService> store) {
    if (store) engine.Service<StoreSlot>().store = std::move(store);
}

}  // namespace engine
