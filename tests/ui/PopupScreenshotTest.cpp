// Every level popup as a player sees it, in English and Korean: a screenshot of each
// (written to the working folder as popup_<name>_<language>.png, the same pictures
// that `quenlit --headless --scene Popups --popup <name> --language <language>
// --screenshot <file> --at <seconds>` writes), its key text on screen, and no text
// larger than its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BackManager.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenPreview.h"

namespace {

// One popup to capture, with the moment to do it and the pieces of text that must be visible in
// each language. The pieces are matched as substrings, so part of a label is enough.
struct Shot {
    const char* popup;
    float at;  // seconds: when the popup is fully in
    std::vector<std::string> english, korean;
};

// Built on the first call and kept, so both language runs share one table. To cover another popup,
// add a row with a time at which it is fully in but has not yet closed by itself.
const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"MissionGoal", 1.0f, {"Level goals", "Level 12", "3 extra moves"}, {"레벨 목표", "레벨 12"}},
        {"Get3Move", 1.0f, {"3 extra moves", "+3", "Start"}, {"이동 3회 추가", "시작"}},
        {"Tutorial", 1.0f, {"How to play", "Tap two or more"}, {"게임 방법", "같은 색 블록"}},
        {"FreeItem", 1.0f, {"Free booster!", "Oh yeah!"}, {"무료 아이템!", "좋아요!"}},
        {"ItemHammer", 1.0f, {"Hammer", "smash"}, {"망치"}},
        {"ItemLine", 1.0f, {"Line", "row"}, {"라인"}},
        {"ItemBomb", 1.0f, {"Bomb"}, {"폭탄"}},
        {"ItemStar", 1.0f, {"Rainbow"}, {"무지개"}},
        {"Shuffling", 0.7f, {"Shuffle!"}, {"섞는 중!"}},
        {"5Move", 0.8f, {"5 moves left!"}, {"이동 5회 남음!"}},
        {"BonusTime", 0.9f, {"Bonus time!"}, {"보너스 타임!"}},
        {"MissionComplete", 1.5f, {"[Complete]Collect 3 stars"}, {"[완료]별 3개 모으기"}},
        {"Complete", 2.0f, {"Level clear!", "Level 12", "4250", "+5", "40/50", "Next", "Replay", "Map"},
         {"레벨 클리어!", "레벨 12", "다음", "다시 하기"}},
        {"Share", 1.0f, {"Share", "friends"}, {"공유"}},
        {"Review", 1.0f, {"Enjoying the game?", "Rate now", "Later", "No thanks"}, {"평가하기", "나중에"}},
        {"Continue", 1.0f, {"Out of moves!", "+5 moves", "200", "Spin the wheel"}, {"이동 횟수 끝!", "룰렛 돌리기"}},
        {"ContinueFailed", 1.0f, {"Level failed", "Goals left", "Replay", "Replay with booster"}, {"레벨 실패", "남은 목표"}},
        {"Failed", 1.0f, {"Level failed", "Goals left", "Replay", "Map"}, {"레벨 실패", "지도"}},
        {"Setting", 1.0f, {"Settings", "Music", "Sound", "Credits", "Privacy policy"}, {"설정", "배경음", "효과음"}},
        {"SettingInGame", 1.0f, {"Settings", "Replay", "Map"}, {"설정", "다시 하기"}},
        {"Exit", 1.0f, {"Quit", "Do you want to quit the game?", "More games"}, {"게임을 종료할까요?", "다른 게임"}},
        {"GetFreeCoin", 1.0f, {"Coins", "+100"}, {"코인", "+100"}},
        {"Leaderboard", 2.0f, {"Leaderboard", "Mina", "1480", "Player", "\u2026"}, {"순위표", "김하늘", "Player"}},
        {"MemberShip", 1.0f, {"Membership", "No advertisements", "1 week", "1 year", "renews automatically", "Terms of Service"},
         {"멤버십", "광고 없음", "1주", "자동으로 갱신", "이용약관"}},
        {"MemberShipSimple", 1.0f, {"Membership", "free spin", "1 month", "Privacy Policy"}, {"멤버십", "1개월", "개인정보"}},
        {"MemberShipBonus", 1.0f, {"Member bonus", "x300", "x1", "Take"}, {"회원 보너스", "x300", "받기"}},
        {"TolvaneGame", 1.0f, {"More games", "Pebble Drift", "Moss Towers", "100 free coins"}, {"다른 게임", "코인 100개"}},
        {"DailyMission", 1.0f, {"Daily Missions", "Clear 3 new levels", "3/3", "500/1000", "Take", "Taken", "x100"},
         {"일일 미션", "새 레벨 3개 깨기", "받기", "받음"}},
    };
    return shots;
}

// Walks the tree depth first and gathers the texts a player could see. An inactive object cuts off
// its whole subtree, whereas an empty or nearly transparent text is skipped on its own and its
// children are still visited. The alpha test looks at the text's own colour, not at that of its
// parents.
void Collect(engine::GameObject* go, std::vector<engine::Text*>& out) {
    if (!go || !go->activeInHierarchy()) return;
    if (auto* t = go->GetComponent<engine::Text>(); t && !t->text().empty() && t->color.a > 0.01f) out.push_back(t);
    for (int i = 0; i < go->transform().childCount(); ++i) Collect(&go->transform().GetChild(i)->gameObject(), out);
}

// The parameter is the language name, so each language runs as a separate test over the whole
// table.
class PopupScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(PopupScreenshot, EveryPopupShowsItsKeyTextInsideItsBoxes) {
    // Held as a std::string so that the comparisons with "Korean" below compare characters and not
    // pointers.
    const std::string language = GetParam();
    for (const Shot& shot : Shots()) {
        SCOPED_TRACE(std::string(shot.popup) + " " + language);
        // The list of open popups is static and outlives each engine, so entries from an earlier
        // preview would carry over into this one. Clearing it here as well as at the end matters
        // because a failed ASSERT leaves the test before the last line is reached.
        core::BackManager::m_activeList.clear();
        // A fresh engine for each popup keeps time, objects and layout from leaking between
        // screenshots.
        engine::Engine engine;
        ui::PreviewOptions options;
        options.popup = shot.popup;
        options.language = language;
        // The tutorial popup needs a level that has a tutorial, which level 1 does; the others use
        // 12, the number the "Level 12" keys expect.
        options.level = std::string(shot.popup) == "Tutorial" ? 1 : 12;
        engine::GameObject* popup = ui::BuildPreview(engine, options);
        ASSERT_NE(popup, nullptr);
        engine.RunSeconds(shot.at);
        // Some popups close by themselves, so a capture time set too late would otherwise give a
        // picture of an empty scene.
        ASSERT_TRUE(popup->activeInHierarchy()) << "still open when captured";
        // Box sizes are compared below, so the layout must be brought up to date after the last
        // frame.
        engine::Canvas::UpdateAllLayouts(engine);

        std::vector<engine::Text*> texts;
        Collect(popup, texts);
        std::string all;
        // The separator keeps a key from matching across the end of one text and the start of the
        // next, since no key contains that character.
        for (engine::Text* t : texts) all += t->text() + "|";
        for (const std::string& key : language == "Korean" ? shot.korean : shot.english)
            EXPECT_NE(all.find(key), std::string::npos) << "missing \"" << key << "\" in " << all;
        for (engine::Text* t : texts) {
            // The measured block is the text as laid out, after any shrinking, so width, height
            // and font size are checked together: a text may not fit merely by becoming tiny.
            const engine::TextBlock* block = t->Layout();
            ASSERT_NE(block, nullptr) << t->text();
            const engine::Vec2 box = t->rectTransform()->size();
            // One unit of slack absorbs rounding: a box 260 wide accepts a block of up to 261.
            EXPECT_LE(block->width, box.x + 1) << "too wide: " << t->text();
            EXPECT_LE(block->height, box.y + 1) << "too tall: " << t->text();
            EXPECT_GE(t->laidOutFontSize(), 16) << "unreadably small: " << t->text();
        }
        // The Exit popup in Korean, for example, becomes popup_Exit_ko.png in the working folder.
        const auto file = std::filesystem::current_path() /
                          ("popup_" + std::string(shot.popup) + "_" + (language == "Korean" ? "ko" : "en") + ".png");
        // An EXPECT, so a picture that fails to save does not stop the remaining popups from being
        // checked.
        EXPECT_TRUE(engine::Graphics::Of(engine).CaptureFrame(file).ok());
        core::BackManager::m_activeList.clear();
    }
}

// A new language needs more than a value here: the text check and the file name treat everything
// but "Korean" as English.
INSTANTIATE_TEST_SUITE_P(Languages, PopupScreenshot, ::testing::Values("English", "Korean"));

}  // namespace
