#pragma once
// The leaderboard inside the game: pages of 25 rows (rank, name, score, picture) that
// grow by a load-more row at the end of each page, and the player's own row under the
// list. Names are other players' text: they are shown as written, never as markup,
// and cut to their box. Pictures arrive late; a row shows its picture when it comes,
// and after about 3 s the rest keep the template's.
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/GamesService.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class Image;
class ScrollList;
class Text;
}  // namespace engine

namespace ui {

// One row of the list: a score row, the load-more row (its m_listMore is the button)
// or the player's own row.
class RankList : public engine::Component {
public:
    engine::Weak<engine::Text> m_rank, m_name, m_score;
    engine::Weak<engine::Image> m_pic;
    engine::Weak<engine::Button> m_listMore;
};

class PopupLeaderboard : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupLeaderboard";
    static constexpr const char* kRowTemplate = "PopupLeaderboard/Row";
    static constexpr const char* kMoreTemplate = "PopupLeaderboard/More";
    static constexpr const char* kButtonIcon = "leader_icon";  // the map's shortcut
    static constexpr int kPageRows = 25;
    static constexpr int kPictureWaits = 30;  // of 0.1 s each
    static constexpr float kRowHeight = 80;
    static constexpr float kRowSpacing = 8;

    std::vector<engine::Weak<engine::Image>> m_pics;  // every listed row's picture, in listing order
    std::vector<engine::UserProfile> m_userProfiles;  // the profile of the same entry of m_pics
    engine::Template m_listLeaderboard;                // a score row
    engine::Template m_listMore;                       // the load-more row
    engine::Weak<engine::GameObject> m_content;        // holds the rows
    engine::Weak<RankList> m_myRank;                   // the player's own row, outside the list
    engine::Weak<engine::ScrollList> m_scroll;         // scrolls m_content
    engine::Weak<engine::GameObject> m_emptyNotice;    // shown when nothing could be loaded

    void LoadRankingScores_AND();
    void LoadMoreData(const engine::ScorePage& page);

    // The score rows listed so far, in order (the load-more row is not one).
    std::vector<RankList*> Rows() const;
    // The load-more row, when one is shown.
    RankList* MoreRow() const;

protected:
    void Start() override;

private:
    // Lists a page; `retryToken` brings the load-more row back when its profiles fail.
    void LoadPage(const engine::ScorePage& page, const std::string& retryToken);
    engine::Routine WaitPics();
    void SetBack(bool enabled);
    void AddMoreRow(const std::string& token);
    void OnMore(engine::Weak<engine::GameObject> row, std::string token);
    void Failed();
    void Relist();
};

void BuildPopupLeaderboard(engine::GameObject& root);
// The row templates and the pictures of the popup and of the map's shortcut.
void RegisterLeaderboardTemplates(engine::Engine& engine);

}  // namespace ui
