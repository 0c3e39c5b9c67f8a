/*
 * Fills a scrolling score list page by page. A page of scores arrives first, LoadPage then asks
 * for the profiles of its users, and only that second reply makes rows, so a score without a
 * profile gets none. A page with a token ends in a load-more row, whose tap goes through OnMore
 * and back into LoadPage. Relist must follow a change of the rows, as it tells the scroll list how
 * many there are. WaitPics runs last and fills in pictures as they arrive. The replies hold weak
 * references, since the popup may be gone before they come.
 */
#include "ui/PopupLeaderboard.h"

#include <algorithm>

#include "core/Indicator.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "services/GameCenterManager.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/Terms.h"

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace palette = look::palette;
namespace sdf = engine::sdf;

// Columns inside this width: rank 6 to 72, picture 80 to 140, name 152 to 434, score 440 to 558,
// which leaves 10 at the right edge.
constexpr float kListWidth = 568;
constexpr const char* kBlankPicture = "leader_pic_blank";

void ShowIndicator() {
    if (core::Indicator* i = core::Indicator::Instance()) i->Show();
}

void HideIndicator() {
    if (core::Indicator* i = core::Indicator::Instance()) i->Hide();
}

void RegisterSprites(engine::SpriteTable& t) {
    if (t.Contains(kBlankPicture)) return;
    t.Define(kBlankPicture, 96, 96, [](engine::PixelCanvas& c) {
        c.Fill(sdf::Circle(c.centre(), 47), Color{0.62f, 0.58f, 0.54f, 1});
        const Color figure{0.86f, 0.83f, 0.78f, 1};
        c.Fill(sdf::Circle({48, 38}, 18), figure);
        c.Fill(sdf::Intersect(sdf::Circle(c.centre(), 45), sdf::Ellipse({48, 92}, {32, 28})), figure);
    });
    // A podium: three steps, the middle one highest, with a star over it.
    t.Define(PopupLeaderboard::kButtonIcon, 96, 96, [](engine::PixelCanvas& c) {
        // Centre plus half height is 88 for each step (66 + 22, 76 + 12, 72 + 16), so the three
        // stand on one line while their tops differ.
        c.Fill(sdf::Box({48, 66}, {14, 22}, 3), Color::White());
        c.Fill(sdf::Box({22, 76}, {12, 12}, 3), Color::White());
        c.Fill(sdf::Box({74, 72}, {12, 16}, 3), Color::White());
        c.Fill(sdf::Star({48, 24}, 18, 8, 5), Color::White());
    });
}

// x is the left edge counted from the row's left side, while the box is placed by its centre: the
// name, at x 152 and 282 wide, is centred at 293. The text stays empty until a page fills it.
engine::Text* Cell(engine::Engine& e, GameObject* row, const std::string& name, float x, float width,
                   look::Type type, Color colour, engine::Alignment alignment) {
    GameObject* box = look::Widget(e, name, row, {0, 0.5f}, {x + width / 2, 0}, {width, PopupLeaderboard::kRowHeight - 16});
    return look::Label(e, box, "", type, colour, alignment);
}

// Shared by the list rows and the player's own row, which differ in face colour. m_listMore stays
// unset here, and Rows relies on that to tell a score row from the load-more row.
void BuildRank(GameObject& root, Color face) {
    engine::Engine& e = root.engine();
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({kListWidth, PopupLeaderboard::kRowHeight});
    look::Box(&root, face)->raycastTarget = false;
    auto* rank = root.AddComponent<RankList>();
    rank->m_rank = Cell(e, &root, "Rank", 6, 66, look::Type::Button, palette::kTextDark, engine::Alignment::MiddleCenter);
    GameObject* pic = look::Widget(e, "Pic", &root, {0, 0.5f}, {110, 0}, {60, 60});
    auto* image = pic->AddComponent<engine::Image>();
    image->SetSprite(kBlankPicture);
    image->preserveAspect = true;
    image->raycastTarget = false;
    rank->m_pic = image;
    rank->m_name = Cell(e, &root, "Name", 152, 282, look::Type::Body, palette::kTextDark, engine::Alignment::MiddleLeft);
    rank->m_score = Cell(e, &root, "Score", 440, 118, look::Type::Button, palette::kTextDark, engine::Alignment::MiddleRight);
}

void BuildRow(GameObject& root) { BuildRank(root, palette::kInset); }

// The same component as a score row, but with only m_listMore set: MoreRow finds the row by it and
// AddMoreRow hooks the tap to it.
void BuildMore(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({kListWidth, PopupLeaderboard::kRowHeight});
    auto* rank = root.AddComponent<RankList>();
    look::ButtonParts more = look::MakeButton(e, &root, "ButtonMore", Term("Ui_LoadMore"), look::ButtonStyle::Secondary,
                                              {0.5f, 0.5f}, {0, 4}, {260, 64});
    rank->m_listMore = more.button;
}

}  // namespace

// ---------------------------------------------------------------- the popup

void PopupLeaderboard::Start() {
    PopupStart();
    LoadRankingScores_AND();
}

// The close button is shut off while the first scores or a page's profiles are being fetched; the
// reply has to switch it on again, or it would stay dead.
void PopupLeaderboard::SetBack(bool enabled) {
    if (engine::Button* b = m_button.Get()) b->interactable = enabled;
}

// The notice stands in for an empty list only: when a later page fails, the rows already shown
// stay and no notice appears.
void PopupLeaderboard::Failed() {
    if (m_emptyNotice && Rows().empty()) m_emptyNotice->SetActive(true);
}

void PopupLeaderboard::LoadRankingScores_AND() {
    SetBack(false);
    if (m_emptyNotice) m_emptyNotice->SetActive(false);
    const engine::Weak<PopupLeaderboard> self(this);
    services::GameCenterManager::Instance()->ShowLeaderBoardForUI_AND([self](engine::Result<engine::ScorePage> page) {
        if (!self) return;
        self->SetBack(true);
        if (!page) return self->Failed();
        self->LoadMoreData(page.value());
    });
}

// The empty token marks a page that has no load-more row to put back: if its profiles fail, the
// notice with its retry button is the way on.
void PopupLeaderboard::LoadMoreData(const engine::ScorePage& page) { LoadPage(page, ""); }

void PopupLeaderboard::LoadPage(const engine::ScorePage& page, const std::string& retryToken) {
    if (page.scores.empty()) return;
    ShowIndicator();
    SetBack(false);
    std::vector<std::string> ids;
    for (const engine::LeaderboardScore& s : page.scores) ids.push_back(s.userId);
    const engine::Weak<PopupLeaderboard> self(this);
    engine::GamesServiceOf(engine()).LoadUsers(
        ids, [self, page, retryToken](engine::Result<std::vector<engine::UserProfile>> profiles) {
            // Comes before the check on self: the indicator is shared and has to go even when the
            // popup is gone.
            HideIndicator();
            if (!self) return;
            PopupLeaderboard& p = *self;
            p.SetBack(true);
            if (!profiles) {
                engine::Log::Info("leaderboard: ", profiles.error());
                // A later page that failed can be asked for again.
                if (!retryToken.empty()) {
                    p.AddMoreRow(retryToken);
                    p.Relist();
                }
                return p.Failed();
            }
            if (profiles.value().empty()) return;
            GameObject* content = p.m_content.Get();
            if (!content) return;
            for (const engine::LeaderboardScore& s : page.scores) {
                const auto& list = profiles.value();
                // Rows follow the order of the scores, not of the profiles: scores of a, b, c with
                // profiles c, a give the rows a, c.
                const auto found = std::find_if(list.begin(), list.end(),
                                                [&](const engine::UserProfile& u) { return u.id == s.userId; });
                if (found == list.end()) continue;
                GameObject* row = p.engine().Instantiate(p.m_listLeaderboard, content);
                if (!row) continue;
                row->transform().SetLocalScale({1, 1, 1});
                row->transform().SetLocalPosition({0, 0, 0});
                RankList* rank = row->GetComponent<RankList>();
                if (!rank) continue;
                look::SetLabel(rank->m_rank.Get(), std::to_string(s.rank));
                look::SetLabel(rank->m_score.Get(), std::to_string(s.value));
                look::SetPlainLine(rank->m_name.Get(), found->userName);
                // WaitPics reads the two lists by index, so a profile and its picture must be
                // added together; the checks above skip both or neither.
                p.m_userProfiles.push_back(*found);
                p.m_pics.push_back(rank->m_pic);
            }
            // A last page has no token: no load-more row that could only load nothing.
            if (!page.nextPageToken.empty()) p.AddMoreRow(page.nextPageToken);
            // The player's own row, whatever the value.
            if (page.localScore)
                if (RankList* mine = p.m_myRank.Get()) {
                    const engine::UserProfile me = engine::GamesServiceOf(p.engine()).LocalUser();
                    mine->gameObject()->SetActive(true);
                    look::SetLabel(mine->m_rank.Get(), std::to_string(page.localScore->rank));
                    look::SetPlainLine(mine->m_name.Get(), me.userName);
                    look::SetLabel(mine->m_score.Get(), std::to_string(page.localScore->value));
                    p.m_userProfiles.push_back(me);
                    p.m_pics.push_back(mine->m_pic);
                }
            p.Relist();
            p.StartCoroutine("WaitPics", p.WaitPics());
        });
}

// Does not count the new row itself: the caller runs Relist afterwards, as LoadPage and OnMore do.
void PopupLeaderboard::AddMoreRow(const std::string& token) {
    GameObject* content = m_content.Get();
    if (!content) return;
    GameObject* row = engine().Instantiate(m_listMore, content);
    if (!row) return;
    row->transform().SetLocalScale({1, 1, 1});
    row->transform().SetLocalPosition({0, 0, 0});
    RankList* rank = row->GetComponent<RankList>();
    if (!rank || !rank->m_listMore) return;
    const engine::Weak<PopupLeaderboard> self(this);
    const engine::Weak<GameObject> weakRow(row);
    rank->m_listMore->onClick.AddListener([self, weakRow, token] {
        if (self) self->OnMore(weakRow, token);
    });
}

// Row and token come by value, so they last through this call even if the listener holding the
// originals goes with the row.
void PopupLeaderboard::OnMore(engine::Weak<GameObject> row, std::string token) {
    // A hidden row has been tapped already: a second tap before it is destroyed would load the
    // same page twice.
    if (!row || !row->activeSelf()) return;
    ShowIndicator();
    // Gone at once (hidden now, destroyed at the frame's end: its button is still
    // running this).
    row->SetActive(false);
    engine().Destroy(row.Get());
    Relist();
    const engine::Weak<PopupLeaderboard> self(this);
    engine::GamesServiceOf(engine()).LoadMoreScores(
        token, kPageRows, [self, token](engine::Result<engine::ScorePage> page) {
            HideIndicator();
            if (!self) return;
            if (!page) {
                // The player can try again.
                engine::Log::Info("leaderboard: ", page.error());
                self->AddMoreRow(token);
                self->Relist();
                return;
            }
            // The same token goes along, so a failure to get the profiles puts back a row that
            // asks for this page again.
            self->LoadPage(page.value(), token);
        });
}

void PopupLeaderboard::Relist() {
    engine::ScrollList* scroll = m_scroll.Get();
    GameObject* content = m_content.Get();
    if (!scroll || !content) return;
    // Hidden rows are left out, since a tapped load-more row is still a child until the frame
    // ends: with 25 scores and that row the count is 25.
    int shown = 0;
    for (int i = 0; i < content->transform().childCount(); ++i)
        if (content->transform().GetChild(i)->gameObject().activeSelf()) ++shown;
    const float offset = scroll->scrollOffset();
    // The list only measures and scrolls: the rows are this popup's own children of
    // its content, stacked by the content's layout group.
    scroll->SetRowCount(shown);
    scroll->SetScrollOffset(offset);
}

// Read from the content each time, so there is no second list to keep in step. The player's own
// row lies outside the content and is not among them.
std::vector<RankList*> PopupLeaderboard::Rows() const {
    std::vector<RankList*> out;
    GameObject* content = m_content.Get();
    if (!content) return out;
    for (int i = 0; i < content->transform().childCount(); ++i) {
        GameObject& child = content->transform().GetChild(i)->gameObject();
        RankList* rank = child.GetComponent<RankList>();
        if (child.activeSelf() && rank && !rank->m_listMore) out.push_back(rank);
    }
    return out;
}

// Null after the last page, and also while the next page is loading, since the tapped row is
// hidden.
RankList* PopupLeaderboard::MoreRow() const {
    GameObject* content = m_content.Get();
    if (!content) return nullptr;
    for (int i = 0; i < content->transform().childCount(); ++i) {
        GameObject& child = content->transform().GetChild(i)->gameObject();
        RankList* rank = child.GetComponent<RankList>();
        if (child.activeSelf() && rank && rank->m_listMore) return rank;
    }
    return nullptr;
}

engine::Routine PopupLeaderboard::WaitPics() {
    struct Entry {
        engine::Weak<engine::Image> pic;
        engine::UserProfile profile;
        bool set = false;
    };
    // A copy of the pairs as they are now: a later page may grow the two lists while this routine
    // waits, which would upset references into them.
    std::vector<Entry> entries;
    const std::size_t n = std::min(m_pics.size(), m_userProfiles.size());
    for (std::size_t i = 0; i < n; ++i) entries.push_back({m_pics[i], m_userProfiles[i], false});
    std::size_t counted = 0;
    // It looks first and waits after, so 20 allowed waits would give 21 looks over about 2
    // seconds. When the waits run out, rows still lacking a picture keep the blank one.
    for (int waits = 0;; ++waits) {
        for (Entry& entry : entries) {
            if (entry.set) continue;
            const engine::ProfileTexture* texture = entry.profile.Texture();
            // A picture counts only when its pixels match its size: 64 by 64 needs 4096. The cast
            // keeps the product from overflowing an int; a picture that fails is tried again on
            // the next look.
            if (!texture || texture->width <= 0 || texture->height <= 0 ||
                texture->pixels.size() != static_cast<std::size_t>(texture->width) * texture->height)
                continue;
            engine::Sprite sprite;
            sprite.name = "profile_" + entry.profile.id;
            sprite.width = texture->width;
            sprite.height = texture->height;
            sprite.pixels = texture->pixels;
            sprite.pivot = {0.5f, 0.5f};
            sprite.pixelsPerUnit = 100;
            if (engine::Image* image = entry.pic.Get()) image->SetSprite(engine::MakeSprite(std::move(sprite)));
            // Marked done even when the row's image is gone, or the loop would go on waiting for
            // it.
            entry.set = true;
            ++counted;
        }
        if (counted == entries.size() || waits >= kPictureWaits) co_return;
        co_await engine::WaitSecondsRealtime(0.1f);
    }
}

// ---------------------------------------------------------------- templates

void BuildPopupLeaderboard(GameObject& root) {
    engine::Engine& e = root.engine();
    // Must come first: the two lookups below copy the templates, and without them the popup would
    // have no rows to make.
    RegisterLeaderboardTemplates(e);
    auto* popup = root.AddComponent<PopupLeaderboard>();
    look::PanelSpec spec;
    spec.title = Term("Ui_LeaderboardTitle");
    spec.size = {640, 1040};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    if (const engine::Template* row = e.FindTemplate(PopupLeaderboard::kRowTemplate)) popup->m_listLeaderboard = *row;
    if (const engine::Template* more = e.FindTemplate(PopupLeaderboard::kMoreTemplate)) popup->m_listMore = *more;

    // The list fills the body above the own row.
    GameObject* list = look::Fill(e, "List", p.body);
    auto* listRect = list->GetComponent<engine::RectTransform>();
    // The own row stands on the bottom edge and is kRowHeight high, so the list stops 20 above it.
    listRect->SetOffsetMin({0, PopupLeaderboard::kRowHeight + 20});
    auto* scroll = list->AddComponent<engine::ScrollList>();
    scroll->spacing = PopupLeaderboard::kRowSpacing;
    scroll->defaultRowSize = PopupLeaderboard::kRowHeight;
    popup->m_scroll = scroll;
    GameObject* content = scroll->content().gameObject();
    auto* stack = content->AddComponent<engine::LayoutGroup>();
    stack->kind = engine::LayoutGroup::Kind::Vertical;
    // The same spacing as the scroll list's: that one measures and this one places, and a
    // difference would make the measured length wrong.
    stack->spacing = PopupLeaderboard::kRowSpacing;
    stack->childAlignment = engine::Alignment::UpperCenter;
    popup->m_content = content;

    // What the player sees when the scores could not be had: the word, and a way to ask again.
    GameObject* empty = look::Widget(e, "Empty", list, {0.5f, 0.5f}, {0, 0}, {520, 240});
    look::Label(e, look::Widget(e, "Text", empty, {0.5f, 1}, {0, -50}, {520, 100}), Term("Ui_LeaderboardFailed"),
                look::Type::Body, palette::kTextMuted);
    look::ButtonParts retry =
        look::MakeButton(e, empty, "ButtonRetry", Term("Ui_Retry"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 50}, {280, 88});
    const engine::Weak<PopupLeaderboard> asker(popup);
    retry.button->onClick.AddListener([asker] {
        PlayClick();
        if (asker) asker->LoadRankingScores_AND();
    });
    empty->SetActive(false);
    popup->m_emptyNotice = empty;

    // The player's own row, in the game's gold, shown once a page holds their score.
    GameObject* mine = look::Widget(e, "MyRank", p.body, {0.5f, 0}, {0, PopupLeaderboard::kRowHeight / 2},
                                    {kListWidth, PopupLeaderboard::kRowHeight});
    BuildRank(*mine, palette::kGold);
    popup->m_myRank = mine->GetComponent<RankList>();
    mine->SetActive(false);

    const engine::Weak<PopupLeaderboard> weak(popup);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->Close();
    });
    // The close button becomes the base's m_button, which is the one SetBack switches.
    popup->m_button = p.close;
}

void RegisterLeaderboardTemplates(engine::Engine& e) {
    // The pictures come before the rows that name them, as BuildRank sets the blank one.
    RegisterSprites(engine::Graphics::Of(e).sprites());
    if (!e.FindTemplate(PopupLeaderboard::kRowTemplate))
        e.RegisterTemplate(engine::Template{PopupLeaderboard::kRowTemplate, BuildRow});
    if (!e.FindTemplate(PopupLeaderboard::kMoreTemplate))
        e.RegisterTemplate(engine::Template{PopupLeaderboard::kMoreTemplate, BuildMore});
}

}  // namespace ui
