#pragma once
// The rules of the level being played or edited: maps, moves, the colours new pieces
// take and how often, each map's missions with what is left of them, and the star
// thresholds. A plain object; the level reader fills it.
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace board {

class MissionSetting {
public:
    // Defaults only: no spawn ids or weights and no per-map lists.
    MissionSetting() = default;
    // Defaults, then InitMissionData(mapCount).
    explicit MissionSetting(int mapCount);

    int m_mapCount = 1;
    int m_limitMoveCount = 100;
    int m_moveCount = 0;
    // Most colours a level can use; also the editor's palette size.
    int m_blockTypeMaxCount = 6;
    int m_blockTypeCount = 6;
    std::vector<int> m_blockId;
    std::vector<int> m_blockRatio;
    // Per map, index-aligned: ids, what is left, pieces still to spawn, icons.
    std::vector<std::vector<int>> m_missionIds;
    std::vector<std::vector<int>> m_missionQuantities;
    std::vector<std::vector<int>> m_missionMakeCounts;
    std::vector<std::vector<std::string>> m_missionSprites;
    std::vector<int> m_scores{300, 3000, 9000};
    std::vector<int> m_originScores{300, 3000, 9000};

    void InitMissionData(int mapCount);
    void SetBlockTypeCount(int blockTypeCount);
    void SetBlockRatio(int blockId, int ratio);

    // Weighted draw over the spawn ids with the running engine's generator; -1 when
    // there are no ids.
    int GetRandomBlockNum() const;
    int GetRandomBlockNum(engine::Random& random) const;
    // The same over the ids other than exceptionIndex. With no other id the colour
    // is kept: exceptionIndex comes back when it is a spawn id, else -1.
    int GetRandomBlockNum(int exceptionIndex) const;
    int GetRandomBlockNum(int exceptionIndex, engine::Random& random) const;

    bool IsMissionItem(int missionId, int mapIndex) const;
    bool IsOutOfMissionBlock(int blockId, int mapIndex) const;
    bool MakeAllMissionBlock(int blockId, int mapIndex);
    int CheckMission(int missionId, int mapIndex, int decrease);
    int CheckMissionAllCount(int missionId, int mapIndex, int decrease);
    int GetMissionAllCount(int missionId) const;
    int IncreaseMissionCount(int missionId, int mapIndex);
    bool IsGameCompleteMap(int mapIndex) const;
    bool IsGameComplete() const;
    bool IsGameOver() const { return m_moveCount >= m_limitMoveCount; }
    int IncreaseMoveCount() { return ++m_moveCount; }

private:
    // Index of the first mission with that id on the map, -1 when none (or no such map).
    int MissionIndex(int missionId, int mapIndex) const;
};

}  // namespace board
