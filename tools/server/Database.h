#pragma once
// The stand-in server's storage: one SQLite file, every value bound as a parameter.
// Used from the server's worker threads under one lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"

struct sqlite3;

namespace server {

struct StageRow {
    int level = 0;
    std::string id;
    std::string mapData;  // level JSON text
    int isSaved = 0;
    std::string obsId;
};

struct SavedMapRow {
    std::int64_t id = 0;
    std::string name;
    std::string mapData;
};

struct ResultLogRow {
    std::string bundleId, appVersion, deviceId;
    std::int64_t stageNum = 0, stageScore = 0, moveCount = 0, remainMoveCount = 0;
    std::string status;
};

struct FirstProductRow {
    std::int64_t stageNum = 0;
    std::string bundleId, appVersion, deviceId, productId, productPrice;
};

class Database {
public:
    static engine::Result<std::unique_ptr<Database>> Open(const std::filesystem::path& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    engine::Result<std::vector<StageRow>> Stages();
    engine::Result<std::optional<StageRow>> Stage(int level);
    engine::Status SaveStage(int level, const std::string& mapData, const std::string& obsId);

    // Names containing `search` (all when empty), oldest first.
    engine::Result<std::vector<SavedMapRow>> SavedMaps(const std::string& search);
    engine::Status SaveMap(const std::string& name, const std::string& mapData);
    // How many of the ids were there.
    engine::Result<int> DeleteMaps(const std::vector<std::int64_t>& ids);

    engine::Status AddResultLog(const ResultLogRow& row);
    engine::Status AddFirstProduct(const FirstProductRow& row);

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
    std::mutex m_mutex;
};

}  // namespace server
