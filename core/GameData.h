#pragma once
// The stored player data outside the global game state: timers and due times, free
// spins, daily-mission progress, sale-event markers, consent, first start and play
// time, the bought packages and states, and the install's device identifier.
//
// Nothing stored is cached: every read goes to the engine's key-value store and every
// setter writes its entry and saves the store at once, so values survive any exit.
// Forms and unreadable values: core/GameDataStoredValues.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/HVSingleton.h"
#include "core/StaticTypes.h"

namespace engine {
class KeyValueStore;
}

namespace core {

class GameData : public HVSingleton<GameData> {
public:
    // Kept only for the run.
    bool useBooster = false;  // the level was started through the replay-with-booster offer
    BlockType randomBoosterType = BlockType::None;
    std::string randomBoosterName;
    int GetFreeSpinCount = 0;  // free spins the membership daily bonus adds
    int adPlayCount = 0;       // levels started since the player last went back to the map

    // --- stored properties ---
    int PlayTime() const;  // seconds played
    void SetPlayTime(int seconds);
    std::string FirstStartTime() const;  // game-clock time as decimal text, "0" when unset
    void SetFirstStartTime(std::string_view time);

    bool IsGetStartPackage() const;
    void SetIsGetStartPackage(bool bought);
    bool IsGetBeginnerPackage() const;
    void SetIsGetBeginnerPackage(bool bought);

    int FreeSpinCount() const;
    void SetFreeSpinCount(int count);
    int VIPItemNumber() const;  // 1 + the booster index of the next membership bonus, 0 none
    void SetVIPItemNumber(int number);

    // Due times and marks: game-clock times as decimal text ("0" when absent or
    // unreadable); setters take the text the caller formatted. ParseTime reads one.
    std::string DailyBonusTime() const;
    void SetDailyBonusTime(std::string_view time);
    std::string DayCheckerTime() const;
    void SetDayCheckerTime(std::string_view time);
    std::string MemberShipTime() const;
    void SetMemberShipTime(std::string_view time);
    std::string MemberShipBonusTime() const;
    void SetMemberShipBonusTime(std::string_view time);
    std::string VideoBonusTime() const;
    void SetVideoBonusTime(std::string_view time);
    std::string DailyMissionTime() const;
    void SetDailyMissionTime(std::string_view time);
    std::string DailyVideoBonusTime() const;
    void SetDailyVideoBonusTime(std::string_view time);
    std::string DailySpinTime() const;
    void SetDailySpinTime(std::string_view time);
    std::string ShareTime() const;
    void SetShareTime(std::string_view time);
    // Start of the beginner offer's three-day window. Recorded (the current game-clock
    // time) the first time it is read, so the window does run out.
    std::string BeginnerTime();
    static std::int64_t ParseTime(std::string_view time);  // 0 when it does not parse

    int NoAdsEventId() const;
    void SetNoAdsEventId(int id);
    std::int64_t NoAdsEventTime() const;
    void SetNoAdsEventTime(std::int64_t time);
    int PackageEventId() const;
    void SetPackageEventId(int id);
    std::int64_t PackageEventTime() const;
    void SetPackageEventTime(std::int64_t time);

    // True when the device's country needs no consent, else the stored answer.
    bool IsAcceptedStipulationEU() const;
    void SetIsAcceptedStipulationEU(bool accepted);

    // Bought states, set when the purchase completes. A membership includes ad removal.
    bool IsAdsFree() const;
    void SetIsAdsFree(bool owned);
    bool IsVIP() const;
    void SetIsVIP(bool member);

    // --- player age, from FirstStartTime and the game clock ---
    bool IsNewUser() const;          // first day
    bool IsNewUserFor3Days() const;  // first three days
    int PlayDay() const;             // 1, 2 or 3 in the first three days, else 0

    // --- consent region ---
    bool IsLocaleEU() const;
    static bool IsEUCountry(std::string_view countryCode);  // any letter case
    // The device's country code ("GB"). Until the native-call layer provides it, the
    // default reads the territory of the process locale (LC_ALL, LC_MESSAGES, LANG).
    void SetLocaleCountrySource(std::function<std::string()> source);
    static std::string CountryFromLocaleName(std::string_view localeName);  // "en_GB.UTF-8" -> "GB"

    // --- daily missions: slot i counts DailyMissionType i ---
    int GetDailyMission(int index) const;
    // Stores the progress; the first time it reaches the slot's goal between two resets
    // the completion banner shows and the slot's notice flag is stored.
    void SetDailyMission(int index, int count);
    // Zeroes progress, notice and reward flags of every slot of the scene's table.
    void ResetDailyMission();
    // "GetDailyMission{0}": 1 once the slot's reward has been taken (the popup's key).
    int GetDailyMissionReward(int index) const;
    void SetDailyMissionReward(int index, int taken);
    // "ShowDailyMission{0}": 1 once the slot's counter reached its goal (banner shown).
    int ShowDailyMission(int index) const;

    // A random identifier made once per install and kept in the store (this machine has
    // no device id to read): 36 characters, lower-case hexadecimal with dashes.
    std::string DeviceId();

    // Keys and markers that callers and tests share.
    static constexpr const char* kDeviceId = "DeviceId";
    static constexpr std::int32_t kPackageBought = 7301;
    static constexpr std::int32_t kPackageNotBought = 7300;
    static std::string DailyMissionKey(int index);      // "DailyMission{0}"
    static std::string ShowDailyMissionKey(int index);  // "ShowDailyMission{0}"
    static std::string GetDailyMissionKey(int index);   // "GetDailyMission{0}"

private:
    engine::KeyValueStore& Store() const;
    std::string TimeText(const char* key) const;
    void SetTimeText(const char* key, std::string_view time);
    void SetScrambledInt(const std::string& key, std::int64_t value);
    void SetPlainInt(const char* key, std::int32_t value);
    std::int64_t FirstStart() const;

    std::function<std::string()> m_localeCountry;
};

}  // namespace core
