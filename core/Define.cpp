/*
 * Gives the text constants their values during static initialisation. Links to the game server are
 * composed from one host and port through LocalServer, so a change of either moves them together,
 * while identifiers and product ids are written out in full. A few entries copy an earlier one and
 * depend on the order of definition.
 */
#include "core/Define.h"

namespace core {

namespace {

// Uses only constexpr values, so it works however early an initialiser calls it. The result has no
// trailing slash; each path added to it begins with its own.
std::string LocalServer() {
    return "http://" + std::string(Define::LocalServerHost) + ":" + std::to_string(Define::LocalServerPort);
}

}  // namespace

// Set in this order at start; later entries build on earlier ones of this file only.
const std::string Define::GameTitle = "Quenlit";
const std::string Define::ServerUrl = LocalServer();
const std::string Define::LogServer = LocalServer();
// LogServer must stay above this line, or a string not yet constructed would be read. The same
// holds for AdNetworkNativeKey and its banner copy below.
const std::string Define::EditorServer = LogServer + "/Quenlit/";
const std::string Define::SupportEmail = "support@localhost";
const std::string Define::GoogleProjectID = "000000000000";
const std::string Define::PushServiceID = "00000000-0000-4000-8000-000000000000";
const std::string Define::DownLink = LocalServer() + "/store/quenlit";
const std::string Define::TermsOfService = LocalServer() + "/terms";
// The privacy page is opened only over https; a deployment sets its real address
// (PRIVACY_POLICY_URL).
const std::string Define::PrivacyPolicy = "https://quenlit.example/privacy";
const std::string Define::SocialPageUrl = LocalServer() + "/social/quenlit";
const std::string Define::LEADER_BOARD_LEVEL = "local.leaderboard.level";
// The size is fixed by the type: with fewer than seven texts this would still compile and leave
// empty ids at the end.
const std::array<std::string, 7> Define::ACHIEVEMENT_LEVEL_IDS = {
    "local.achievement.level10",  "local.achievement.level50",  "local.achievement.level100",
    "local.achievement.level200", "local.achievement.level400", "local.achievement.level600",
    "local.achievement.level1000"};
const std::string Define::AdNetworkAppId = "local-ad-network-app";
const std::string Define::AdNetworkBannerKey = "local-ad-network-banner";
const std::string Define::AdNetworkNativeKey = "local-ad-network-native";
const std::string Define::AdNetworkNativeBannerKey = AdNetworkNativeKey;  // the same unit by design
const std::string Define::MoreGameUrl = LocalServer() + "/store/developer";
const std::string Define::ReviewUrl = LocalServer() + "/store/quenlit/review";
const std::string Define::IAP_NO_ADS = "com.tolvane.iap.quenlit.noads";
const std::string Define::IAP_NO_ADS_DC = "com.tolvane.iap.quenlit.noads.dc1";
const std::string Define::IAP_SUB_WEEK = "com.tolvane.iap.quenlit.week";
const std::string Define::IAP_SUB_MONTH = "com.tolvane.iap.quenlit.month";
const std::string Define::IAP_SUB_YEAR = "com.tolvane.iap.quenlit.year";
const std::string Define::ChatWebhookUrl;

}  // namespace core
