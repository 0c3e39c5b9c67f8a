// The bounds every JSON read of the engine keeps: nesting that would overflow the
// stack when a value is copied, and objects whose many keys would parse in quadratic
// time, are refused with a message before parsing.
#include <gtest/gtest.h>

#include <string>

#include "engine/Json.h"

namespace engine {
namespace {

std::string Nested(int depth) { return "{\"a\":" + std::string(static_cast<std::size_t>(depth), '[') +
                                       std::string(static_cast<std::size_t>(depth), ']') + ",\"b\":0}"; }

std::string ManyKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

TEST(JsonTest, DeepNestingIsRefusedBeforeParsing) {
    auto deep = ParseJson(Nested(48000));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().find("nests deeper than 256"), std::string::npos) << deep.error();
    EXPECT_TRUE(ParseJson(Nested(255))) << "the root object is one level of the 256";
    EXPECT_FALSE(ParseJson(Nested(256)));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(ParseJson("{\"a\":\"" + std::string(1000, '[') + "\\\"\"}"));
}

TEST(JsonTest, ObjectsWithTooManyKeysAreRefused) {
    auto many = ParseJson(ManyKeys(60000));
    ASSERT_FALSE(many);
    EXPECT_NE(many.error().find("more than 10000 keys"), std::string::npos) << many.error();
    const JsonLimits hundred{0, 256, 100};
    EXPECT_TRUE(ParseJson(ManyKeys(100), hundred));
    EXPECT_FALSE(ParseJson(ManyKeys(101), hundred));
    // Keys of nested objects count for their own object.
    EXPECT_TRUE(ParseJson("[" + ManyKeys(60) + "," + ManyKeys(60) + "]", hundred));
}

TEST(JsonTest, LimitsOfTheCaller) {
    const JsonLimits small{10, 2, 1};
    EXPECT_FALSE(ParseJson("[1,2,3,4,5,6]", small)) << "13 bytes";
    EXPECT_FALSE(ParseJson("[[[1]]]", small));
    EXPECT_FALSE(ParseJson("{\"a\":1,\"b\":2}", JsonLimits{0, 8, 1}));
    EXPECT_TRUE(ParseJson("[[1]]", small));
    auto bad = ParseJson("{\"a\":", small);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().find("json.exception"), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace engine
