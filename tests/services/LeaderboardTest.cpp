// The leaderboard popup in the game scene on the local games service: pages and the
// load-more row, rows left out for missing profiles, the player's own row, a popup that
// stays usable when the service fails or never answers, pictures that arrive late,
// and other players' names shown as plain text inside their boxes. Also the buttons
// and the level-complete report that reach the service.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/PuzzleManager.h"
#include "core/Define.h"
#include "core/Indicator.h"
#include "engine/GamesStandIn.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "services/AchieveManager.h"
#include "services/GameCenterManager.h"
#include "tests/services/OnlineFixture.h"
#include "ui/GameUi.h"
#include "ui/PopupComplete.h"
#include "ui/PopupLeaderboard.h"

namespace online_test {
namespace {

using ui::PopupLeaderboard;
using ui::RankList;

// Sixty players p01..p60 scoring 2000 down by 10, with per-player extras.
std::string Field(const std::string& extra = "", const std::string& overrideP = "") {
    // `extra` is pasted straight after the players array, so it has to start with its own comma,
    // as in `, "scores": "fail"`.
    std::string players;
    for (int i = 1; i <= 60; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "p%02d", i);
        // Player 1 gets 2010 - 10 = 2000 and player 60 gets 1410. An own score of 1000 or less
        // therefore ranks behind all sixty.
        std::string entry = "{\"id\":\"" + std::string(id) + "\",\"name\":\"Name" + std::to_string(i) +
                            "\",\"score\":" + std::to_string(2010 - 10 * i) + "}";
        // An override reads `p03:{...}`: the first three characters pick the player, and the text
        // after the colon replaces that player's whole entry.
        if (!overrideP.empty() && std::string(id) == overrideP.substr(0, 3)) entry = overrideP.substr(4);
        players += (i > 1 ? "," : "") + entry;
    }
    return "{\"players\":[" + players + "]" + extra + "}";
}

class LeaderboardTest : public OnlineScene {
protected:
    // The game scene (once) on a fresh local service that reads `script` and, when
    // given, the player's reported score from the data folder.
    void Game(const std::string& script, long long ownScore = 0) {
        { std::ofstream(dir / engine::GamesStandIn::kScriptFile) << script; }
        // A score left by an earlier call in the same test would still be in this file, so it goes
        // before an optional new one is written. With no own score the player has no entry on the
        // board.
        fs::remove(dir / engine::GamesStandIn::kStateFile);
        if (ownScore > 0)
            std::ofstream(dir / engine::GamesStandIn::kStateFile)
                << "{\"scores\":{\"" << core::Define::LEADER_BOARD_LEVEL << "\":" << ownScore << "}}";
        // A test may call this in a loop. The scene is loaded just the first time, and later calls
        // only swap in a new service. Both files must be in place before that service is made on
        // the folder.
        if (!core::ObjectManager::Instance()) Load();
        auto parsed = engine::GamesScript::Load(dir / engine::GamesStandIn::kScriptFile);
        ASSERT_TRUE(parsed) << parsed.error();
        engine::InstallGamesService(e, std::make_unique<engine::GamesStandIn>(e, std::move(parsed).value(), dir));
    }
    // Activates the holder, takes the popup out of it and lets `seconds` of engine time pass for
    // the service to answer. A shorter time lets a test look at the popup while an answer is still
    // due. The null check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value.
    PopupLeaderboard& Open(float seconds = 1) {
        Popups().m_popupLeaderboard->SetActive(true);
        PopupLeaderboard* p = ui::PopupController::Shown<PopupLeaderboard>(Popups().m_popupLeaderboard);
        EXPECT_NE(p, nullptr);
        Seconds(seconds);
        return *p;
    }
    // The rank texts in list order, so a rank that was skipped shows as a gap in the result.
    static std::vector<std::string> Ranks(const PopupLeaderboard& p) {
        std::vector<std::string> out;
        for (RankList* r : p.Rows()) out.push_back(r->m_rank->text());
        return out;
    }
    // Also false when the button is missing, so a popup without one fails the tests that expect it
    // to be usable.
    static bool BackEnabled(const PopupLeaderboard& p) { return p.m_button && p.m_button->interactable; }
    static bool Busy() { return core::Indicator::Instance() && core::Indicator::Instance()->IsActive(); }
    // An empty name stands for a row without an image or without a sprite, so comparing two rows
    // needs no null checks.
    static std::string PictureOf(const RankList& r) {
        return r.m_pic && r.m_pic->sprite ? r.m_pic->sprite->name : "";
    }
};

// Sixty players and the player's own score make 61 entries, which arrive as pages of 25, 25 and
// 11.
TEST_F(LeaderboardTest, PagesOf25GrowByTheLoadMoreRowUntilTheLastPage) {
    Game(Field(), 1000);  // the player ranks 61st of 61
    PopupLeaderboard& p = Open();
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(BackEnabled(p));
    ASSERT_EQ(p.Rows().size(), 25u);
    EXPECT_EQ(Ranks(p).front(), "1");
    EXPECT_EQ(Ranks(p).back(), "25");
    // The second row is p02, whose score is 2010 - 20 = 1990.
    EXPECT_EQ(p.Rows()[1]->m_score->text(), "1990");
    ASSERT_NE(p.MoreRow(), nullptr);

    // No engine time passes between the press and the next two checks, so the row must go and the
    // indicator must come up within the click itself. That leaves no row to press twice while the
    // page is loading.
    p.MoreRow()->m_listMore->onClick.Invoke();
    EXPECT_EQ(p.MoreRow(), nullptr) << "the pressed row goes at once";
    EXPECT_TRUE(Busy());
    Seconds(1);
    ASSERT_EQ(p.Rows().size(), 50u);
    // Index 25 is the first row of the second page. Rank 26 there shows that the new page was
    // appended and that its ranks carry on from the first.
    EXPECT_EQ(Ranks(p)[25], "26");
    ASSERT_NE(p.MoreRow(), nullptr);
    // The load-more row stays at the end of the list.
    const engine::Transform& content = p.m_content->transform();
    EXPECT_EQ(&content.GetChild(content.childCount() - 1)->gameObject(), p.MoreRow()->gameObject());

    // The list measures every row, the load-more row too, and scrolls to its end.
    const float pitch = PopupLeaderboard::kRowHeight + PopupLeaderboard::kRowSpacing;
    // Fifty players and the load-more row make 51 rows. Spacing lies only between rows, so the one
    // after the last row is taken off again.
    EXPECT_NEAR(p.m_scroll->contentSize(), 51 * pitch - PopupLeaderboard::kRowSpacing, 0.5f);
    // The offset is far past the end on purpose: the list has to clamp it to the content size less
    // the viewport size.
    p.m_scroll->SetScrollOffset(1e6f);
    EXPECT_NEAR(p.m_scroll->scrollOffset(), p.m_scroll->contentSize() - p.m_scroll->viewportSize(), 0.5f);
    p.MoreRow()->m_listMore->onClick.Invoke();
    Seconds(1);
    EXPECT_EQ(p.Rows().size(), 61u);
    EXPECT_EQ(p.MoreRow(), nullptr) << "nothing after the last page";
    // The picture list and the profile list must stay the same length over all three pages.
    EXPECT_EQ(p.m_pics.size(), p.m_userProfiles.size());
}

TEST_F(LeaderboardTest, ALaterPageThatFailsCanBeAskedForAgain) {
    // A page needs both its scores and its profiles, so each of the two requests is made to fail
    // in turn.
    for (const char* failing : {"scores", "profiles"}) {
        SCOPED_TRACE(failing);
        // The answers are used in order: the first page loads, the second request fails, and the
        // repeated request succeeds.
        Game(Field(std::string(", \"") + failing + "\": [\"ok\", \"fail\", \"ok\"]"));
        PopupLeaderboard& p = Open();
        ASSERT_NE(p.MoreRow(), nullptr);
        p.MoreRow()->m_listMore->onClick.Invoke();
        Seconds(1);
        EXPECT_FALSE(Busy());
        // The failed page must neither add rows nor drop the 25 that were already there.
        EXPECT_EQ(p.Rows().size(), 25u);
        ASSERT_NE(p.MoreRow(), nullptr) << "the load-more row is back";
        // The notice belongs to an empty list, so it stays hidden while the first page is still on
        // show.
        EXPECT_FALSE(p.m_emptyNotice->activeSelf());
        p.MoreRow()->m_listMore->onClick.Invoke();
        Seconds(1);
        EXPECT_EQ(p.Rows().size(), 50u);
        // The popup is closed and given half a second to go, so that the next pass opens it anew
        // on its own service.
        p.Close(false);
        Seconds(0.5f);
    }
}

TEST_F(LeaderboardTest, ThePlayersOwnRowShowsForEveryScore) {
    // All three scores lie below the lowest player's 1410, so the rank is 61 each time. The
    // expected text is bare digits, which means 1000 is shown without a thousands separator.
    for (long long own : {999LL, 1000LL, 7LL}) {
        SCOPED_TRACE(own);
        Game(Field(), own);
        PopupLeaderboard& p = Open();
        RankList* mine = p.m_myRank.Get();
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->gameObject()->activeSelf());
        EXPECT_EQ(mine->m_rank->text(), "61");
        EXPECT_EQ(mine->m_name->text(), "Player");
        EXPECT_EQ(mine->m_score->text(), std::to_string(own));
        p.Close(false);
        Seconds(0.5f);
    }
}

TEST_F(LeaderboardTest, AScoreWithoutAProfileIsLeftOutAndTheRanksStay) {
    Game(Field("", R"(p03:{"id":"p03","name":"Ghost","score":1980,"profile":false})"));
    PopupLeaderboard& p = Open();
    const std::vector<std::string> ranks = Ranks(p);
    // The page still covers 25 scores, but p03 gives no row, so 24 are left. The ranks come from
    // the service and not from the row index, which is why 4 follows 2.
    ASSERT_EQ(ranks.size(), 24u);
    EXPECT_EQ(std::vector<std::string>(ranks.begin(), ranks.begin() + 3), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_FALSE(p.m_myRank->gameObject()->activeSelf()) << "no reported score, no own row";
}

TEST_F(LeaderboardTest, AFailureOrNoAnswerLeavesAnEmptyUsablePopup) {
    // The "fail" scripts answer with an error, while the "none" scripts never answer and depend on
    // the time-out to release the popup.
    const char* scripts[] = {R"({"sign_in": "fail"})", R"({"scores": "fail"})", R"({"scores": "none"})",
                             R"({"profiles": "none"})", R"({"sign_in": "none"})"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        Game(script);
        PopupLeaderboard& p = Open(1);
        const bool silent = std::string(script).find("none") != std::string::npos;
        if (silent) {
            EXPECT_TRUE(Busy()) << "still waiting within the time-out";
            EXPECT_FALSE(BackEnabled(p));
            // One second has already passed in Open, so a full time-out on top of it is sure to go
            // beyond the limit.
            Seconds(engine::GamesServiceGuard::kDefaultTimeout);
        }
        EXPECT_FALSE(Busy());
        EXPECT_TRUE(BackEnabled(p));
        EXPECT_TRUE(p.Rows().empty());
        EXPECT_EQ(p.MoreRow(), nullptr);
        // A failure and a time-out must end in the same state: no rows, the notice visible, the
        // indicator gone and the back button enabled.
        EXPECT_TRUE(p.m_emptyNotice->activeSelf());
        p.m_button->onClick.Invoke();
        Seconds(0.5f);
        EXPECT_FALSE(Shown(Popups().m_popupLeaderboard)) << "the back button closes it";
    }
}

TEST_F(LeaderboardTest, TheFailureNoticeSaysSoAndAsksAgain) {
    // The first request for scores fails and the second succeeds, so the retry button has
    // something to load.
    Game(Field(R"(, "scores": ["fail", "ok"])"));
    PopupLeaderboard& p = Open(1);
    // This check takes in the parents as well, so a notice that is switched on under a hidden
    // parent would not pass.
    ASSERT_TRUE(p.m_emptyNotice->activeInHierarchy());
    engine::Transform* retry = p.m_emptyNotice->transform().Find("ButtonRetry");
    ASSERT_NE(retry, nullptr) << "the notice offers to try again";
    engine::Button* button = retry->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    Seconds(1);
    EXPECT_FALSE(p.m_emptyNotice->activeSelf());
    // The retry has to load a complete first page, just as a first opening without a failure does.
    EXPECT_EQ(p.Rows().size(), static_cast<std::size_t>(PopupLeaderboard::kPageRows));
}

TEST_F(LeaderboardTest, LatePicturesAreSetOnTheirRowsAndMissingOnesKeepTheTemplate) {
    Game(Field(R"(, "pictures_after": 1.0)", R"(p02:{"id":"p02","name":"NoPic","score":1990,"picture":false})"));
    PopupLeaderboard& p = Open(0.9f);  // the rows stand at 0.6 s; pictures come 1 s later
    ASSERT_EQ(p.Rows().size(), 25u);
    // Taken before any picture has arrived, so this is the template's sprite name. It is compared
    // again later with the row that never gets a picture.
    const std::string blank = PictureOf(*p.Rows()[0]);
    EXPECT_EQ(PictureOf(*p.Rows()[0]), PictureOf(*p.Rows()[1]));
    // This brings the time to 1.9 s, past the 1.6 s at which the pictures are due.
    Seconds(1);
    EXPECT_EQ(PictureOf(*p.Rows()[0]), "profile_p01");
    EXPECT_EQ(PictureOf(*p.Rows()[24]), "profile_p25");
    // Row 1 is p02, which has no picture. Its neighbours' pictures must not end up on it.
    EXPECT_EQ(PictureOf(*p.Rows()[1]), blank);
    const engine::SpriteRef made = p.Rows()[0]->m_pic->sprite;
    // A downloaded picture is made into a sprite with a centred pivot and 100 pixels per unit.
    EXPECT_EQ(made->pivot.x, 0.5f);
    EXPECT_EQ(made->pixelsPerUnit, 100);
}

TEST_F(LeaderboardTest, PicturesThatNeverArriveStayAsTheTemplate) {
    // A negative delay means that the pictures never come, so even five seconds must leave the
    // rows as they were.
    Game(Field(R"(, "pictures_after": -1)"));
    PopupLeaderboard& p = Open(5);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // name does not begin with `profile_`.
    for (RankList* r : p.Rows()) EXPECT_EQ(r->m_pic->sprite->name.rfind("profile_", 0), std::string::npos);
}

TEST_F(LeaderboardTest, NamesArePlainTextThatFitsTheirBox) {
    const std::string names[] = {"<color=red>Rex</color>", "Maximiliana Featherstonehaugh-Worthington the Third",
                                 "황금빛별사탕왕국의수호자그리고친구들모두"};
    std::string script = "{\"players\":[";
    // Scores of 100, 99 and 98 keep the rows in the order of `names`, so row i can be checked
    // against name i.
    for (int i = 0; i < 3; ++i)
        script += (i ? "," : "") + std::string("{\"id\":\"n") + std::to_string(i) + "\",\"name\":\"" +
                  (i == 0 ? std::string("<color=red>Rex</color>") : names[i]) + "\",\"score\":" +
                  std::to_string(100 - i) + "}";
    script += "]}";
    Game(script);
    PopupLeaderboard& p = Open();
    ASSERT_EQ(p.Rows().size(), 3u);
    // The layouts are brought up to date first, because the checks below read the measured text
    // block.
    engine::Canvas::UpdateAllLayouts(e);
    engine::Text* tagged = p.Rows()[0]->m_name.Get();
    EXPECT_EQ(tagged->text(), names[0]);
    EXPECT_FALSE(tagged->richText());
    ASSERT_NE(tagged->Layout(), nullptr);
    EXPECT_EQ(tagged->Layout()->plain, names[0]) << "the tags are shown, not applied";
    for (int i = 1; i < 3; ++i) {
        engine::Text* name = p.Rows()[static_cast<std::size_t>(i)]->m_name.Get();
        const engine::TextBlock* block = name->Layout();
        ASSERT_NE(block, nullptr);
        // One unit of slack is allowed for rounding in the measured width and height.
        EXPECT_LE(block->width, name->rectTransform()->size().x + 1) << name->text();
        EXPECT_LE(block->height, name->rectTransform()->size().y + 1) << name->text();
        // A long name may be set smaller, but not below size 16. What still does not fit is cut
        // and ends in an ellipsis, on a single line.
        EXPECT_GE(name->laidOutFontSize(), 16);
        EXPECT_TRUE(name->text().ends_with("\u2026")) << name->text();
        EXPECT_EQ(name->Layout()->lines.size(), 1u);
    }
}

TEST_F(LeaderboardTest, TheMapButtonOpensThePopupAndTheSettingsButtonsTheServiceScreens) {
    Game("{}");
    engine::GameObject* button = Find(Root().m_canvasMap.Get(), "ButtonLeaderboard");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Shown(Popups().m_popupLeaderboard));
    PopupOf(Popups().m_popupLeaderboard)->GetComponent<PopupLeaderboard>()->Close(false);
    Seconds(1);

    Popups().m_popupSetting->SetActive(true);
    Seconds(0.5f);
    engine::GameObject* settings = Find(PopupOf(Popups().m_popupSetting), "ButtonLeaderboard");
    ASSERT_NE(settings, nullptr);
    settings->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(1);
    // The installed service sits behind a guard that adds the time-out. The counters are on the
    // inner one, hence the cast.
    auto* standIn = dynamic_cast<engine::GamesStandIn*>(&engine::GamesServiceOf(e).inner());
    ASSERT_NE(standIn, nullptr);
    // Exactly one: the settings button shows the service's own screen, while the map button
    // pressed earlier opened the game's popup and did not count here.
    EXPECT_EQ(standIn->LeaderboardScreensShown(), 1);

    engine::GameObject* achievements = Find(PopupOf(Popups().m_popupSetting), "ButtonAchievements");
    ASSERT_NE(achievements, nullptr);
    achievements->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(1);
    EXPECT_EQ(standIn->AchievementScreensShown(), 1);
}

TEST_F(LeaderboardTest, TheCompletePopupReportsTheBestLevelAndTheBoardCallsTheAchievements) {
    Game("{}");
    // The report further down is checked on a signed-in player, so the sign-in is started here and
    // given a second to finish.
    services::GameCenterManager::Instance()->Touch();
    Seconds(1);
    ASSERT_TRUE(services::GameCenterManager::Instance()->IsSignedIn());
    auto* standIn = dynamic_cast<engine::GamesStandIn*>(&engine::GamesServiceOf(e).inner());
    ASSERT_NE(standIn, nullptr);

    // The best level must be set before the popup opens, since 13 is the value expected to reach
    // the service.
    S().s_bestLevel = 13;
    Root().m_canvasGame->SetActive(true);
    ui::CanvasGame* display = ui::CanvasGame::Find();
    ASSERT_NE(display, nullptr);
    auto* complete = ui::PopupController::Open<ui::PopupComplete>(display->m_popupComplete);
    ASSERT_NE(complete, nullptr);
    complete->SetStarts(2, 0);
    Seconds(1);
    EXPECT_EQ(standIn->ReportedScore(core::Define::LEADER_BOARD_LEVEL), 13);

    // The board's level-won step reaches the game scene's achievement manager.
    ASSERT_NE(services::AchieveManager::Instance(), nullptr);
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    ASSERT_NE(board, nullptr);
    // The board calls out through this hook, so it must be filled in before the test may call it.
    ASSERT_TRUE(board->m_flow.root.achievementLevelChecker);
    S().s_currentLevel = 10;
    // Calling the hook directly spares the test from playing a level. With the current level at
    // 10, the first achievement must stand at 100 percent.
    board->m_flow.root.achievementLevelChecker();
    Seconds(1);
    EXPECT_EQ(standIn->AchievementProgress(core::Define::ACHIEVEMENT_LEVEL_IDS[0]), 100);
}

}  // namespace
}  // namespace online_test
