#pragma once
// The platform's store as a program sees it: products by identifier with their
// localized prices, one purchase at a time, and a listener that hears the outcome.
//
// A completed sale is handed to ProcessPurchase and stays pending at the store (and
// is handed over again at every start) until the program confirms it with
// ConfirmPendingPurchase, so a program that dies between the sale and the grant still
// gets it. Every listener call is made on the main thread, from the frame loop.
//
// The engine installs the local stand-in (engine/StoreStandIn.h) on first use;
// InstallStoreService puts another in its place.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string localizedPriceString;  // "$0.99", "₩1,200"
    double localizedPrice = 0;         // in the currency below
    std::string isoCurrencyCode;       // "USD", "KRW"
};

struct StorePurchase {
    std::string transactionId;  // unique per sale
    std::string productId;
    std::string receipt;        // empty: the store gave none
    std::chrono::system_clock::time_point purchased;
};

enum class StoreInitFailure { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailure {
    PurchasingUnavailable,
    UserCancelled,
    PaymentDeclined,
    ProductUnavailable,
    ExistingPurchasePending,
    Unknown,
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason, const std::string& message) = 0;
    // A sale; it stays pending until ConfirmPendingPurchase(transactionId).
    virtual void ProcessPurchase(const StorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailure reason) = 0;
    // The sale waits for someone's approval; it arrives through ProcessPurchase later.
    virtual void OnPurchaseDeferred(const std::string& productId) = 0;
};

class StoreService {
public:
    virtual ~StoreService() = default;

    // Registers the products and starts the store; the listener hears OnInitialized or
    // OnInitializeFailed, then every sale still pending. Null listener: stop hearing.
    virtual void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) = 0;
    virtual void SetListener(StoreListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // Null while not initialised or for a product the store does not sell.
    virtual const StoreProduct* FindProduct(const std::string& productId) const = 0;

    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
    // The sales not yet confirmed, oldest first.
    virtual std::vector<StorePurchase> PendingPurchases() const = 0;

    // When the latest subscription of that product ends; none when never bought.
    virtual std::optional<std::chrono::system_clock::time_point> SubscriptionExpiry(
        const std::string& productId) const = 0;
};

StoreService& StoreServiceOf(Engine& engine);
void InstallStoreService(Engine& engine, std::unique_ptr<StoreService> store);

}  // namespace engine
