#pragma once
// The build constants: the product title, the game server's addresses, store, service
// and advertisement identifiers, web links and product ids. Fixed for the run.
//
// Addresses and identifiers are build settings, not secrets: this file holds their
// defaults, and each default points at a local stand-in (the server on the loopback
// address) or is a placeholder of the documented form. Nothing here is a credential.
// The text entries are set when the program starts: read them at run time, never from
// another file's static initialiser (whose order against this file's is unspecified).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct Define {
    Define() = delete;

    // The local stand-in of the game server (tools/), the one place its address is set.
    static constexpr std::string_view LocalServerHost = "127.0.0.1";
    static constexpr std::uint16_t LocalServerPort = 8787;

    // Levels released to the player: the shipped "Maps/0001" up to this number, each
    // with its stage record in "StageInfo" and its line in "moveedit". The game-scene
    // root's released-level count (SceneRootLink::m_releaseMapCount) takes this value.
    static constexpr int ReleaseMapCount = 40;

    // The app's package identifier and version, as the server logs name the sender.
    static constexpr std::string_view BundleId = "com.tolvane.quenlit";
    static constexpr std::string_view AppVersion = "1.0.0";

    static const std::string GameTitle;
    static const std::string ServerUrl;
    static const std::string LogServer;     // scheme and host, no trailing slash
    static const std::string EditorServer;  // LogServer + "/Quenlit/"
    static const std::string SupportEmail;
    static const std::string GoogleProjectID;
    static const std::string PushServiceID;
    static const std::string DownLink;
    static const std::string TermsOfService;
    static const std::string PrivacyPolicy;
    static const std::string SocialPageUrl;  // the maker's page on the social network
    static const std::string LEADER_BOARD_LEVEL;
    // The games-service ids of the level achievements, for levels 10, 50, 100, 200,
    // 400, 600 and 1000 in that order.
    static const std::array<std::string, 7> ACHIEVEMENT_LEVEL_IDS;
    static const std::string AdNetworkAppId;
    static const std::string AdNetworkBannerKey;
    static const std::string AdNetworkNativeKey;
    static const std::string AdNetworkNativeBannerKey;
    static const std::string MoreGameUrl;
    static const std::string ReviewUrl;
    static const std::string IAP_NO_ADS;
    static const std::string IAP_NO_ADS_DC;
    static const std::string IAP_SUB_WEEK;
    static const std::string IAP_SUB_MONTH;
    static const std::string IAP_SUB_YEAR;
    // The team-chat webhook that hears of each completed purchase. Empty: no notice is
    // posted. A real address carries a token, so it is never committed here.
    static const std::string ChatWebhookUrl;

    // Advertisement mediation: the SDK key (86 characters of letters, digits, '_' and
    // '-') and the unit ids (16 hexadecimal digits). Placeholders for the stand-in.
    static constexpr std::string_view MediationSdkKey =
        "local-stand-in-mediation-sdk-key_00000000000000000000000000000000000000000000000000000";
    static constexpr std::string_view MediationBannerKey = "0000000000000b01";
    static constexpr std::string_view MediationIntLightKey = "0000000000000a01";
    static constexpr std::string_view MediationIntGameKey = "0000000000000a02";
    static constexpr std::string_view MediationRewardKey = "0000000000000c01";
};

}  // namespace core
