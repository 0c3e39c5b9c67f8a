// The quick reader of level texts agrees with the careful decoder wherever it answers,
// and leaves to it every text whose reading would carry a problem or a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LevelTestSupport.h"
#include "board/LevelFile.h"
#include "board/LevelTextReader.h"
#include "engine/Json.h"

using namespace board;

namespace {

// What the careful road reads, when it reads it cleanly.
std::optional<LevelData> Careful(const std::string& text) {
    auto json = engine::ParseJson(text, LevelJsonLimits());
    if (!json) return std::nullopt;
    DecodedLevel decoded = DecodeLevel(json.value(), "fixture");
    if (!decoded.problems.empty() || !decoded.warnings.empty()) return std::nullopt;
    return decoded.level;
}

TEST(LevelTextReaderTest, ReadsEveryShippedLevelAsTheDecoderDoes) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUENLIT_ASSETS_DIR) / "Maps")) {
        SCOPED_TRACE(entry.path().string());
        const std::string text = levels_test::ReadText(entry.path());
        const std::optional<LevelData> quick = ReadPlainLevelText(text);
        ASSERT_TRUE(quick.has_value());
        EXPECT_EQ(quick, Careful(text));
        ++read;
    }
    EXPECT_GT(read, 0);
}

TEST(LevelTextReaderTest, AnswersOnlyWhatTheDecoderReadsCleanly) {
    const std::string cell14 = "[-1,0,0,0,0,1,0,0,0,0,0,0,0,3]";
    const std::string cell13 = "[-1,0,0,0,0,1,0,0,0,0,0,0,0]";
    const auto level = [](const std::string& map) { return "{\"mapCount\":1,\"mapData\":[" + map + "]}"; };
    struct Case {
        std::string text;
        bool quick;  // whether the quick road answers
    };
    const Case cases[] = {
        {level("{\"m_id\":[0],\"m_ct\":[5],\"m_mk\":[0],\"m_dt\":[[" + cell14 + "," + cell13 + "]]}"), true},
        {"{\"moveCount\":20,\"blockCount\":4,\"scores\":[1,2,3],\"blockRatio\":[]," + level("{}").substr(1), true},
        {"{}", true},
        {"{\"mapData\":[]}", true},
        {level("{\"m_dt\":[[]]}"), true},
        // Left to the careful road: each of these reads with a problem or a warning, or
        // needs its rounding.
        {level("{\"m_dt\":[[[-1,0,0]]]}"), false},                                     // a short cell
        {level("{\"m_dt\":[[" + cell14.substr(0, cell14.size() - 1) + ",7]]]}"), false},  // 15 numbers
        {level("{\"m_dt\":[[[-1,0,0,0,0,1,0,0,0,0,0,0,0,2.5]]]}"), false},             // a fraction
        {level("{\"m_dt\":[[null]]}"), false},
        {level("{\"m_dt\":[5]}"), false},
        {level("{\"m_id\":7}"), false},
        {level("{\"m_id\":[\"a\"]}"), false},
        {level("{\"extra\":1}"), false},
        {level("{\"m_id\":[1],\"m_id\":[2]}"), false},
        {level("7"), false},
        {"{\"mapCount\":1,\"mapCount\":2}", false},
        {"{\"moveCount\":4294967296}", false},
        {"{\"moveCount\":-2147483649}", false},
        {"{\"moveCount\":true}", false},
        {"{\"scores\":{}}", false},
        {"{\"other\":[1]}", false},
        {"[]", false},
        {"{\"mapCount\":1", false},
        {"{\"mapCount\":1} 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LevelData> quick = ReadPlainLevelText(c.text);
        EXPECT_EQ(quick.has_value(), c.quick);
        if (quick) {
            EXPECT_EQ(quick, Careful(c.text));
        }
    }
}

}  // namespace
