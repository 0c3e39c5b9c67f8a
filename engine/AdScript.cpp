/*
 * Turns the JSON text of an advertisement script into an AdScript, checking each value on the way.
 * Load reads and parses the file and hands the JSON to FromJson, which walks the top-level keys
 * and passes each unit to UnitScript; that in turn reads its list entries through LoadAnswer and
 * ShowAnswer. The first bad value stops the walk, and its message travels back up with the place
 * of the entry in it. Nothing is shared between calls: each function fills a local value that
 * starts with the defaults of the structs and returns it once it is complete.
 */
#include "engine/AdScript.h"

#include "engine/DataFiles.h"

namespace engine {

namespace {

// Only a missing key gives the fallback. A key that is present with null, a text or a negative
// number is an error, so a mistyped time does not quietly become the default.
Result<double> Seconds(const Json& j, const char* key, double fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const Json& v = j.at(key);
    if (!v.is_number() || v.get<double>() < 0)
        return Result<double>::Fail(where + ": \"" + key + "\" must be a number of seconds, 0 or more");
    return v.get<double>();
}

// Accepts the short form, a bare text, and the object form. With the short form only the kind is
// set, so "fail" on its own is reported after 0.5 seconds with code 2.
Result<AdLoadAnswer> LoadAnswer(const Json& j, const std::string& where) {
    AdLoadAnswer a;
    std::string answer;
    if (j.is_string()) {
        answer = j.get<std::string>();
    } else if (j.is_object() && j.contains("answer") && j.at("answer").is_string()) {
        answer = j.at("answer").get<std::string>();
        // The current value of the field is passed as the fallback, so the defaults stay in the
        // struct alone.
        auto after = Seconds(j, "after", a.after, where);
        if (!after) return Result<AdLoadAnswer>::Fail(after.error());
        a.after = after.value();
        if (j.contains("code")) {
            if (!j.at("code").is_number_integer()) return Result<AdLoadAnswer>::Fail(where + ": \"code\" must be an integer");
            a.code = j.at("code").get<int>();
        }
    } else {
        return Result<AdLoadAnswer>::Fail(where + ": a load answer is \"ok\", \"fail\", \"none\" or an object with \"answer\"");
    }
    // Both forms meet here, so {"answer": "ok"} and "ok" give the same result and share one error
    // for unknown words.
    if (answer == "ok") a.kind = AdLoadAnswer::Kind::Loaded;
    else if (answer == "fail") a.kind = AdLoadAnswer::Kind::Failed;
    else if (answer == "none") a.kind = AdLoadAnswer::Kind::Silent;
    else return Result<AdLoadAnswer>::Fail(where + ": unknown load answer \"" + answer + "\"");
    return a;
}

// Works like LoadAnswer, with two times and a click flag. An object without a text under "answer"
// is refused even if its other keys are good.
Result<AdShowAnswer> ShowAnswer(const Json& j, const std::string& where) {
    AdShowAnswer a;
    std::string answer;
    if (j.is_string()) {
        answer = j.get<std::string>();
    } else if (j.is_object() && j.contains("answer") && j.at("answer").is_string()) {
        answer = j.at("answer").get<std::string>();
        auto reward = Seconds(j, "reward_after", a.rewardAfter, where);
        if (!reward) return Result<AdShowAnswer>::Fail(reward.error());
        auto close = Seconds(j, "close_after", a.closeAfter, where);
        if (!close) return Result<AdShowAnswer>::Fail(close.error());
        // Either time may come from the script while the other keeps its default, so the pair can
        // be out of order. {"answer": "complete", "reward_after": 3} gives 3 and 1.2 here, and the
        // check at the end moves the close to 3. An "early" answer keeps 1.2.
        a.rewardAfter = reward.value();
        a.closeAfter = close.value();
        if (j.contains("click")) {
            if (!j.at("click").is_boolean()) return Result<AdShowAnswer>::Fail(where + ": \"click\" must be true or false");
            a.click = j.at("click").get<bool>();
        }
        if (j.contains("code")) {
            if (!j.at("code").is_number_integer()) return Result<AdShowAnswer>::Fail(where + ": \"code\" must be an integer");
            a.code = j.at("code").get<int>();
        }
    } else {
        return Result<AdShowAnswer>::Fail(where + ": a show answer is \"complete\", \"early\", \"fail\", \"none\" or an object with \"answer\"");
    }
    if (answer == "complete") a.kind = AdShowAnswer::Kind::Complete;
    else if (answer == "early") a.kind = AdShowAnswer::Kind::Early;
    else if (answer == "fail") a.kind = AdShowAnswer::Kind::Failed;
    else if (answer == "none") a.kind = AdShowAnswer::Kind::Silent;
    else return Result<AdShowAnswer>::Fail(where + ": unknown show answer \"" + answer + "\"");
    // Closing before the reward time means the reward never came.
    if (a.kind == AdShowAnswer::Kind::Complete && a.closeAfter < a.rewardAfter) a.closeAfter = a.rewardAfter;
    return a;
}

// Reads the lists of one unit. A key left out or an empty list leaves its vector empty, which
// stands for the default answers.
Result<AdUnitScript> UnitScript(const Json& j, const std::string& where) {
    AdUnitScript s;
    if (!j.is_object()) return Result<AdUnitScript>::Fail(where + ": must be an object");
    for (const auto& [key, value] : j.items()) {
        // A misspelt key such as "loads" is an error, since skipping it would play the defaults
        // without a word.
        if (key != "load" && key != "show") return Result<AdUnitScript>::Fail(where + ": unknown key \"" + key + "\"");
        if (!value.is_array()) return Result<AdUnitScript>::Fail(where + "." + key + ": must be a list");
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Names the entry for error messages, counting from 0: the second load answer of the
            // interstitial kind is "interstitial.load[1]".
            const std::string at = where + "." + key + "[" + std::to_string(i) + "]";
            if (key == "load") {
                auto a = LoadAnswer(value[i], at);
                if (!a) return Result<AdUnitScript>::Fail(a.error());
                // Entries are added in list order, because the position is what matches an answer
                // to the first, second or later load.
                s.loads.push_back(a.value());
            } else {
                auto a = ShowAnswer(value[i], at);
                if (!a) return Result<AdUnitScript>::Fail(a.error());
                s.shows.push_back(a.value());
            }
        }
    }
    return s;
}

}  // namespace

Result<AdScript> AdScript::FromJson(const Json& json) {
    using R = Result<AdScript>;
    if (!json.is_object()) return R::Fail("advertisement script: must be a JSON object");
    AdScript s;
    for (const auto& [key, value] : json.items()) {
        if (key == "reachable") {
            if (!value.is_boolean()) return R::Fail("advertisement script: \"reachable\" must be true or false");
            s.reachable = value.get<bool>();
        } else if (key == "init_after") {
            // Seconds looks the key up itself, so it gets the whole object and not the value. The
            // key is known to exist here, so the fallback is not used.
            auto after = Seconds(json, "init_after", s.initAfter, "advertisement script");
            if (!after) return R::Fail(after.error());
            s.initAfter = after.value();
        } else if (key == "init") {
            // A value that is not a text equals neither word, so this test also refuses wrong
            // types.
            if (value != "ok" && value != "none") return R::Fail("advertisement script: \"init\" is \"ok\" or \"none\"");
            s.initSilent = value == "none";
        } else if (key == "interstitial" || key == "rewarded" || key == "banner" || key == "native") {
            auto unit = UnitScript(value, key);
            if (!unit) return R::Fail("advertisement script: " + unit.error());
            // Picks the field by reference so that the four kinds share one parse and one error
            // path. The last branch can only be "native", as the condition above admits no other
            // key.
            AdUnitScript& target = key == "interstitial" ? s.interstitial
                                   : key == "rewarded"   ? s.rewarded
                                   : key == "banner"     ? s.banner
                                                         : s.native;
            target = std::move(unit).value();
        } else if (key == "units") {
            if (!value.is_object()) return R::Fail("advertisement script: \"units\" must be an object");
            for (const auto& [id, unitJson] : value.items()) {
                auto unit = UnitScript(unitJson, "units." + id);
                if (!unit) return R::Fail("advertisement script: " + unit.error());
                // Stored under the id as written; the id is not checked against anything, so a
                // misspelt one still parses.
                s.units[id] = std::move(unit).value();
            }
        } else {
            return R::Fail("advertisement script: unknown key \"" + key + "\"");
        }
    }
    return s;
}

Result<AdScript> AdScript::Load(const std::filesystem::path& path) {
    auto text = ReadDataFile(path);
    if (!text) return Result<AdScript>::Fail("advertisement script " + text.error());
    auto json = ParseJson(text.value());
    if (!json) return Result<AdScript>::Fail("advertisement script " + path.string() + ": " + json.error());
    auto script = FromJson(json.value());
    // The messages of FromJson do not know the file, so its path is put in front here.
    if (!script) return Result<AdScript>::Fail(path.string() + ": " + script.error());
    return script;
}

}  // namespace engine
