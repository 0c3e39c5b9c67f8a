/*
 * Turns the JSON obstacle catalogues into typed entries and refuses a whole catalogue at its first
 * problem. Each layer has a table of fields, which says how a key is read into a member, and a
 * rule, which checks what the members mean together. ParseCatalogue runs both over every entry in
 * turn: fields first, then the checks common to all layers, then the layer's rule, which ends by
 * asking whether there are enough looks for the hit points. LoadOne puts a process-wide store in
 * front of this, so unchanged text is parsed once. A check reports by returning a message, and an
 * empty string means no problem.
 */
#include "board/ObstacleCatalogue.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace board {

using engine::Json;
using engine::Result;
using specials::BlockObstacle;

namespace {

// ------------------------------------------------------------------ field readers

// Each reader stores the value or returns why it cannot.
template <class T>
using Reader = std::function<std::string(T&, const Json&)>;

// Ties one JSON key to the reader that fills its member. ParseCatalogue looks keys up in a list of
// these, so a new catalogue key needs only a new row.
template <class T>
struct Field {
    const char* key;
    Reader<T> read;
    bool required = false;
};

// Writes to out only when both numbers are good. Fractions pass here; the step and footprint rules
// judge the values later.
std::string ReadVec2(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        return "expected [x, y]";
    out = {j[0].get<float>(), j[1].get<float>()};
    return {};
}

// T is the entry type being filled and M the class that declares the member. They differ for
// members inherited from Obstacle, which is why both are template parameters.
template <class T, class M>
Field<T> Bool(const char* key, bool M::*member) {
    return {key, [member](T& t, const Json& j) -> std::string {
                if (!j.is_boolean()) return "expected true or false";
                t.*member = j.get<bool>();
                return {};
            }};
}

template <class T, class M>
Field<T> Int(const char* key, int M::*member, bool required = false) {
    return {key,
            [member](T& t, const Json& j) -> std::string {
                if (!j.is_number_integer()) return "expected a whole number";
                t.*member = j.get<int>();
                return {};
            },
            required};
}

template <class T, class M>
Field<T> Float(const char* key, float M::*member) {
    return {key, [member](T& t, const Json& j) -> std::string {
                if (!j.is_number()) return "expected a number";
                t.*member = j.get<float>();
                return {};
            }};
}

template <class T, class M>
Field<T> Text(const char* key, std::string M::*member, bool required = false) {
    return {key,
            [member](T& t, const Json& j) -> std::string {
                if (!j.is_string()) return "expected text";
                t.*member = j.get<std::string>();
                return {};
            },
            required};
}

template <class T, class M>
Field<T> TextList(const char* key, std::vector<std::string> M::*member) {
    return {key, [member](T& t, const Json& j) -> std::string {
                if (!j.is_array()) return "expected a list of names";
                // Names gather in a local list and replace the member only once all of them have
                // passed, so a refused list leaves no half-filled member.
                std::vector<std::string> out;
                for (const Json& e : j) {
                    if (!e.is_string() || e.get<std::string>().empty()) return "expected a list of non-empty names";
                    out.push_back(e.get<std::string>());
                }
                t.*member = std::move(out);
                return {};
            }};
}

template <class T, class M>
Field<T> Offset(const char* key, Vec2 M::*member) {
    return {key, [member](T& t, const Json& j) { return ReadVec2(j, t.*member); }};
}

template <class T, class M>
Field<T> OffsetList(const char* key, std::vector<Vec2> M::*member) {
    return {key, [member](T& t, const Json& j) -> std::string {
                if (!j.is_array()) return "expected a list of [x, y]";
                std::vector<Vec2> out;
                for (const Json& e : j) {
                    Vec2 v;
                    // The message of the single pair is replaced by one that describes the whole
                    // list.
                    if (auto problem = ReadVec2(e, v); !problem.empty()) return "expected a list of [x, y]";
                    out.push_back(v);
                }
                t.*member = std::move(out);
                return {};
            }};
}

// The fields shared by all layers. Name, id and hit points must be given; any other key may be
// left out and its member keeps its default, such as 100 for addRatio.
template <class T>
std::vector<Field<T>> ObstacleFields() {
    return {
        Text<T>("name", &Obstacle::m_name, true),
        Int<T>("obstacleId", &Obstacle::m_obstacleId, true),
        Int<T>("obstacleHp", &Obstacle::m_obstacleHp, true),
        Bool<T>("isFixed", &Obstacle::m_isFixed),
        Bool<T>("isBreakable", &Obstacle::m_isBreakable),
        Int<T>("missionCount", &Obstacle::m_missionCount),
        Float<T>("addRatio", &Obstacle::m_addRatio),
        Text<T>("missionSprite", &Obstacle::m_missionSprite),
        Text<T>("audioClip", &Obstacle::m_audioClip),
        TextList<T>("sprites", &Obstacle::m_sprites),
        TextList<T>("tops", &Obstacle::m_tops),
        TextList<T>("parBreaks", &Obstacle::m_parBreaks),
    };
}

std::vector<Field<TileObstacle>> TileFields() {
    using T = TileObstacle;
    auto f = ObstacleFields<T>();
    f.push_back(Bool<T>("isBelt", &T::m_isBelt));
    f.push_back(Bool<T>("isFind", &T::m_isFind));
    f.push_back(Bool<T>("isBase", &T::m_isBase));
    f.push_back(Bool<T>("isReverse", &T::m_isReverse));
    f.push_back(Bool<T>("isSpread", &T::m_isSpread));
    f.push_back(Offset<T>("beltMovePos", &T::m_beltMovePos));
    f.push_back(OffsetList<T>("findPos", &T::m_findPos));
    return f;
}

std::vector<Field<MidTileObstacle>> MidTileFields() {
    using T = MidTileObstacle;
    auto f = ObstacleFields<T>();
    f.push_back(Bool<T>("isPortalStart", &T::m_isPortalStart));
    f.push_back(Bool<T>("isPortalEnd", &T::m_isPortalEnd));
    f.push_back(Bool<T>("isExpandTile", &T::m_isExpandTile));
    f.push_back(Bool<T>("isGoal", &T::m_isGoal));
    f.push_back(Bool<T>("isEscapeStart", &T::m_isEscapeStart));
    f.push_back(Bool<T>("isCollectStart", &T::m_isCollectStart));
    f.push_back(Bool<T>("isBubbleStart", &T::m_isBubbleStart));
    f.push_back(Bool<T>("isBubbleEnd", &T::m_isBubbleEnd));
    f.push_back(Offset<T>("ExpandPos", &T::m_ExpandPos));
    return f;
}

std::vector<Field<BlockObstacle>> BlockFields() {
    using T = BlockObstacle;
    auto f = ObstacleFields<T>();
    f.push_back(Int<T>("blockIndex", &T::m_blockIndex));
    f.push_back(Int<T>("timeCount", &T::m_timeCount));
    // The plain flags differ only in key and member, so they are listed as pairs and go through
    // the same Bool reader. A new flag of this kind needs one more pair here.
    for (auto [key, member] : std::initializer_list<std::pair<const char*, bool T::*>>{
             {"isMovingObstacle", &T::m_isMovingObstacle},
             {"isRandomMoving", &T::m_isRandomMoving},
             {"shouldBreakSide", &T::m_shouldBreakSide},
             {"shouldBreakMatch", &T::m_shouldBreakMatch},
             {"isOverImage", &T::m_isOverImage},
             {"isSpread", &T::m_isSpread},
             {"isGoalBlock", &T::m_isGoalBlock},
             {"isEscapeBlock", &T::m_isEscapeBlock},
             {"isEscapeAnyWhere", &T::m_isEscapeAnyWhere},
             {"isCollectBlock", &T::m_isCollectBlock},
             {"isBubble", &T::m_isBubble},
             {"isSpreadMaker", &T::m_isSpreadMaker},
             {"isPassable", &T::m_isPassable},
             {"isOpenableBox", &T::m_isOpenableBox},
             {"isKeyBag", &T::m_isKeyBag},
             {"isTorch", &T::m_isTorch},
             {"isCrownBox", &T::m_isCrownBox},
             {"isIronBox", &T::m_isIronBox},
             {"isChangeBlock", &T::m_isChangeBlock},
             {"isTimer", &T::m_isTimer},
             {"isOpen", &T::m_isOpen},
             {"isColorBlock", &T::m_isColorBlock},
             {"isBigBlock", &T::m_isBigBlock},
         })
        f.push_back(Bool<T>(key, member));
    f.push_back(OffsetList<T>("blockPos", &T::m_blockPos));
    f.push_back(OffsetList<T>("movablePos", &T::m_movablePos));
    f.push_back(Offset<T>("movingPos", &T::m_movingPos));
    f.push_back(Text<T>("bigBoxObject", &T::m_bigBoxObject));
    f.push_back(TextList<T>("overSprites", &T::m_overSprites));
    return f;
}

// ------------------------------------------------------------------ rules

bool IsUnitStep(Vec2 v) {
    // The four edge neighbours; a diagonal step or standing still is no unit step.
    static constexpr Vec2 kSteps[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    return std::any_of(std::begin(kSteps), std::end(kSteps), [v](Vec2 u) { return SameCell(u, v); });
}

// A group is built from its first cell in scan order (rows from 0, columns from 0),
// so the anchor comes first and every other cell lies later in that order.
std::string FootprintProblem(const std::vector<Vec2>& offsets, const char* key) {
    // The tests build on each other: the anchor must exist and be [0, 0] before the other offsets
    // are compared with it.
    if (offsets.empty()) return std::string(key) + " is empty";
    if (!SameCell(offsets.front(), {0, 0})) return std::string(key) + " must start with [0, 0]";
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        const Vec2 o = offsets[i];
        // Casting to int drops the fraction, so 1.5 becomes 1 and no longer equals itself, while 2
        // stays 2.
        if (o.x != static_cast<float>(static_cast<int>(o.x)) || o.y != static_cast<float>(static_cast<int>(o.y)))
            return std::string(key) + " holds a fraction";
        // A later row may reach left of the anchor, the anchor's own row may not: [-1, 1] passes
        // because y is above 0, [-1, 0] is refused.
        if (!(o.y > 0 || (o.y == 0 && o.x > 0)))
            return std::string(key) + " offset [" + std::to_string(static_cast<int>(o.x)) + ", " +
                   std::to_string(static_cast<int>(o.y)) + "] lies before the anchor in scan order";
        // Starts at 1 because a second [0, 0] has already been refused by the scan-order test.
        for (std::size_t k = 1; k < i; ++k)
            if (SameCell(offsets[k], o)) return std::string(key) + " repeats a cell";
    }
    return {};
}

// Asks for one look per hit-point state, and at least one even at 0 hit points, since LookIndex
// shows entry 0 for both 0 and 1. Two sprites for three states are refused; extra looks are
// accepted.
std::string Cover(const std::vector<std::string>& looks, int states, const char* key) {
    if (states < 1) states = 1;
    if (static_cast<int>(looks.size()) >= states) return {};
    return std::string(key) + " has " + std::to_string(looks.size()) + " looks for " + std::to_string(states) +
           " hit-point states";
}

// Tops are optional as a whole: an empty list passes, but a list that has been started must cover
// every state.
std::string TopsCover(const Obstacle& e, int states) {
    return e.m_tops.empty() ? std::string() : Cover(e.m_tops, states, "tops");
}

// Shared by the base and tile catalogues. The base layer adds its two required flags, and because
// isFind is one of them, a base entry always has its footprint checked too.
std::string TileRule(const TileObstacle& e, bool baseLayer) {
    if (e.m_isBelt && !IsUnitStep(e.m_beltMovePos)) return "a belt needs a beltMovePos of one edge step";
    if (baseLayer) {
        if (!e.m_isBase) return "a base-layer entry needs isBase";
        if (!e.m_isFind) return "a base-layer entry needs isFind (groups are found by their footprint)";
    }
    if (e.m_isFind) {
        if (auto p = FootprintProblem(e.m_findPos, "findPos"); !p.empty()) return p;
    }
    if (e.m_isFixed && e.m_isBreakable) return "a wall cannot be breakable (a wall has no object to wear down)";
    return TileLookProblem(e, baseLayer);
}

std::string MidTileRule(const MidTileObstacle& e) {
    if (e.m_isExpandTile && !IsUnitStep(e.m_ExpandPos)) return "an expanding tile needs an ExpandPos of one edge step";
    // Each flag adds 0 or 1, so the sum is the number of roles. An entry with none is refused just
    // like one with two.
    const int roles = e.m_isPortalStart + e.m_isPortalEnd + e.m_isExpandTile + e.m_isGoal + e.m_isEscapeStart +
                      e.m_isCollectStart + e.m_isBubbleStart + e.m_isBubbleEnd;
    if (roles != 1) return "a middle-layer entry takes exactly one role";
    return MidTileLookProblem(e);
}

// Checks flag combinations before looks, so a contradictory entry is reported by its cause and not
// by a missing sprite.
std::string BlockRule(const BlockObstacle& e) {
    if (e.m_isBigBlock) {
        if (auto p = FootprintProblem(e.m_blockPos, "blockPos"); !p.empty()) return p;
    }
    if (e.m_isMovingObstacle && !IsUnitStep(e.m_movingPos)) return "a moving obstacle needs a movingPos of one edge step";
    if (e.m_isChangeBlock && !e.m_isOverImage)
        return "a colour-changing cover is drawn over its piece (isOverImage), which keeps its colour";
    if (e.m_isBubble && !e.m_isMovingObstacle) return "a bubble moves by itself (isMovingObstacle)";
    if (e.m_isTimer && e.m_isOverImage)
        return "a time bomb is a body layer: its piece takes back the layer's colour when it runs out";
    if (e.m_isTimer && e.m_blockIndex < 0) return "a time bomb needs the colour it gives back (blockIndex)";
    if (specials::TakesColourOffHp(e.m_obstacleId)) {
        // The colour is taken off the hit points here, so the same id can pass with one colour and
        // fail with another. With 3 hit points, colour 2 leaves 1 and passes; colour 3 leaves 0,
        // which only the id named below may have.
        const int hp = StartingPieceHp(e);
        // 422 takes hits at 0 hit points; 429 and 431 spare every hit at 0, so
        // their layer could never go and its goal never finish.
        const int least = e.m_obstacleId == specials::kColourKeyOpenAtZeroId ? 0 : 1;
        if (hp < least)
            return "hit points " + std::to_string(e.m_obstacleHp) + " minus colour " + std::to_string(e.m_blockIndex) +
                   " leave the piece " + std::to_string(hp) + ", and this id needs at least " + std::to_string(least);
    }
    // Checked against the highest colour count, so a colour-changing cover needs a look for each
    // of kMaxColours colours, however few a level uses.
    return BlockLookProblem(e, kMaxColours);
}

// ------------------------------------------------------------------ parsing

template <class T>
Result<std::vector<T>> ParseCatalogue(const Json& json, std::string_view source, const std::vector<Field<T>>& fields,
                                      const std::function<std::string(const T&)>& rule) {
    // The source name starts every message, followed by the entry's index counted from 0, so a
    // refusal can be traced to its place in the text.
    const std::string where(source);
    if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array())
        return Result<std::vector<T>>::Fail(where + ": expected an object with an \"entries\" list");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "entries") return Result<std::vector<T>>::Fail(where + ": unknown key \"" + it.key() + "\"");

    std::vector<T> out;
    // Identity is the pair of id and hit points. One id may appear several times with different
    // hit points, but an exact repeat is refused.
    std::set<std::pair<int, int>> seen;
    int index = 0;
    for (const Json& entry : json["entries"]) {
        const std::string at = where + " entry " + std::to_string(index);
        if (!entry.is_object()) return Result<std::vector<T>>::Fail(at + ": expected an object");
        T t;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            auto f = std::find_if(fields.begin(), fields.end(), [&](const Field<T>& x) { return it.key() == x.key; });
            // An unknown key is an error and not skipped; otherwise a misspelt optional key would
            // silently leave its member at the default.
            if (f == fields.end()) return Result<std::vector<T>>::Fail(at + ": unknown key \"" + it.key() + "\"");
            if (auto problem = f->read(t, it.value()); !problem.empty())
                return Result<std::vector<T>>::Fail(at + " \"" + it.key() + "\": " + problem);
        }
        // Presence is tested against the JSON, not the member, because a member at its default
        // looks the same as one given that value.
        for (const Field<T>& f : fields)
            if (f.required && !entry.contains(f.key))
                return Result<std::vector<T>>::Fail(at + ": \"" + f.key + "\" is missing");
        // From here on the id and hit points are known to have been read, so messages can name the
        // entry by them as well as by index.
        const std::string named = at + " (id " + std::to_string(t.m_obstacleId) + ", hit points " +
                                  std::to_string(t.m_obstacleHp) + ")";
        if (t.m_obstacleId < 100) return Result<std::vector<T>>::Fail(named + ": obstacle ids start at 100");
        if (t.m_obstacleHp < 0) return Result<std::vector<T>>::Fail(named + ": hit points cannot be negative");
        if (t.m_isInit) return Result<std::vector<T>>::Fail(named + ": a catalogue entry is never a present layer");
        if (!seen.insert({t.m_obstacleId, t.m_obstacleHp}).second)
            return Result<std::vector<T>>::Fail(named + ": a second entry with the same id and hit points");
        // The layer's rule comes last and can rely on required fields being there, ids from 100 up
        // and hit points of at least 0.
        if (auto problem = rule(t); !problem.empty()) return Result<std::vector<T>>::Fail(named + ": " + problem);
        out.push_back(std::move(t));
        ++index;
    }
    return out;
}

// Every board build reads the catalogues, so a batch of plays would parse the same
// files once a play. The entries depend on nothing but the text, so the last text read
// of each catalogue and its entries are kept for the process; a refused text is never
// kept and is refused again with its message.
template <class T>
Result<std::vector<T>> LoadOne(const engine::Resources& resources, const char* path,
                               Result<std::vector<T>> (*parse)(const Json&, std::string_view)) {
    struct Kept {
        std::string text;
        std::vector<T> entries;
    };
    // These statics exist once per entry type. The base and tile catalogues share TileObstacle and
    // therefore this map, so entries are kept by path.
    static std::mutex mutex;
    static std::map<std::string, Kept, std::less<>> kept;
    // The text is loaded on every call, even when the entries are kept, because comparing it is
    // how a changed file is noticed.
    auto text = resources.LoadText(path);
    if (!text) return Result<std::vector<T>>::Fail(text.error());
    {
        std::lock_guard lock(mutex);
        // The caller gets its own copy, made while the lock is held, so another thread cannot
        // replace the kept entries during copying.
        if (auto it = kept.find(std::string_view(path)); it != kept.end() && it->second.text == text.value())
            return it->second.entries;
    }
    // Parsing runs outside the lock. Two threads may then parse the same text at once; each gets
    // its own result and the later one is the one kept.
    auto json = engine::ParseJson(text.value());
    bool sameText = true;
    if (!json) {
        // Refused in the resource reader's own words.
        json = resources.LoadJson(path);
        if (!json) return Result<std::vector<T>>::Fail(json.error());
        // The entries now come from a second read and no longer belong to the text in hand.
        // Keeping them together would hand out wrong entries whenever the earlier text came back.
        sameText = false;  // the file changed under us
    }
    auto parsed = parse(json.value(), path);
    if (parsed && sameText) {
        std::lock_guard lock(mutex);
        kept[path] = Kept{std::move(text).value(), parsed.value()};
    }
    return parsed;
}

}  // namespace

// ------------------------------------------------------------------ looks

int StartingPieceHp(const BlockObstacle& e) {
    // The crown box is tested first, so it starts at 1 whatever its id and listed hit points. For
    // ids that take the colour off, 5 hit points with colour 2 start the piece at 3.
    if (e.m_isCrownBox) return 1;
    if (specials::TakesColourOffHp(e.m_obstacleId)) return e.m_obstacleHp - e.m_blockIndex;
    return e.m_obstacleHp;
}

// Returns why the entry lacks looks, or an empty string. A wearing layer with 3 hit points needs
// three sprites, a base entry with the same hit points only one.
std::string TileLookProblem(const TileObstacle& e, bool baseLayer) {
    // A base group shows one object at full strength; other layers wear down.
    return Cover(e.m_sprites, baseLayer ? 1 : e.m_obstacleHp, "sprites");
}

std::string MidTileLookProblem(const MidTileObstacle& e) { return Cover(e.m_sprites, e.m_obstacleHp, "sprites"); }

// The order of the cases decides which list must be filled, as an entry can carry several of these
// flags. A big escape block skips the single-look case and is checked as a big block.
std::string BlockLookProblem(const BlockObstacle& e, int colourCount) {
    const int hp = StartingPieceHp(e);
    if (e.m_isEscapeBlock && !e.m_isBigBlock) return Cover(e.m_sprites, 1, "sprites");
    if (e.m_isBigBlock) {
        if (auto p = Cover(e.m_sprites, hp, "sprites"); !p.empty()) return p;
        return TopsCover(e, hp);
    }
    // These looks are chosen by colour, so hit points play no part in how many are needed.
    if (e.m_isChangeBlock) return Cover(e.m_overSprites, colourCount, "overSprites (one per colour)");
    // Only the cover's own looks are checked here; the entry's sprites list may be short or empty.
    if (e.m_isOverImage) {
        if (auto p = Cover(e.m_overSprites, hp, "overSprites"); !p.empty()) return p;
        return TopsCover(e, hp);
    }
    // Openable boxes close back to two hit points; key bags show a hit look and a rest look.
    const int states = (e.m_isOpenableBox || e.m_isKeyBag) ? std::max(hp, 2) : hp;
    if (auto p = Cover(e.m_sprites, states, "sprites"); !p.empty()) return p;
    return TopsCover(e, states);
}

// Same field table as the tile catalogue; only the flag given to TileRule differs, and with it the
// demands on the base layer.
Result<std::vector<TileObstacle>> ParseBaseTileCatalogue(const Json& json, std::string_view source) {
    return ParseCatalogue<TileObstacle>(json, source, TileFields(),
                                        [](const TileObstacle& e) { return TileRule(e, true); });
}

Result<std::vector<TileObstacle>> ParseTileCatalogue(const Json& json, std::string_view source) {
    return ParseCatalogue<TileObstacle>(json, source, TileFields(),
                                        [](const TileObstacle& e) { return TileRule(e, false); });
}

Result<std::vector<MidTileObstacle>> ParseMidTileCatalogue(const Json& json, std::string_view source) {
    return ParseCatalogue<MidTileObstacle>(json, source, MidTileFields(), MidTileRule);
}

Result<std::vector<BlockObstacle>> ParseBlockCatalogue(const Json& json, std::string_view source) {
    return ParseCatalogue<BlockObstacle>(json, source, BlockFields(), BlockRule);
}

// Loads the four catalogues one after another and stops at the first that fails, returning its
// message. The result is filled only after all four have loaded, so a caller never gets some
// layers without the others.
Result<ObstacleCatalogues> LoadObstacleCatalogues(const engine::Resources& resources) {
    ObstacleCatalogues c;
    auto base = LoadOne<TileObstacle>(resources, kBaseTileCatalogue, ParseBaseTileCatalogue);
    if (!base) return Result<ObstacleCatalogues>::Fail(base.error());
    auto tile = LoadOne<TileObstacle>(resources, kTileCatalogue, ParseTileCatalogue);
    if (!tile) return Result<ObstacleCatalogues>::Fail(tile.error());
    auto mid = LoadOne<MidTileObstacle>(resources, kMidTileCatalogue, ParseMidTileCatalogue);
    if (!mid) return Result<ObstacleCatalogues>::Fail(mid.error());
    auto block = LoadOne<BlockObstacle>(resources, kBlockCatalogue, ParseBlockCatalogue);
    if (!block) return Result<ObstacleCatalogues>::Fail(block.error());
    c.baseTile = std::move(base).value();
    c.tile = std::move(tile).value();
    c.midTile = std::move(mid).value();
    c.block = std::move(block).value();
    return c;
}

}  // namespace board
