#pragma once
// The maker's other games: a banner per game, each opening that game's page in the
// browser, and 100 coins for closing the popup, at most once every 86400 seconds (a
// rolling day from the claim, not a UTC day). Only the links of the game's own table
// (the scene root's banners and their links) are ever opened.
#include <string>
#include <vector>

#include "ui/PopupCommon.h"

namespace core {
class ObjectManager;
}
namespace engine {
class Image;
}

namespace ui {

class PopupTolvane : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupTolvane";
    static constexpr std::int64_t kRewardWait = 86400;

    // A banner's button: opens the link of the banner that `image` shows; an image that
    // shows none of the root's banners only plays the click.
    void OpenUrl(engine::Image* image);
    void OnClose();

private:
    bool m_closed = false;
};

// One game of the maker: its banner sprite, its title and the page it opens.
struct MakerGame {
    std::string sprite;
    std::string title;
    std::string url;
};
// The shipped games; their pages are settings under the maker's page (core::Define).
std::vector<MakerGame> MakerGames();
// Gives the scene root the banners and links of MakerGames() (scene data).
void SetMakerGames(core::ObjectManager& root);

void BuildPopupTolvane(engine::GameObject& root);

}  // namespace ui
