#pragma once
// The root of the game scene "SceneGame": loads the player's progress, the per-level
// results and the stage records when the scene is made; builds the sprite and effect
// tables and reads the move adjustments when it starts; answers the back key each
// frame; and moves between the map, game and editor screens behind a one-second cover.
// It also sends the level-result and first-purchase logs and the purchase notice.
//
// Exactly one lives in the game scene; everyone reaches it through Instance(), which
// reads null in every other scene (callers test it).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/StaticTypes.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class GameObject;
class Text;
class Image;
class RectTransform;
class Transform;
struct Template;
}  // namespace engine

namespace core {

class ObjectManager : public engine::Component {
public:
    static ObjectManager* Instance() { return _instance.Get(); }

    // ---- goals and level counts
    int m_obsLineId = 50;
    int m_obsBombId = 51;
    int m_obsScoreId = 52;
    engine::SpriteRef m_spriteObsLine, m_spriteObsBomb, m_spriteObsScore;
    int m_mapCount = 1600;         // levels that exist (the editor's stage list)
    int m_releaseMapCount = 1600;  // levels released to the player

    // ---- screens (scene values; each may be unset)
    engine::Weak<engine::GameObject> m_canvasGame, m_backgroundGame;
    engine::Weak<engine::GameObject> m_canvasMap, m_backgroundMap;
    engine::Weak<engine::GameObject> m_canvasEditor, m_canvasEditorScroll;
    engine::Weak<engine::GameObject> m_canvaSwitch;  // the screen-change cover
    engine::Weak<engine::Text> m_textCoin;

    // ---- shared art
    std::vector<std::string> particlePrefabs;  // effect template names
    std::string m_loadAtlasName;               // name prefix of the sprites of m_dictSprites; empty: all
    std::map<std::string, const engine::Template*> prefabsDic;
    std::map<std::string, engine::SpriteRef> m_dictSprites;
    std::vector<engine::Color> m_blockColor;

    // ---- rewards and buttons of the map screen
    int m_facebookCoinCount = 500;
    engine::Weak<engine::GameObject> m_facebookCoin;
    engine::Weak<engine::Text> m_textFacebookCoin;
    int m_tolvaneCoinCount = 100;
    engine::Weak<engine::GameObject> m_tolvaneCoin;
    engine::Weak<engine::Text> m_textTolvaneCoin;
    // The maker's other games: banner pictures and, same index, the link each opens.
    std::vector<engine::SpriteRef> m_banners;
    std::vector<std::string> m_bannerUrlAND;
    engine::Weak<engine::GameObject> m_buttonNoAds;
    engine::SpriteRef m_spriteNoAds_ch;

    // ---- banner layout, read by the board's framing
    engine::Vec3 m_adsPos{};
    float m_adsHeight = 0;
    // The map screen's rectangles along the bottom edge, raised over the banner, and
    // their lower-left offsets before SetAds raised them (same order).
    std::vector<engine::Weak<engine::RectTransform>> m_moveBottom;
    std::vector<engine::Vec2> m_moveBottomOriginOffsetMin;
    // Banner, launch interstitial and the raised bottom (services/ObjectManager_Ads.cpp).
    void SetAds();
    void DestroyAds();

    // The one purchase path of every buy button (services/ObjectManager_Store.cpp).
    void BuyItem(engine::GameObject* sender, engine::Text* textCoin, engine::GameObject* noadsItem,
                 engine::ClipRef audioGetCoin, std::function<void(bool success, bool isNoAds)> callback);
    void BuyItem(engine::GameObject* sender);

    // The one analytics operation: the event `catagory` with the text parameter
    // (actionName, label), or with no parameter when both are empty. `value` is not
    // sent (services/ObjectManager_Analytics.cpp).
    void AnalyticsLogEvent(const std::string& catagory, const std::string& actionName, const std::string& label,
                           std::int64_t value = 0);

    // ---- the map screen's counters, buttons and services (ui/ObjectManager_Map.cpp)
    engine::Weak<engine::GameObject> m_giftBox;  // the remote gift box
    engine::Weak<engine::Text> m_textGiftBoxCoin;
    engine::Weak<engine::Text> m_textPackageName, m_textPackagePrice;
    engine::Weak<engine::Text> m_textItem1Count, m_textItem2Count, m_textItem3Count, m_textItem4Count,
        m_textItem5Count;
    engine::Weak<engine::Image> m_imageItem1Bg, m_imageItem2Bg, m_imageItem3Bg, m_imageItem4Bg, m_imageItem5Bg;
    engine::SpriteRef m_spriteItemBg1, m_spriteItemBg2;  // a counted booster, a free one
    engine::Weak<engine::GameObject> m_particleItem1, m_particleItem2, m_particleItem3, m_particleItem4,
        m_particleItem5;
    engine::Weak<engine::Text> m_textGetStarCount;
    engine::Weak<engine::GameObject> m_buttonGiftBox;  // the star gift box
    engine::Weak<engine::GameObject> m_buttonAdsFree, m_buttonFreeCoin;
    engine::Weak<engine::RectTransform> m_buttonRandomItem;
    engine::Weak<engine::Image> m_imageRandomItem;
    BlockType m_randomBlockType = BlockType::None;
    std::vector<std::string> m_itemName{"block_h_line", "block_v_line", "block_bomb", "Item_3"};
    int m_randIndex = 0;
    bool m_hasNoneTypeBlock = false;
    bool m_isProcessing = false;  // a screenshot share is under way

    // The world map's looks: header marks, level-button faces and text colours, and the
    // earned-stars pictures by star count (entry 0 unused).
    engine::SpriteRef m_levelTopPlay, m_levelTopLock, m_levelLock, m_levelComplete, m_levelNormal;
    engine::Color m_levelLockTextColor{1, 1, 1, 1}, m_levelCompleteTextColor{1, 1, 1, 1},
        m_levelNormalTextColor{1, 1, 1, 1};
    std::vector<engine::SpriteRef> m_spriteStars;

    void SetGiftButton();
    void OnGetGift();
    void SetPackageName();
    void SetTextCoin();
    void SetTextItemCount();
    void SetTextStarCount();
    void OnShare();
    void OpenTolvaneGame();
    void OpenFacebookPage();
    void OpenPrivacyPolicy();
    void OnShowLeaderboardUI() {}
    void OnGetRandomItem();
    void ShowButtonRandomItem(bool isEnable);
    void OnShowShopForPackage();
    // The map's free-coin video button: ready, or counting down to its due time.
    engine::Weak<engine::GameObject> m_textCoinObject, m_textTimerObject;
    engine::Weak<engine::Text> m_textTimer;
    std::int64_t m_videoBonusTime = 0;
    void CheckMainFreeCoin();
    void StopCheckMainFreeCoin();
    // The day check: its first run after each UTC midnight grants the daily free spin
    // and resets the daily missions; between, it animates the wheel button while a
    // spin is held and counts down to the next one. Answers at once.
    engine::Weak<engine::GameObject> m_wheelImage, m_wheelInImage;  // the wheel button and its ring
    std::int64_t m_dailySpinTime = 0, m_remainTime = 0;
    std::int64_t m_dailyMissionTime = 0, m_remainMissionTime = 0;
    void CheckMainWheel(std::function<void(bool success, engine::UtcClock::TimePoint now)> done);
    void StopCheckMainWheel();
    // The daily missions (slot i is the mission of type i) and the map's mission button:
    // its red dot while a reward waits, its animation while missions are open, and the
    // finished count as a bar and "{0}/{1}" (ui/ObjectManager_Missions.cpp).
    std::vector<DailyMissionObjc> m_dailyMissionObjc;
    engine::Weak<engine::GameObject> m_dailyMissionChecker;
    engine::Weak<engine::Animator> m_dailyMissionAnimator;
    engine::Weak<engine::Image> m_imageDailyMissionProgress;
    engine::Weak<engine::Text> m_textDailyMissionProgress;
    void CheckDailyMissionReward();
    void CheckMainDailyMission();
    // The missions' own day check with a countdown to the next reset (the map runs it
    // while it is shown); the wheel's day check resets them too.
    void CheckDailyMission();
    void StopCheckMainMissionTime();
    // The reset when the stored due time has been reached; true when it ran.
    bool DailyMissionDayStep(std::int64_t now);
    // Opens an address in the desktop browser through the platform layer.
    void OpenUrl(const std::string& url);

    // Per-level move adjustment: entry i belongs to level i + 1.
    std::vector<int> m_moveModifiedList;

    // "IsGetFacebookCoin": what an absent key reads as, and the unscrambled text of a
    // reward already taken (the social-page reward writes it scrambled).
    static constexpr const char* kFacebookCoinKey = "IsGetFacebookCoin";
    static constexpr const char* kFacebookCoinAbsent = "-1";
    static constexpr const char* kFacebookCoinTaken = "Taken";
    static constexpr const char* kTolvaneRewardTimeKey = "TolvaneRewardTime";
    static constexpr const char* kBuyProductCountKey = "BuyProductCount";

    // What the shell asks of the popup registry and the advertising manager, which
    // their subsystems fill in with their own life token; a link whose life reads dead
    // counts as absent and its steps are skipped.
    struct ServiceLinks {
        engine::LifeRef popups;
        std::function<void()> openExitPopup;        // activates the exit-popup holder
        std::function<void()> hideMissionComplete;  // hides the mission-complete holder when shown
        engine::LifeRef ads;
        std::function<void()> requestLightInterstitial;
        engine::LifeRef notifications;
        std::function<void()> setNotifications;  // the reminders, handed over when the game pauses
        bool PopupsPresent() const { return popups.Alive(); }
    };
    ServiceLinks m_links;

    // ---- screen moves
    // The cover fades in over 0.5 s; at full cover `done1` runs (the screens swap),
    // then it fades out over 0.5 s and `done2` runs. Without a cover nothing runs.
    void Switch(std::function<void()> done1, std::function<void()> done2);
    void BackToLevel();
    // Starts the level whose text the caller put into Static.s_saveMapData.
    void ForwardToGame(bool useBooster);
    // Whether the screen-change cover is up (the back key waits meanwhile).
    bool IsSwitching() const;
    // The editor scene's screen moves, each behind the cover (editor/ObjectManager_Editor.cpp):
    // map screen to stage list, stage list to board editor, and back to the list.
    void ForwardToStageEditor();
    void ForwardToEditor();
    void BackToStageEditor();

    // Rebuilds Static.s_mapDatas from the resource "StageInfo".
    void GetStageInfo();

    // ---- server logs and loads
    // The level-result log ("SUCCESS", "FAILED", "REPLAY"); the reply is ignored.
    void SendResult(int level, int score, int moveCount, int remainMoveCount, const std::string& status);
    // The first-purchase log, once per installation.
    void SendFirstBuyItem(int level, const std::string& product_id, const std::string& product_price);
    // The purchase notice to the team chat; nothing when no webhook is set.
    void SendMessageJandi(const std::string& product);
    // Loads one stage for the editor: done("map_list") on success, done(nothing) on any
    // failure (also a "map_data" that fails the level checks); nothing on success
    // without "map_list". Shows the busy overlay meanwhile.
    void LoadData(int level, std::function<void(const std::optional<engine::Json>&)> done);

    // Shows or hides the reward and no-ads buttons by the stored marks; run at start and
    // whenever the buttons are bound anew.
    void SetUpRewardButtons();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LoadMoveAdjustments();
    void OnBackKey();
    void OnApplicationPause(bool paused);
    // The level start of the board: the one place the shell calls into the level flow.
    void StartLevel(bool useBooster);

    std::uint64_t m_pauseListener = 0;
    static inline engine::Weak<ObjectManager> _instance;
};

}  // namespace core
