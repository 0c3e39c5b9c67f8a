/*
 * Keeps the player's record in the engine's key-value store. Getters read the store on each call
 * and setters write and then save, so no value is cached here and a change made directly in the
 * store is seen at once. Some values are stored plainly, others through the scrambling helpers,
 * whose write failures are logged rather than returned. Times are held as text or decimals and
 * compared with Static::NowTime. Daily-mission progress also consults the scene root for goals and
 * tells it when to show a result.
 */
#include "core/GameData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <random>

#include "core/GameDataStoredValues.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace core {

namespace {

// The consent region: these 28 country codes, compared in this order.
constexpr std::array<std::string_view, 28> kEUCountries = {
    "GR", "NL", "DK", "DE", "LV", "RO", "LU", "LT", "MT", "BE", "BG", "SE", "ES", "SK",
    "SI", "IE", "EE", "GB", "AT", "IT", "CZ", "HR", "CY", "PT", "PL", "FR", "FI", "HU"};

// Seconds, the unit in which NowTime and the first start are compared.
constexpr std::int64_t kDay = 86400;

// A failure ends here as a log entry: callers get no sign of it and go on to their save.
void Report(const engine::Status& status) {
    if (!status) engine::Log::Error(status.error());
}

std::string EnvironmentCountry() {
    // The first set variable decides, as in the C library's own lookup.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, but a set one decides even when it names no country:
        // with LC_ALL=C the result is empty and LANG is not consulted.
        const char* value = std::getenv(name);
        if (value && *value) return GameData::CountryFromLocaleName(value);
    }
    return {};
}

// Accepts exactly the form NewDeviceId writes: 32 lower-case hexadecimal digits and four dashes,
// grouped 8-4-4-4-12. Capital digits are refused, so DeviceId would replace an id stored with
// them.
bool IsDeviceId(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A version-4 style random identifier. Drawn from the operating system, not from the
// engine's generator: that one is seeded per run (every install would get the same id)
// and its draw order belongs to the board.
std::string NewDeviceId() {
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each draw supplies four bytes, lowest first, so four draws fill the sixteen.
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // Sets the version digit to 4 and, in byte 8, the variant bits to binary 10. A random 0xE7
    // becomes 0x47 in byte 6 and 0xA7 in byte 8; the other bits stay random.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the ones
        // IsDeviceId checks. Change both together, or each reading would reject the stored id and
        // make a new one.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0F];
    }
    return id;
}

}  // namespace

// Each slot has three keys: its progress, whether its completion was announced, and whether its
// reward was taken. The names mislead easily: GetDailyMission reads the progress under
// DailyMissionKey, while GetDailyMissionKey is the key of the reward. The texts are the saved
// format, so changing one loses sight of existing values.
std::string GameData::DailyMissionKey(int index) { return "DailyMission" + std::to_string(index); }
std::string GameData::ShowDailyMissionKey(int index) { return "ShowDailyMission" + std::to_string(index); }
std::string GameData::GetDailyMissionKey(int index) { return "GetDailyMission" + std::to_string(index); }

engine::KeyValueStore& GameData::Store() const { return engine().store(); }

std::string GameData::TimeText(const char* key) const { return ReadScrambledText(Store(), key, "-1", "0", "0"); }

void GameData::SetTimeText(const char* key, std::string_view time) {
    Report(WriteScrambledText(Store(), key, time));
    SaveStoreOrLog(Store(), key);
}

// The key serves both as the place of the value and as the label given to the save. The save runs
// even if the scrambled write failed.
void GameData::SetScrambledInt(const std::string& key, std::int64_t value) {
    Report(WriteScrambledInt(Store(), key, value));
    SaveStoreOrLog(Store(), key);
}

void GameData::SetPlainInt(const char* key, std::int32_t value) {
    Store().SetInt(key, value);
    SaveStoreOrLog(Store(), key);
}

// --- plain values ---

int GameData::PlayTime() const { return ReadStoredInt(Store(), "PlayTime", 0); }
void GameData::SetPlayTime(int seconds) { SetPlainInt("PlayTime", seconds); }

// The default "0" puts a missing first start at time zero, so once NowTime is past three days such
// a player is not new and PlayDay gives 0.
std::string GameData::FirstStartTime() const { return Store().GetString("FirstStartTime", "0"); }
void GameData::SetFirstStartTime(std::string_view time) {
    Store().SetString("FirstStartTime", time);
    SaveStoreOrLog(Store(), "FirstStartTime");
}

// Markers other than 0 and 1, so an absent key or a flipped flag never reads as bought.
bool GameData::IsGetStartPackage() const { return ReadStoredInt(Store(), "GetStartPackage", 0) == kPackageBought; }
void GameData::SetIsGetStartPackage(bool bought) {
    // Clearing the purchase writes the not-bought marker instead of removing the key; both read as
    // false.
    SetPlainInt("GetStartPackage", bought ? kPackageBought : kPackageNotBought);
}
bool GameData::IsGetBeginnerPackage() const { return ReadStoredInt(Store(), "GetBeginnerPackage", 0) == kPackageBought; }
void GameData::SetIsGetBeginnerPackage(bool bought) {
    SetPlainInt("GetBeginnerPackage", bought ? kPackageBought : kPackageNotBought);
}

int GameData::NoAdsEventId() const { return ReadPlainDecimal32(Store(), "NoAdsEventId"); }
void GameData::SetNoAdsEventId(int id) {
    WritePlainDecimal(Store(), "NoAdsEventId", id);
    SaveStoreOrLog(Store(), "NoAdsEventId");
}
// Event times are 64-bit and use the wide reader; the event ids use the 32-bit one.
std::int64_t GameData::NoAdsEventTime() const { return ReadPlainDecimal(Store(), "NoAdsEventTime"); }
void GameData::SetNoAdsEventTime(std::int64_t time) {
    WritePlainDecimal(Store(), "NoAdsEventTime", time);
    SaveStoreOrLog(Store(), "NoAdsEventTime");
}
int GameData::PackageEventId() const { return ReadPlainDecimal32(Store(), "PackageEventId"); }
void GameData::SetPackageEventId(int id) {
    WritePlainDecimal(Store(), "PackageEventId", id);
    SaveStoreOrLog(Store(), "PackageEventId");
}
std::int64_t GameData::PackageEventTime() const { return ReadPlainDecimal(Store(), "PackageEventTime"); }
void GameData::SetPackageEventTime(std::int64_t time) {
    WritePlainDecimal(Store(), "PackageEventTime", time);
    SaveStoreOrLog(Store(), "PackageEventTime");
}

bool GameData::IsAcceptedStipulationEU() const {
    // Outside the consent region the stored answer is not looked at, so a refusal counts only
    // while the locale lies inside it. The locale is asked anew at each call.
    if (!IsLocaleEU()) return true;
    return ReadStoredInt(Store(), "StipulationAllowedEU", 0) == 1;
}
void GameData::SetIsAcceptedStipulationEU(bool accepted) { SetPlainInt("StipulationAllowedEU", accepted ? 1 : 0); }

bool GameData::IsVIP() const { return ReadStoredInt(Store(), "IsVIP", 0) == 1; }
void GameData::SetIsVIP(bool member) { SetPlainInt("IsVIP", member ? 1 : 0); }
// Membership implies freedom from ads, so SetIsAdsFree(false) has no visible effect on a member.
// The two flags have separate keys, and a bought ad removal outlasts the membership.
bool GameData::IsAdsFree() const { return ReadStoredInt(Store(), "IsAdsFree", 0) == 1 || IsVIP(); }
void GameData::SetIsAdsFree(bool owned) { SetPlainInt("IsAdsFree", owned ? 1 : 0); }

// --- scrambled values ---

int GameData::FreeSpinCount() const { return ReadScrambledInt(Store(), "FreeSpinCount", "-1", 0); }
void GameData::SetFreeSpinCount(int count) { SetScrambledInt("FreeSpinCount", count); }
int GameData::VIPItemNumber() const { return ReadScrambledInt(Store(), "VIPItemNumber", "-1", 0); }
void GameData::SetVIPItemNumber(int number) { SetScrambledInt("VIPItemNumber", number); }

std::string GameData::DailyBonusTime() const { return TimeText("DailyBonusTime"); }
void GameData::SetDailyBonusTime(std::string_view time) { SetTimeText("DailyBonusTime", time); }
std::string GameData::DayCheckerTime() const { return TimeText("DayCheckerTime"); }
void GameData::SetDayCheckerTime(std::string_view time) { SetTimeText("DayCheckerTime", time); }
std::string GameData::MemberShipTime() const { return TimeText("MemberShipTime"); }
void GameData::SetMemberShipTime(std::string_view time) { SetTimeText("MemberShipTime", time); }
std::string GameData::MemberShipBonusTime() const { return TimeText("MemberShipBonusTime"); }
void GameData::SetMemberShipBonusTime(std::string_view time) { SetTimeText("MemberShipBonusTime", time); }
std::string GameData::VideoBonusTime() const { return TimeText("VideoBonusTime"); }
void GameData::SetVideoBonusTime(std::string_view time) { SetTimeText("VideoBonusTime", time); }
std::string GameData::DailyMissionTime() const { return TimeText("DailyMissionTime"); }
void GameData::SetDailyMissionTime(std::string_view time) { SetTimeText("DailyMissionTime", time); }
std::string GameData::DailyVideoBonusTime() const { return TimeText("DailyVideoBonusTime"); }
void GameData::SetDailyVideoBonusTime(std::string_view time) { SetTimeText("DailyVideoBonusTime", time); }
std::string GameData::DailySpinTime() const { return TimeText("DailySpinTime"); }
void GameData::SetDailySpinTime(std::string_view time) { SetTimeText("DailySpinTime", time); }
std::string GameData::ShareTime() const { return TimeText("ShareTime"); }
void GameData::SetShareTime(std::string_view time) { SetTimeText("ShareTime", time); }

// A getter that writes: the first reading starts the offer and stores the present time. The test
// looks at the raw text under the key, so a stored value that cannot be unscrambled goes on to
// TimeText and does not start the offer again.
std::string GameData::BeginnerTime() {
    // Nothing else records the start of the offer; without this the three-day window
    // would restart at every reading and never end.
    if (Store().GetString("BeginnerTime", "-1") == "-1") {
        const std::string now = std::to_string(Static::NowTime());
        SetTimeText("BeginnerTime", now);
        return now;
    }
    return TimeText("BeginnerTime");
}

// Text that is not a number gives 0, which callers cannot tell from a stored "0".
std::int64_t GameData::ParseTime(std::string_view time) { return ParseInt64(time).value_or(0); }

// --- player age ---

std::int64_t GameData::FirstStart() const { return ParseTime(FirstStartTime()); }

// The end of the window is excluded: with a first start at 1000, the player is new up to 87399 and
// no longer at 87400. A clock set back before the first start also counts as new.
bool GameData::IsNewUser() const { return Static::NowTime() < FirstStart() + kDay; }
bool GameData::IsNewUserFor3Days() const { return Static::NowTime() < FirstStart() + 3 * kDay; }

int GameData::PlayDay() const {
    const std::int64_t now = Static::NowTime();
    const std::int64_t first = FirstStart();
    // Returns the first day whose end is still ahead. With a first start at 1000 and now at 90000,
    // day 1 ended at 87400 and day 2 ends at 173800, so the result is 2. From the end of day 3 on
    // the result is 0, so 0 means an older player and not the first day.
    for (int day = 1; day <= 3; ++day) {
        if (now < first + day * kDay) return day;
    }
    return 0;
}

// --- consent region ---

std::string GameData::CountryFromLocaleName(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    const auto underscore = localeName.find('_');
    // A name without a territory, such as "C", gives an empty text, which IsEUCountry answers with
    // false.
    if (underscore == std::string_view::npos) return {};
    std::string_view territory = localeName.substr(underscore + 1);
    // Cuts the codeset and modifier: "de_AT.UTF-8" gives "AT". When neither is present, substr
    // takes the npos as its length and keeps the whole rest, as in "en_GB".
    territory = territory.substr(0, territory.find_first_of(".@"));
    return std::string(territory);
}

bool GameData::IsEUCountry(std::string_view countryCode) {
    std::string upper(countryCode);
    // The table is in capitals, so "de" must become "DE" to match. The lambda takes an unsigned
    // char because std::toupper is undefined for negative values, which a plain char may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find(kEUCountries.begin(), kEUCountries.end(), upper) != kEUCountries.end();
}

// The source replaces the environment lookup and is called at each IsLocaleEU, so whatever it
// captures must live as long as it is installed. Passing an empty function brings the environment
// lookup back.
void GameData::SetLocaleCountrySource(std::function<std::string()> source) { m_localeCountry = std::move(source); }

bool GameData::IsLocaleEU() const { return IsEUCountry(m_localeCountry ? m_localeCountry() : EnvironmentCountry()); }

// --- daily missions ---

int GameData::GetDailyMission(int index) const { return ReadScrambledInt(Store(), DailyMissionKey(index), "-1", 0); }

int GameData::GetDailyMissionReward(int index) const {
    return ReadScrambledInt(Store(), GetDailyMissionKey(index), "-1", 0);
}
void GameData::SetDailyMissionReward(int index, int taken) { SetScrambledInt(GetDailyMissionKey(index), taken); }
int GameData::ShowDailyMission(int index) const {
    return ReadScrambledInt(Store(), ShowDailyMissionKey(index), "-1", 0);
}

void GameData::SetDailyMission(int index, int count) {
    // This flag limits the announcement to one per reset. With a goal of 10, a count of 9 shows
    // nothing, 10 announces and sets the flag, and 11 finds it set; ResetDailyMission clears it.
    const int shown = ReadScrambledInt(Store(), ShowDailyMissionKey(index), "-1", 0);
    // The goals, the banner and the badge belong to the game-scene root and the popup
    // registry (Static::SceneRoot); without the root only the progress is stored.
    const SceneRootLink& scene = Static::Instance()->SceneRoot();
    if (scene.Present()) {
        const auto rows = scene.dailyMissions ? scene.dailyMissions() : std::vector<DailyMissionRow>{};
        // The negative test comes before the cast, which would turn -1 into a huge index. An index
        // without a row is only logged, and its count is still stored below.
        if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
            engine::Log::Warning("daily mission ", index, " has no row in the scene's table of ", rows.size());
        } else if (const DailyMissionRow& row = rows[static_cast<std::size_t>(index)];
                   count >= row.m_missionCount && shown == 0) {
            engine::Log::Info(ToString(row.m_missionType), ":", count);
            if (scene.PopupsPresent()) scene.showMissionComplete(index, row.m_missionCount);
            // Written without a save of its own: SetScrambledInt below saves the store after the
            // count is in, so the flag goes with it. The flag is set whether or not the popups
            // were there to show the banner.
            Report(WriteScrambledInt(Store(), ShowDailyMissionKey(index), 1));
        }
    }
    SetScrambledInt(DailyMissionKey(index), count);
    // After the count is stored, so the button's finished count includes this step.
    if (scene.Present() && scene.checkDailyMissionReward) scene.checkDailyMissionReward();
}

void GameData::ResetDailyMission() {
    const SceneRootLink& scene = Static::Instance()->SceneRoot();
    if (!scene.Present() || !scene.dailyMissions) return;  // the slots are the root's table rows
    const std::size_t rows = scene.dailyMissions().size();
    // A new day for every slot at once: a half-reset day would leave a reward taken on
    // one day open again, or yesterday's progress counting toward today.
    const auto reset = PlayerAction();
    // The object from PlayerAction is named so that it lives until the function returns and spans
    // the whole loop; as an unnamed temporary it would be gone before the first slot was cleared.
    for (std::size_t i = 0; i < rows; ++i) {
        const int index = static_cast<int>(i);
        Report(WriteScrambledInt(Store(), DailyMissionKey(index), 0));
        Report(WriteScrambledInt(Store(), GetDailyMissionKey(index), 0));
        Report(WriteScrambledInt(Store(), ShowDailyMissionKey(index), 0));
        SaveStoreOrLog(Store(), "the daily-mission reset");
    }
}

// --- device ---

std::string GameData::DeviceId() {
    // An empty id means none was stored yet and is replaced quietly; a malformed one is replaced
    // with a warning. The new id is put in the store before it is returned, so the next call finds
    // the same one. If saving fails, that is logged and the id is returned all the same.
    std::string id = Store().GetString(kDeviceId, "");
    if (IsDeviceId(id)) return id;
    if (!id.empty()) engine::Log::Warning("stored device id is malformed; a new one is made");
    id = NewDeviceId();
    Store().SetString(kDeviceId, id);
    SaveStoreOrLog(Store(), "the device id");
    return id;
}

}  // namespace core
