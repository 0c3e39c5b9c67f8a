// The credits panel: its words in each system language, the cards it shows, the new
// layout and fade when the display turns, and a fade that takes the same game time at
// any frame rate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/SupporterPanel.h"

namespace screens_test {
namespace {

using Tolvane::CardLine;
using Tolvane::LanguageFlags;
using Tolvane::Supporter;
using Tolvane::SupporterPanel;

// Checks the credits panel from its words up to its behaviour on screen. The first two tests call
// the text functions directly against tables of expected strings. The others open the real popup
// through the shared screens fixture, step the engine frame by frame and read back text, layout
// and opacity. The language comes from the process environment, so a test that depends on it must
// set the locale before the panel opens and keep it set while the panel is up.
constexpr LanguageFlags kNone{};
// Flags go by position, in the same order that LanguageName counts: 0 is English, 7 Japanese, 8
// German and 9 Russian.
constexpr LanguageFlags kEnglishGerman = {true, false, false, false, false, false, false, false, true, false};
constexpr LanguageFlags kJapanese = {false, false, false, false, false, false, false, true, false, false};

TEST(SupporterTextsTest, CardLinesByLanguageAndForm) {
    struct Case {
        const char* language;
        bool female;
        LanguageFlags flags;
        const char* line;
    };
    // The name passed is Mina throughout, yet it shows up only in the Korean lines; the others
    // open with a pronoun, which is what the female flag switches. Languages are joined by a comma
    // with no space, in flag order, so flags 0 and 8 in French give "anglais,allemand".
    const Case cases[] = {
        {"French", false, kEnglishGerman, "Il nous soutient \n<color='ORANGE'>anglais,allemand</color>"},
        {"French", true, kEnglishGerman, "Elle nous soutient \n<color='ORANGE'>anglais,allemand</color>"},
        {"German", true, kEnglishGerman, "Sie unterstützt uns \n<color='ORANGE'>Englisch,Deutsch</color>"},
        {"Japanese", false, kJapanese, "彼は私たちを支援してくれる \n<color='ORANGE'>日本語</color>"},
        {"ChineseTraditional", true, kEnglishGerman, "她支持我們 \n<color='ORANGE'>英文,德文</color>"},
        // Korean names the person first, in one form for everyone.
        {"Korean", false, kEnglishGerman, "Mina는\n<color='ORANGE'>영어,독어</color>를 지원합니다."},
        {"Korean", true, kEnglishGerman, "Mina는\n<color='ORANGE'>영어,독어</color>를 지원합니다."},
        // No language set: the highlighted part is empty.
        {"English", false, kNone, "He supports us \n<color='ORANGE'></color>"},
        {"Korean", true, kNone, "Mina는\n<color='ORANGE'></color>를 지원합니다."},
        // A language without its own words reads English.
        {"Portuguese", true, kJapanese, "She supports us \n<color='ORANGE'>Japanese</color>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardLine(c.language, "Mina", c.female, c.flags), c.line) << c.language << " female " << c.female;
}

TEST(SupporterTextsTest, TitlesAndLanguageNames) {
    struct Case {
        const char* language;
        const char* title1;
        const char* title2;
    };
    // The two titles fall back to English separately: Thai has its own second title under the
    // English first one, while Italian reads English in both. The Korean second title ends at the
    // heart.
    const Case cases[] = {
        {"French", "LES EMPLOYES DE TOLVANE", "TOLVANE <color=RED>♥</color> nos supporters"},
        {"Korean", "도움주신 분들", "TOLVANE <color=RED>♥</color>"},
        {"Thai", "TOLVANE PEOPLE", "TOLVANE <color=RED>♥</color> ผู้สนับสนุนเราทุกท่าน"},
        {"ChineseSimplified", "TOLVANE 人物", "TOLVANE <color=RED>♥</color> 我们的支持者"},
        {"Italian", "TOLVANE PEOPLE", "TOLVANE <color=RED>♥</color> our supporters"},
    };
    for (const Case& c : cases) {
        const Tolvane::PanelTitles t = Tolvane::TitlesFor(c.language);
        EXPECT_EQ(t.title1, c.title1) << c.language;
        EXPECT_EQ(t.title2, c.title2) << c.language;
    }
    // Valid indexes run from 0 to 9, one for each flag. One past either end, 10 or -1, must give
    // an empty name rather than read outside the list.
    EXPECT_EQ(Tolvane::LanguageName("French", 9), "Russe");
    EXPECT_EQ(Tolvane::LanguageName("Spanish", 0), "Inglés");
    EXPECT_EQ(Tolvane::LanguageName("English", 10), "");
    EXPECT_EQ(Tolvane::LanguageName("English", -1), "");
}

// The system language is the process locale's, as on the desktop.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale) {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv("LC_ALL")) m_old = old;
        setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocale() {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Empty when LC_ALL was not set at all, which differs from being set to an empty string: the
    // destructor then removes the variable instead of restoring it.
    std::optional<std::string> m_old;
};

class SupporterPanelTest : public Screens {
protected:
    SupporterPanel* OpenPanel() {
        SupporterPanel* p = Open<SupporterPanel>(controller->m_popupSupporters);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Lets a loop open the panel afresh in its next round, with another locale or frame length.
    // The extra frame lets the engine process the closing first.
    void ClosePanel() {
        controller->m_popupSupporters->SetActive(false);
        Frames(1);
    }
    static float Alpha(SupporterPanel* p) { return p->canvasGroup->alpha; }
    // Steps at one frame length until `seconds` of game time have passed since now.
    void RunAt(float frameSeconds, float seconds) {
        // Adding 0.5 rounds to the nearest frame, since the cast alone cuts off: 0.1 s at 1/30 s
        // is 3 frames even if the division gives 2.9999, and at 1/120 s it is 12.
        const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(frameSeconds);
    }
};

TEST_F(SupporterPanelTest, OpensFromTheSettingsPopupInTheSystemLanguageWithColouredTags) {
    const ScopedLocale french("fr_FR.UTF-8");
    engine::GameObject* setting = controller->m_popupSetting.Get();
    setting->SetActive(true);
    Frames(2);
    ASSERT_TRUE(Click(setting, "ButtonCredits"));
    SupporterPanel* panel = Shown<SupporterPanel>(controller->m_popupSupporters);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(setting->activeSelf()) << "the settings popup stays open under the panel";
    EXPECT_EQ(panel->txtTitle1->text(), "LES EMPLOYES DE TOLVANE");

    const auto cards = panel->contents->GetComponentsInChildren<Supporter>();
    // The loop below pairs cards and entries by index, so the counts must match before it runs.
    // This also fixes the order of the cards to that of the shipped list.
    ASSERT_EQ(cards.size(), Tolvane::ShippedSupporters().size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Tolvane::SupporterEntry& entry = Tolvane::ShippedSupporters()[i];
        EXPECT_EQ(cards[i]->txtName->text(), entry.name);
        EXPECT_EQ(cards[i]->txtLanguage->text(), CardLine("French", entry.name, entry.isFemale, entry.flags));
    }
    // The tags colour the text; none of them is shown.
    for (engine::Text* t : {panel->txtTitle2.Get(), cards[0]->txtLanguage.Get()}) {
        // The block holds the text after its tags were parsed: plain is what the reader sees, and
        // each piece carries its own style. A leftover '<' means a tag was taken as text, and one
        // piece with its own colour is enough to show a tag worked.
        const engine::TextBlock* block = t->Layout();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->plain.find('<'), std::string::npos) << block->plain;
        bool coloured = false;
        for (const engine::TextLine& line : block->lines)
            for (const engine::TextPiece& piece : line.pieces) coloured = coloured || piece.style.ownColor;
        EXPECT_TRUE(coloured) << block->plain;
    }
    // The close button (and so the back key) closes the panel alone.
    ASSERT_TRUE(panel->m_button);
    panel->m_button->Click();
    Frames(1);
    EXPECT_FALSE(controller->m_popupSupporters->activeSelf());
    EXPECT_TRUE(setting->activeSelf());
}

TEST_F(SupporterPanelTest, EveryTextFitsItsBoxInEverySystemLanguage) {
    for (const char* locale : {"en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "id_ID.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8",
                               "es_ES.UTF-8", "th_TH.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Declared inside the loop, so each round restores the environment before the next one
        // saves it.
        const ScopedLocale scoped(locale);
        SupporterPanel* panel = OpenPanel();
        Frames(3);
        // Brings every layout up to date, so the boxes measured below are those of this language's
        // text.
        engine::Canvas::UpdateAllLayouts(engine);
        std::vector<engine::Text*> texts = {panel->txtTitle1.Get(), panel->txtTitle2.Get()};
        for (Supporter* card : panel->contents->GetComponentsInChildren<Supporter>()) {
            texts.push_back(card->txtName.Get());
            texts.push_back(card->txtLanguage.Get());
        }
        for (engine::Text* t : texts) {
            const engine::TextBlock* block = t->Layout();
            ASSERT_NE(block, nullptr) << t->text();
            const engine::Vec2 box = t->rectTransform()->size();
            // One unit of slack, here and for the height, absorbs rounding in the measured text.
            EXPECT_LE(block->width, box.x + 1) << "too wide: " << t->text();
            EXPECT_LE(block->height, box.y + 1) << "too tall: " << t->text();
            // Keeps a text from passing the two box checks merely by being laid out in tiny type.
            EXPECT_GE(t->laidOutFontSize(), 16) << "unreadably small: " << t->text();
        }
        ClosePanel();
    }
}

TEST_F(SupporterPanelTest, TheFadeTakesTheSameGameTimeAtAnyFrameRate) {
    std::vector<float> atTenth, atFifth, atEnd;
    for (float frame : {1.0f / 30, 1.0f / 120}) {
        SupporterPanel* panel = OpenPanel();
        engine.Step(frame);  // the first frame: the panel starts its fade from 0
        EXPECT_EQ(Alpha(panel), 0);
        RunAt(frame, 0.1f);
        atTenth.push_back(Alpha(panel));
        RunAt(frame, 0.1f);
        atFifth.push_back(Alpha(panel));
        // One frame more than 0.1 s, so that rounding in the summed frame times cannot leave the
        // fade just short of its end.
        RunAt(frame, 0.1f + frame);
        atEnd.push_back(Alpha(panel));
        ClosePanel();
    }
    // Index 0 is the run at 30 frames a second, index 1 the one at 120.
    EXPECT_NEAR(atTenth[0], atTenth[1], 0.02f);
    EXPECT_NEAR(atFifth[0], atFifth[1], 0.02f);
    // With the next check, this rules out a panel that stays hidden or appears at once; both would
    // agree at any frame rate and pass the comparisons above.
    EXPECT_GT(atTenth[0], 0.1f);
    EXPECT_LT(atFifth[0], 1.0f) << "not there at 0.2 s";
    EXPECT_EQ(atEnd[0], 1.0f);
    EXPECT_EQ(atEnd[1], 1.0f);
}

TEST_F(SupporterPanelTest, TurningTheDisplayLaysTheListOutAgainAndFadesIn) {
    SupporterPanel* panel = OpenPanel();
    Seconds(0.5f);
    ASSERT_EQ(Alpha(panel), 1.0f);
    // The first frame laid the list out: each card below the one before.
    engine::RectTransform& contents = *panel->contents->GetComponent<engine::RectTransform>();
    // Kept as a number because contents is a reference to the live object, whose size changes once
    // the extra card is laid out.
    const float height = contents.size().y;
    EXPECT_GT(height, 150.0f * static_cast<float>(Tolvane::ShippedSupporters().size()));

    // A card added since, then the display turns to landscape.
    engine::GameObject* extra = engine::CreateUiObject(engine, "Extra", panel->contents.Get());
    extra->AddComponent<engine::LayoutElement>()->preferredHeight = 150;
    engine::AppState::Of(engine).SetDisplaySize(1280, 720);
    Frames(1);
    EXPECT_LT(Alpha(panel), 0.2f) << "faded out and coming back";
    Frames(2);
    const float spacing = panel->contents->GetComponent<engine::LayoutGroup>()->spacing;
    // The list grows by exactly the new card's height and one more gap.
    EXPECT_FLOAT_EQ(contents.size().y, height + 150 + spacing);
    // Extra has no Supporter component, so the last entry here is still the last real card.
    const auto cards = panel->contents->GetComponentsInChildren<Supporter>();
    const float lastY = cards.back()->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    // y grows upwards, so the lower card has the smaller value and the difference is positive.
    EXPECT_NEAR(lastY - extra->GetComponent<engine::RectTransform>()->anchoredPosition().y, 150 + spacing, 0.5f)
        << "the new card sits below the last one";
    Seconds(0.4f);
    EXPECT_EQ(Alpha(panel), 1.0f);

    // A second turn while a fade runs: one fade, which arrives.
    engine::AppState::Of(engine).SetDisplaySize(720, 1280);
    Frames(3);
    engine::AppState::Of(engine).SetDisplaySize(1280, 720);
    // The second turn comes three frames into the first one's fade, and the opacity must be low
    // again. Were two fades running at once, they would both write the same alpha.
    Frames(1);
    EXPECT_LT(Alpha(panel), 0.2f);
    Seconds(0.4f);
    EXPECT_EQ(Alpha(panel), 1.0f);
    // The same shape again is no turn.
    engine::AppState::Of(engine).SetDisplaySize(1000, 600);
    Frames(1);
    EXPECT_EQ(Alpha(panel), 1.0f);
}

}  // namespace
}  // namespace screens_test
