/*
 * Holds the running state of a level's goals and draws colours for new pieces by weight. Mission
 * calls turn an id and a map into a slot through MissionIndex, then use that slot in the lists of
 * quantities and of pieces still to make, so those lists must stay index-aligned with the ids. The
 * two counters are separate: spawning uses up one, progress the other, and completion looks at
 * quantities alone. InitMissionData empties the per-map lists, so missions have to be filled in
 * after it.
 */
#include "board/MissionSetting.h"

#include <cstddef>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace board {

namespace {

// Walks the running sum of the weights until it passes the drawn number. With ids {0, 1} and
// weights {100, 50} the total is 150: a draw of 99 gives id 0, a draw of 100 gives id 1. An id
// without a weight takes no part in the sum.
int WeightedDraw(const std::vector<int>& ids, const std::vector<int>& weights, engine::Random& random) {
    if (ids.empty()) return -1;
    long long total = 0;
    for (std::size_t i = 0; i < ids.size() && i < weights.size(); ++i) total += weights[i];
    // When every weight is zero there is nothing to draw by, so the first id comes back whatever
    // its weight.
    if (total <= 0) return ids.front();
    const int r = random.Range(0, static_cast<int>(total));
    long long running = 0;
    for (std::size_t i = 0; i < ids.size() && i < weights.size(); ++i) {
        running += weights[i];
        if (running > r) return ids[i];
    }
    return ids.front();
}

engine::Random* RunningRandom() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("MissionSetting: a colour draw needs a running engine");
        return nullptr;
    }
    return &engine->random();
}

}  // namespace

MissionSetting::MissionSetting(int mapCount) { InitMissionData(mapCount); }

// Puts spawn weights back to 100 and thresholds back to their origin values, then gives each map
// empty mission lists. A negative count is treated as no maps.
void MissionSetting::InitMissionData(int mapCount) {
    for (int id = 0; id < m_blockTypeMaxCount; ++id) SetBlockRatio(id, 100);
    for (std::size_t i = 0; i < m_scores.size() && i < m_originScores.size(); ++i) m_scores[i] = m_originScores[i];
    const auto n = static_cast<std::size_t>(mapCount < 0 ? 0 : mapCount);
    m_missionIds.assign(n, {});
    m_missionQuantities.assign(n, {});
    m_missionMakeCounts.assign(n, {});
    m_missionSprites.assign(n, {});
}

void MissionSetting::SetBlockTypeCount(int blockTypeCount) {
    m_blockTypeCount = blockTypeCount;
    // SetBlockRatio can only update or append, so the lists are emptied first; otherwise ids above
    // a smaller count would still be drawn.
    m_blockId.clear();
    m_blockRatio.clear();
    for (int id = 0; id < blockTypeCount; ++id) SetBlockRatio(id, 100);
}

void MissionSetting::SetBlockRatio(int blockId, int ratio) {
    for (std::size_t i = 0; i < m_blockId.size(); ++i) {
        if (m_blockId[i] == blockId) {
            // A known id is never appended again, since a duplicate would get a second share of
            // the draw.
            if (i < m_blockRatio.size()) m_blockRatio[i] = ratio;
            return;
        }
    }
    m_blockId.push_back(blockId);
    m_blockRatio.push_back(ratio);
}

int MissionSetting::GetRandomBlockNum() const {
    engine::Random* random = RunningRandom();
    return random ? GetRandomBlockNum(*random) : -1;
}

int MissionSetting::GetRandomBlockNum(engine::Random& random) const {
    return WeightedDraw(m_blockId, m_blockRatio, random);
}

int MissionSetting::GetRandomBlockNum(int exceptionIndex) const {
    engine::Random* random = RunningRandom();
    return random ? GetRandomBlockNum(exceptionIndex, *random) : -1;
}

int MissionSetting::GetRandomBlockNum(int exceptionIndex, engine::Random& random) const {
    std::vector<int> ids, weights;
    bool hadException = false;
    for (std::size_t i = 0; i < m_blockId.size(); ++i) {
        if (m_blockId[i] == exceptionIndex) {
            hadException = true;
            continue;
        }
        ids.push_back(m_blockId[i]);
        // A missing weight becomes 0 so that the two filtered lists stay aligned.
        weights.push_back(i < m_blockRatio.size() ? m_blockRatio[i] : 0);
    }
    // A level of one colour has nothing to change to: the piece keeps its colour
    // rather than becoming colourless.
    if (ids.empty()) return hadException ? exceptionIndex : -1;
    return WeightedDraw(ids, weights, random);
}

int MissionSetting::MissionIndex(int missionId, int mapIndex) const {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_missionIds.size()) return -1;
    const auto& ids = m_missionIds[static_cast<std::size_t>(mapIndex)];
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == missionId) return static_cast<int>(i);
    return -1;
}

bool MissionSetting::IsMissionItem(int missionId, int mapIndex) const { return MissionIndex(missionId, mapIndex) >= 0; }

// True for an id that is no mission of this map, as well as for a mission whose spawn count has
// reached 0.
bool MissionSetting::IsOutOfMissionBlock(int blockId, int mapIndex) const {
    const int k = MissionIndex(blockId, mapIndex);
    if (k < 0) return true;
    const auto& counts = m_missionMakeCounts[static_cast<std::size_t>(mapIndex)];
    return static_cast<std::size_t>(k) < counts.size() && counts[static_cast<std::size_t>(k)] == 0;
}

// Takes one piece from the mission's spawn count, and returns false without changing anything when
// none is left.
bool MissionSetting::MakeAllMissionBlock(int blockId, int mapIndex) {
    const int k = MissionIndex(blockId, mapIndex);
    if (k < 0) return false;
    auto& counts = m_missionMakeCounts[static_cast<std::size_t>(mapIndex)];
    if (static_cast<std::size_t>(k) >= counts.size() || counts[static_cast<std::size_t>(k)] == 0) return false;
    --counts[static_cast<std::size_t>(k)];
    return true;
}

int MissionSetting::CheckMission(int missionId, int mapIndex, int decrease) {
    const int k = MissionIndex(missionId, mapIndex);
    if (k < 0) return 0;
    auto& quantities = m_missionQuantities[static_cast<std::size_t>(mapIndex)];
    if (static_cast<std::size_t>(k) >= quantities.size()) return 0;
    int& q = quantities[static_cast<std::size_t>(k)];
    q -= decrease;
    // Overshoot is cut off: 2 left with a decrease of 3 gives -1, stored as 0.
    if (q < 1) q = 0;
    return q;
}

// Lowers the count on one map but returns what is left of that mission over all maps.
int MissionSetting::CheckMissionAllCount(int missionId, int mapIndex, int decrease) {
    CheckMission(missionId, mapIndex, decrease);
    return GetMissionAllCount(missionId);
}

int MissionSetting::GetMissionAllCount(int missionId) const {
    int total = 0;
    for (int m = 0; m < m_mapCount; ++m) {
        const int k = MissionIndex(missionId, m);
        if (k < 0) continue;
        const auto& quantities = m_missionQuantities[static_cast<std::size_t>(m)];
        if (static_cast<std::size_t>(k) < quantities.size()) total += quantities[static_cast<std::size_t>(k)];
    }
    return total;
}

int MissionSetting::IncreaseMissionCount(int missionId, int mapIndex) {
    const int k = MissionIndex(missionId, mapIndex);
    if (k < 0) return 0;
    auto& quantities = m_missionQuantities[static_cast<std::size_t>(mapIndex)];
    if (static_cast<std::size_t>(k) >= quantities.size()) return 0;
    // Raising a finished mission from 0 to 1 makes its map incomplete again.
    return ++quantities[static_cast<std::size_t>(k)];
}

bool MissionSetting::IsGameCompleteMap(int mapIndex) const {
    // A map without lists counts as complete, just as one without missions does, so neither holds
    // back IsGameComplete.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_missionQuantities.size()) return true;
    for (int q : m_missionQuantities[static_cast<std::size_t>(mapIndex)])
        if (q > 0) return false;
    return true;
}

bool MissionSetting::IsGameComplete() const {
    for (int m = 0; m < m_mapCount; ++m)
        if (!IsGameCompleteMap(m)) return false;
    return true;
}

}  // namespace board
