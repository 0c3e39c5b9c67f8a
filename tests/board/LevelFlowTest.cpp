// A level as a whole on a headless board: the start (refusals, the preview walk and
// the moment input opens), a board whose only "moves" are butterflies, the bonus, the
// won step's coins and stored result, test play, the next map, the random item piece
// and the boosters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/Block.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCommand.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/SpriteRenderer.h"

namespace board {
namespace {

// Nine rows of nine tokens, the top row first.
std::string Rows(const std::string& row) {
    std::string s;
    for (int i = 0; i < 9; ++i) s += row + "\n";
    return s;
}

std::string OneMap(const std::string& pieces, int moves = 20, const std::string& mission = "mission 0 40") {
    return "colours 4\nmoves " + std::to_string(moves) + "\nscores 100 200 300\n\nmap\n" + mission +
           "\ntiles\nS S S S S S S S S\n" + Rows(". . . . . . . . .").substr(0, 18 * 7) + "E E E E E E E E E\npieces\n" +
           pieces;
}

class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        auto built = BuildLevelBoard(engine);
        ASSERT_TRUE(built) << built.error();
        board = built.value();
        // A shown game screen that records what the level flow asks of it.
        engine::GameObject* screen = engine.CreateObject("GameScreen");
        board->m_canvasGame.life = screen->Life();
        board->m_canvasGame.isActive = [] { return true; };
        board->m_flow.game.life = screen->Life();
        board->m_flow.game.showComplete = [this](const LevelResult& r) {
            results.push_back(r);
            return true;
        };
        board->m_flow.game.moveCameraNextMap = [this](Vec3, float) { cameraMoves.push_back(engine.time().time); };
        board->m_flow.popups.life = screen->Life();
        board->m_flow.popups.showMissionGoal = [this](const std::vector<int>& ids, const std::vector<std::string>&,
                                                      const std::vector<int>&, std::function<void()> closed) {
            goalOpenedAt = engine.time().time;
            goalIds = ids;
            closeGoal = std::move(closed);
            return true;
        };
        board->m_flow.popups.showMessage = [this](const std::string& text) { messages.push_back(text); };
        board->m_flow.root.life = screen->Life();
        board->m_flow.root.analytics = [this](const std::string& c, const std::string& a, const std::string& l) {
            events.push_back(c + "|" + a + "|" + l);
        };
    }
    void TearDown() override { engine::Log::SetSink({}); }

    core::Static& State() { return *core::Static::Instance(); }
    MissionSetting& Rules() { return PuzzleManager::MissionRules(); }

    engine::Status StartSource(const std::string& source, int level = 3) {
        auto text = BuildLevelText(source, "fixture", LevelContextOf(*board, LevelPurpose::Play));
        if (!text) return engine::Status::Fail(text.error());
        return StartText(text.value(), level);
    }
    engine::Status StartText(const std::string& text, int level) {
        State().s_currentLevel = level;
        State().s_saveMapData = text;
        return board->StartGame(false);
    }
    void Seconds(float s) { engine.RunSeconds(s); }
    // Closes the goal popup and runs until input opens.
    void OpenBoard() {
        ASSERT_TRUE(closeGoal) << "the goal popup did not open";
        closeGoal();
        for (int i = 0; i < 600 && board->m_isDraging; ++i) engine.Step();
        ASSERT_FALSE(board->m_isDraging);
    }
    // Every piece of the current map: plain of colour `colour(x, y)`, or a colourless
    // butterfly where it gives -1.
    template <class F>
    void Paint(F colour) {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                Block* b = board->BlockAt({static_cast<float>(x), static_cast<float>(y)});
                ASSERT_NE(b, nullptr);
                const int c = colour(x, y);
                b->SetColor(c);
                b->m_blockType = c < 0 ? BlockType::Fly : BlockType::None;
            }
    }

    engine::Engine engine;
    PuzzleManager* board = nullptr;
    std::vector<LevelResult> results;
    std::vector<double> cameraMoves;
    double goalOpenedAt = -1;
    std::vector<int> goalIds;
    std::function<void()> closeGoal;
    std::vector<std::string> messages;
    std::vector<std::string> events;
};

const std::string kPlain = Rows(". . . . . . . . .");

TEST_F(LevelFlowTest, ARefusedLevelTextStartsNothingAndSaysWhy) {
    const int plays = core::GameData::Instance()->adPlayCount;
    for (const std::string& text : {std::string(), std::string("{not json")}) {
        const engine::Status started = StartText(text, 4);
        EXPECT_FALSE(started);
        EXPECT_FALSE(started.error().empty());
    }
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(core::GameData::Instance()->adPlayCount, plays);
    EXPECT_TRUE(events.empty());  // no "Start" for a level that never started
    EXPECT_EQ(goalOpenedAt, -1);
}

TEST_F(LevelFlowTest, AMapWhereNoGroupCanFormIsRefused) {
    // Stones on every other cell, in both directions: no two pieces touch.
    std::string pieces;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) pieces += std::string((r + c) % 2 ? "s" : ".") + (c < 8 ? " " : "\n");
    }
    const engine::Status started = StartSource("symbol s piece 402 1\n" + OneMap(pieces));
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("group"), std::string::npos) << started.error();
}

TEST_F(LevelFlowTest, StartLocksInputUntilTheGoalPopupClosesThenHints) {
    const double start = engine.time().time;
    ASSERT_TRUE(StartSource(OneMap(kPlain), 10));
    EXPECT_TRUE(board->m_isDraging);
    EXPECT_TRUE(board->ShuffleCheck());  // recoloured until a move exists
    EXPECT_EQ(goalOpenedAt, start);      // one map: the goal opens at once
    EXPECT_EQ(goalIds, std::vector<int>{0});
    EXPECT_EQ(events, (std::vector<std::string>{"Level|10|Start", "Z_10||"}));
    Seconds(2);
    EXPECT_TRUE(board->m_isDraging);  // the popup is still open
    OpenBoard();
    EXPECT_TRUE(board->IsCoroutineRunning("MatchingHint"));
    EXPECT_TRUE(board->IsCoroutineRunning("StartArrow"));
}

TEST_F(LevelFlowTest, TheHintBlinksFiveSecondsAfterInputOpensThenEveryEight) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    auto blinking = [this] {
        int n = 0;
        for (const auto& group : board->m_matchedBlocks)
            for (Vec2 cell : group)
                if (Block* b = board->BlockAt(cell); b && b->m_blend && b->m_blend->enabled()) ++n;
        return n;
    };
    Seconds(4.9f);
    EXPECT_EQ(blinking(), 0);
    Seconds(0.2f);
    EXPECT_GE(blinking(), 2);  // one listed group
    Seconds(3.5f);             // the blink (six half-second fades) is over
    EXPECT_EQ(blinking(), 0);
    Seconds(4.6f);             // 13.2 s: the second blink began at 13 s
    EXPECT_GE(blinking(), 2);
}

TEST_F(LevelFlowTest, AThreeMapLevelWalksTheCameraBackToMapZero) {
    std::string source = "colours 4\nmoves 20\nscores 100 200 300\n";
    for (int m = 0; m < 3; ++m)
        source += "\nmap\nmission 0 10\ntiles\nS S S S S S S S S\n" + Rows(". . . . . . . . .").substr(0, 18 * 7) +
                  "E E E E E E E E E\npieces\n" + kPlain;
    const double start = engine.time().time;
    ASSERT_TRUE(StartSource(source));
    EXPECT_EQ(goalOpenedAt, -1);
    Seconds(4);
    ASSERT_EQ(cameraMoves.size(), 2u);
    EXPECT_NEAR(cameraMoves[0] - start, 0.5, 0.02);
    EXPECT_NEAR(cameraMoves[1] - start, 2.0, 0.02);
    EXPECT_NEAR(goalOpenedAt - start, 3.5, 0.02);
    EXPECT_EQ(goalIds, std::vector<int>{0});  // one entry for the id of all three maps
}

TEST_F(LevelFlowTest, ABoardWhoseOnlyCandidatesAreButterfliesIsShuffledUntilTheLevelFails) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    // Plain pieces on one colour of the checkerboard, each its own colour in its row,
    // butterflies on the other: no two plain pieces ever touch, whatever a shuffle does.
    Paint([](int x, int y) { return (x + y) % 2 ? -1 : (x / 2) % 4; });
    EXPECT_FALSE(board->ShuffleCheck());
    board->DecideOnMoves(false);
    EXPECT_TRUE(board->m_isShuffling);
    for (int i = 0; i < 60 * 60 && board->m_failedShownCount == 0; ++i) engine.Step();
    EXPECT_EQ(board->m_failedShownCount, 1);
    EXPECT_TRUE(board->m_isDraging);
    // Continuing does not reopen a board that accepts nothing: it is shuffled again.
    board->SetContinue();
    EXPECT_TRUE(board->m_isShuffling || board->m_isDraging);
}

TEST_F(LevelFlowTest, TheBonusWithNothingToFireEndsTheLevel) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    Paint([](int, int) { return -1; });  // butterflies only
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) board->BlockAt({static_cast<float>(x), static_cast<float>(y)})->m_blockType = BlockType::Escape;
    board->LastPang();  // moves left, but no plain piece to convert and no special
    EXPECT_TRUE(board->m_isLevelWon);
    EXPECT_FALSE(board->m_isLastPang);
}

TEST_F(LevelFlowTest, TheBonusConvertsOnePiecePerMoveLeftAndPays500Each) {
    ASSERT_TRUE(StartSource(OneMap(kPlain, 20)));
    OpenBoard();
    Rules().m_moveCount = 17;  // three moves left
    Rules().m_missionQuantities[0][0] = 0;  // every mission done
    const int before = board->m_getScore;
    board->m_isDoSomeBlocks = true;  // as the turn's end check runs the bonus
    board->LastPang();
    EXPECT_TRUE(board->m_isLastPang);
    Seconds(0.25f);
    EXPECT_EQ(Rules().m_moveCount, 19);  // two conversions done by now
    Seconds(0.1f);
    EXPECT_EQ(Rules().m_moveCount, 20);
    EXPECT_GE(board->m_getScore - before, 1500);
    for (int i = 0; i < 60 * 60 && !board->m_isLevelWon; ++i) engine.Step();
    EXPECT_TRUE(board->m_isLevelWon);
}

TEST_F(LevelFlowTest, WinningPaysCoinsForNewStarsOnlyAndKeepsTheBest) {
    ASSERT_TRUE(StartSource(OneMap(kPlain), 5));
    OpenBoard();
    State().s_levelStars.assign(10, 0);
    State().s_levelScores.assign(10, 0);
    State().s_levelStars[4] = 1;
    State().s_coinCount = 100;
    State().s_bestLevel = 5;
    board->m_getScore = 350;  // three stars
    board->ShowPopupComplete();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].stars, 3);
    EXPECT_EQ(results[0].newStars, 2);
    EXPECT_EQ(results[0].coins, 8);
    EXPECT_EQ(State().s_coinCount, 108);
    EXPECT_EQ(State().s_levelStars[4], 3);
    EXPECT_EQ(State().s_bestLevel, 6);
    // A replay with fewer stars pays nothing and keeps the best result.
    board->m_getScore = 150;
    board->ShowPopupComplete();
    EXPECT_EQ(results[1].coins, 0);
    EXPECT_EQ(State().s_coinCount, 108);
    EXPECT_EQ(State().s_levelStars[4], 3);
}

TEST_F(LevelFlowTest, TestPlayNeverChangesStoredProgress) {
    ASSERT_TRUE(StartSource(OneMap(kPlain), 5));
    OpenBoard();
    State().s_levelStars.assign(10, 0);
    State().s_levelScores.assign(10, 0);
    State().s_bestLevel = 5;
    State().s_coinCount = 100;
    board->m_isTestPlay = true;
    board->m_getScore = 350;
    board->ShowPopupComplete();
    EXPECT_EQ(State().s_bestLevel, 5);
    EXPECT_EQ(State().s_coinCount, 100);
    EXPECT_EQ(State().s_levelStars[4], 0);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(engine.store().HasKey(core::Static::StarsKey(5)));
}

TEST_F(LevelFlowTest, TheNextMapKeepsInputLockedUntilItRests) {
    std::string source = "colours 4\nmoves 20\nscores 100 200 300\n";
    for (int m = 0; m < 2; ++m)
        source += "\nmap\nmission 0 10\ntiles\nS S S S S S S S S\n" + Rows(". . . . . . . . .").substr(0, 18 * 7) +
                  "E E E E E E E E E\npieces\n" + kPlain;
    ASSERT_TRUE(StartSource(source));
    Seconds(2);
    OpenBoard();
    State().s_selectedMapIndex = 1;
    board->SetMapData(1);
    board->MoveNextMap();
    EXPECT_TRUE(board->m_isDraging);
    Seconds(1.4f);
    EXPECT_TRUE(board->m_isDraging);
    Seconds(0.2f);
    EXPECT_FALSE(board->m_isDraging);
}

TEST_F(LevelFlowTest, TheRandomItemWithNoCandidateIsNotPlacedAndThePlayGoesOn) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    Paint([](int, int) { return -1; });
    board->SetRandomItemBlock(BlockType::Bomb, "item_bomb");  // no crash, nothing changes
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(board->BlockAt({static_cast<float>(x), static_cast<float>(y)})->m_blockType, BlockType::Fly);
    Paint([](int x, int) { return x % 4; });
    board->SetRandomItemBlock(BlockType::Star, "item_star");
    int rainbows = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            Block* b = board->BlockAt({static_cast<float>(x), static_cast<float>(y)});
            if (b->m_blockType != BlockType::Star) continue;
            ++rainbows;
            EXPECT_EQ(b->m_starIndex, x % 4);  // the rainbow stands for the piece's colour
        }
    EXPECT_EQ(rainbows, 1);
}

TEST_F(LevelFlowTest, ABoosterIsTakenOnceRefusedOnABusyBoardAndFreeOnItsLevel) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    core::Static& st = State();
    st.ItemCount(1) = 1;
    st.ItemFree(1) = false;
    core::GameData& data = *core::GameData::Instance();
    data.SetDailyMission(3, 0);
    board->SelectItem(ItemType::Hammer);
    EXPECT_EQ(board->m_selectedItem, ItemType::Hammer);
    Block* piece = board->BlockAt({4, 4});
    ASSERT_TRUE(board->ApplyItem(*piece));
    EXPECT_EQ(st.ItemCount(1), 0);
    EXPECT_TRUE(board->m_isDraging);
    EXPECT_EQ(events.back(), "Item Hammer|Game|Use");
    EXPECT_EQ(data.GetDailyMission(3), 1) << "a booster used counts for the daily mission";
    board->SelectItem(ItemType::Line);  // the board is busy: ignored
    EXPECT_EQ(board->m_selectedItem, ItemType::None);
    for (int i = 0; i < 60 * 30 && board->m_isDraging; ++i) engine.Step();
    ASSERT_FALSE(board->m_isDraging);
    EXPECT_EQ(Rules().m_moveCount, 0);  // a booster is not a move

    std::vector<ItemType> shops;
    board->m_flow.popups.showShop = [&](ItemType t) { shops.push_back(t); };
    board->SelectItem(ItemType::Hammer);  // none left
    EXPECT_EQ(board->m_selectedItem, ItemType::None);
    EXPECT_EQ(shops, std::vector<ItemType>{ItemType::Hammer});

    st.ItemFree(5) = true;
    st.ItemCount(5) = 0;
    board->SelectItem(ItemType::Bomb);
    ASSERT_TRUE(board->ApplyItem(*board->BlockAt({2, 2})));
    EXPECT_EQ(st.ItemCount(5), 0);
    EXPECT_EQ(events.back(), "Item Bomb|Game|Free");
    EXPECT_EQ(data.GetDailyMission(3), 1) << "a free one does not";
}

TEST_F(LevelFlowTest, AResetStopsTheHintAndClearsTheIconsOfEveryMap) {
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    ASSERT_TRUE(board->IsCoroutineRunning("MatchingHint"));
    std::vector<engine::Weak<engine::GameObject>> icons;
    for (auto& map : board->m_mapObjects) icons.emplace_back(engine.CreateObject("icon", map->m_missionParent.Get()));
    board->Reset();
    EXPECT_FALSE(board->IsCoroutineRunning("MatchingHint"));
    for (auto& icon : icons) EXPECT_FALSE(icon);
}

TEST_F(LevelFlowTest, BigBlockPiecesTakeNoColourFromTheEditorsPalette) {
    auto text = engine.resources().LoadText("Maps/0019");
    ASSERT_TRUE(text) << text.error();
    State().s_selectedBlockIndex = 2;  // left over from the editor
    ASSERT_TRUE(StartText(text.value(), 19));
    int big = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            Block* b = board->BlockAt({static_cast<float>(x), static_cast<float>(y)});
            if (!b || b->m_bigBlockNum < 0) continue;
            ++big;
            EXPECT_EQ(b->m_blockIndex, -1) << x << "," << y;
        }
    EXPECT_GT(big, 0);
}

// An escape piece takes no booster but the hammer's through an overlay: the booster
// stays in stock, and the press is still reported. A refusal reports nothing.
TEST_F(LevelFlowTest, ABoosterOnAnEscapePieceUsesNothingButIsReported) {
    struct Case {
        ItemType item;
        int slot;
        bool free;
        const char* event;  // nullptr: none
        bool layered = false;
    };
    const Case cases[] = {
        {ItemType::Line, 2, false, "Item Line|Game|Use"},
        {ItemType::Line, 2, true, "Item Line|Game|Free"},
        {ItemType::Bomb, 5, false, "Item Bomb|Game|Use"},
        {ItemType::Star, 3, false, "Item Star|Game|Use"},
        {ItemType::Hammer, 1, false, "Item Hammer|Game|Use"},
        // A line booster on a piece under a layer is refused.
        {ItemType::Line, 2, false, nullptr, true},
    };
    ASSERT_TRUE(StartSource(OneMap(kPlain)));
    OpenBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event ? c.event : "refused"));
        State().ItemCount(c.slot) = 1;
        State().ItemFree(c.slot) = c.free;
        Block* piece = board->BlockAt({4, 4});
        if (c.layered)
            piece->SetObstacle(&board->m_blockObstacles.front(), board->m_blockObsObjc, true, nullptr, false, 0);
        else
            piece->m_blockType = BlockType::Escape;
        board->SelectItem(c.item);
        ASSERT_EQ(board->m_selectedItem, c.item);
        const std::size_t before = events.size();
        board->ApplyItem(*piece);
        EXPECT_EQ(State().ItemCount(c.slot), 1);
        if (c.event) {
            ASSERT_EQ(events.size(), before + 1);
            EXPECT_EQ(events.back(), c.event);
        } else {
            EXPECT_EQ(events.size(), before);
        }
        EXPECT_EQ(board->m_selectedItem, ItemType::None);
        EXPECT_FALSE(board->m_isUsingItem);
        EXPECT_FALSE(board->m_isDraging);
    }
}

}  // namespace
}  // namespace board
