#pragma once
// The answers of the local advertisement network, as a script: for each kind of unit,
// the answer to each load in turn and to each show in turn (the last answer repeats;
// none given: the defaults below). Tests and headless runs play any order of events
// with it: loaded or failed and after how long, closed before or after the reward,
// failed to show, or no answer at all.
//
// JSON form (every key optional):
//   {"reachable": true, "init_after": 0.1, "init": "ok" | "none",
//    "interstitial": {"load": [...], "show": [...]}, "rewarded": {...},
//    "banner": {"load": [...]}, "native": {"load": [...]},
//    "units": {"<unit id>": {"load": [...], "show": [...]}}}
// A load answer: "ok", "fail", "none", or {"answer": "ok", "after": 0.5, "code": 2}.
// A show answer: "complete" (watched to the end: a video grants its reward), "early"
// (closed before the end), "fail" (cannot show), "none" (never closes), or
// {"answer": "complete", "reward_after": 1.0, "close_after": 1.2, "click": false,
//  "code": 0}. Times are seconds of the program's unscaled time.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Result.h"

namespace engine {

struct AdLoadAnswer {
    enum class Kind { Loaded, Failed, Silent };
    Kind kind = Kind::Loaded;
    double after = 0.5;
    int code = 2;  // the network's "no fill"
};

struct AdShowAnswer {
    enum class Kind { Complete, Early, Failed, Silent };
    Kind kind = Kind::Complete;
    double rewardAfter = 1.0;
    double closeAfter = 1.2;
    bool click = false;
    int code = 0;
};

struct AdUnitScript {
    std::vector<AdLoadAnswer> loads;
    std::vector<AdShowAnswer> shows;
};

struct AdScript {
    bool reachable = true;
    bool initSilent = false;
    double initAfter = 0.1;
    AdUnitScript interstitial;
    AdUnitScript rewarded;
    AdUnitScript banner;
    AdUnitScript native;
    std::map<std::string, AdUnitScript> units;  // by unit id, before the kinds

    // A bad script changes nothing and says which entry is wrong.
    static Result<AdScript> FromJson(const Json& json);
    static Result<AdScript> Load(const std::filesystem::path& path);
};

}  // namespace engine
