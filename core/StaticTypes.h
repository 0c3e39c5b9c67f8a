#pragma once
// Small value types of the global game state that other folders share: the kinds of
// piece and tile the editor palette selects, a released level's stage record and the
// daily-mission kinds that index the stored mission slots, with the reward kinds that
// the wheels, the check-in days and the daily missions pay.
#include <string>
#include <string_view>

namespace core {

// Special kind of a piece; None is a plain coloured piece.
enum class BlockType {
    None = 0,
    Bomb = 1,
    LineV = 2,
    LineH = 3,
    Star = 4,
    Fly = 5,
    BigFly = 6,
    LineC = 7,
    BigBomb = 8,
    LineV3 = 9,
    LineH3 = 10,
    BigStar = 11,
    Escape = 12,
};

// Kind of a board cell; Nothing is a hole.
enum class TileType { None = 0, Start = 1, End = 2, Nothing = 3 };

// One released level's stage record (filled from "StageInfo" or the editor's stage list).
struct MapData {
    std::string m_id;
    std::string m_mapName;
    std::string m_obsId;  // decimal id of the goal pictured for the level on the world map
    int m_isSaved = 0;
};

// A daily-mission slot is the value of its mission kind: slot i counts kind i.
enum class DailyMissionType {
    ClearNewLevel = 0,
    GetStars = 1,
    WatchAds = 2,
    UseItem = 3,
    UseCoin = 4,
    ClearAllMission = 5,
};

inline std::string_view ToString(DailyMissionType type) {
    switch (type) {
        case DailyMissionType::ClearNewLevel: return "ClearNewLevel";
        case DailyMissionType::GetStars: return "GetStars";
        case DailyMissionType::WatchAds: return "WatchAds";
        case DailyMissionType::UseItem: return "UseItem";
        case DailyMissionType::UseCoin: return "UseCoin";
        case DailyMissionType::ClearAllMission: return "ClearAllMission";
    }
    return "Unknown";
}

// The reward kinds of the wheels, the check-in days and the daily missions.
enum class BonusItemType { Hammer = 0, Line = 1, Star = 2, Shuffle = 3, Coin = 4, Bomb = 5, Move5 = 6 };

// One daily mission of the scene's table (ObjectManager::m_dailyMissionObjc): slot i is
// the mission of type i, with its goal and what taking it pays (a kind of 0 to 5).
struct DailyMissionObjc {
    DailyMissionType m_missionType = DailyMissionType::ClearNewLevel;
    int m_missionCount = 1;  // the goal
    BonusItemType m_rewardItemType = BonusItemType::Coin;
    int m_rewardCount = 0;
};

}  // namespace core
