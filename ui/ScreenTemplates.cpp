/*
 * Turns the popup builders into named templates and builds the scene parts that use them.
 * RegisterScreens has to run first, as it fills the engine's sprite and template tables.
 * BuildPopupController and BuildGameDisplay then look templates up by name and wrap them in
 * inactive holders, so a popup is not built along with the registry. A template that was not
 * registered gives a null holder instead of an error, so a wrong order or a misspelt name shows up
 * only as a popup that does not open.
 */
#include "ui/ScreenTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "board/BoardSetup.h"
#include "core/HVAutoLoader.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameUi.h"
#include "ui/MissionObject.h"
#include "ui/PopupComplete.h"
#include "ui/PopupContinue.h"
#include "ui/PopupController.h"
#include "ui/PopupFreeItem.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupDailyMission.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/PopupLuckyWheelContinue.h"
#include "ui/PopupStarGiftBox.h"
#include "ui/RewardPopups.h"
#include "ui/PopupMissionGoal.h"
#include "ui/PopupNotices.h"
#include "ui/PopupSetting.h"
#include "ui/PopupTutorial.h"
#include "ui/SupporterPanel.h"
#include "ui/Terms.h"
#include "ui/UiSprites.h"
#include "ui/OfferSprites.h"

namespace ui {

namespace {

// Only stores the builder under its name; the builder gets the root object to fill when the
// template is instantiated.
void Add(engine::Engine& e, const std::string& name, std::function<void(engine::GameObject&)> build) {
    e.RegisterTemplate(engine::Template{name, std::move(build)});
}

// The template is looked up before anything is created, so an unknown name returns null and leaves
// no empty object under the parent.
engine::GameObject* MakeHolder(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                               const std::string& templateName) {
    const engine::Template* t = e.FindTemplate(templateName);
    if (!t) return nullptr;
    engine::GameObject* go = engine::CreateUiObject(e, name, parent);
    go->GetComponent<engine::RectTransform>()->Stretch();
    // Made inactive before the loader is added, so the loader already has its template by the time
    // the holder is first activated.
    go->SetActive(false);
    go->AddComponent<core::HVAutoLoader>()->prefabForLoad = *t;
    return go;
}

}  // namespace

void RegisterScreens(engine::Engine& e) {
    engine::SpriteTable& table = engine::Graphics::Of(e).sprites();
    // One sprite name stands for the whole set of board pictures: if it is there, the pieces and
    // obstacles count as registered and both calls are skipped.
    if (!table.Contains("board_tile")) {
        board::RegisterPieceLooks(table);
        board::RegisterObstacleLooks(table);
    }
    RegisterUiSprites(table);
    RegisterOfferSprites(table);
    // Lambdas wrap the builders that need more than the root object.
    Add(e, MissionObject::kTemplate, [](engine::GameObject& root) { BuildMissionObject(root, 100); });
    Add(e, PopupMissionGoal::kTemplate, BuildPopupMissionGoal);
    Add(e, PopupGet3Move::kTemplate, BuildPopupGet3Move);
    Add(e, PopupTutorial::kTemplate, BuildPopupTutorial);
    Add(e, PopupFreeItem::kTemplate, BuildPopupFreeItem);
    // The four booster popups share one builder and differ in title, text and picture. The picture
    // number is the booster's index in the booster shop plus one: the star has index 2 and Item_3,
    // the bomb index 4 and Item_5.
    Add(e, "PopupItemHammer", [](engine::GameObject& r) { BuildPopupItem(r, "Ui_ItemHammerTitle", "Ui_ItemHammer", "Item_1"); });
    Add(e, "PopupItemLine", [](engine::GameObject& r) { BuildPopupItem(r, "Ui_ItemLineTitle", "Ui_ItemLine", "Item_2"); });
    Add(e, "PopupItemBomb", [](engine::GameObject& r) { BuildPopupItem(r, "Ui_ItemBombTitle", "Ui_ItemBomb", "Item_5"); });
    Add(e, "PopupItemStar", [](engine::GameObject& r) { BuildPopupItem(r, "Ui_ItemStarTitle", "Ui_ItemStar", "Item_3"); });
    Add(e, PopupShuffling::kTemplate, BuildPopupShuffling);
    Add(e, Popup5Move::kTemplate, BuildPopup5Move);
    Add(e, PopupBonusTime::kTemplate, BuildPopupBonusTime);
    Add(e, PopupMissionComplete::kTemplate, BuildPopupMissionComplete);
    Add(e, PopupComplete::kTemplate, BuildPopupComplete);
    Add(e, PopupShare::kTemplate, BuildPopupShare);
    Add(e, PopupReview::kTemplate, BuildPopupReview);
    Add(e, PopupContinue::kTemplate, BuildPopupContinue);
    Add(e, PopupFailed::kTemplate, BuildPopupFailed);
    // One builder serves both settings popups; the flag picks the variant, and each has its own
    // template name so both can have holders.
    Add(e, PopupSetting::kTemplate, [](engine::GameObject& r) { BuildPopupSetting(r, false); });
    Add(e, PopupSetting::kTemplateInGame, [](engine::GameObject& r) { BuildPopupSetting(r, true); });
    Add(e, PopupExit::kTemplate, BuildPopupExit);
    Add(e, PopupGetFreeCoin::kTemplate, BuildPopupGetFreeCoin);
    RegisterRewardPopups(e);
    Add(e, Tolvane::SupporterPanel::kTemplate, Tolvane::BuildSupporterPanel);
    Add(e, CanvasGame::kTemplate, BuildCanvasGame);
    Add(e, "CanvasSwitch", BuildCanvasSwitch);
    for (engine::Template& t : TutorialTemplates()) e.RegisterTemplate(std::move(t));
}

// The caller chooses the order; a canvas with a higher one is drawn over those with lower ones.
engine::GameObject* CreateScreenCanvas(engine::Engine& e, const char* name, int sortingOrder) {
    engine::GameObject* go = e.CreateObject(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return go;
}

// Fills the controller's holder fields from one table. The link to the root and the board is not
// set here; the caller assigns m_link afterwards, as the preview does.
PopupController* BuildPopupController(engine::Engine& e, engine::GameObject* canvas) {
    engine::GameObject* go = engine::CreateUiObject(e, "PopupController", canvas);
    go->GetComponent<engine::RectTransform>()->Stretch();
    auto* c = go->AddComponent<PopupController>();
    // The holders become siblings in this order, and later siblings are drawn over earlier ones. A
    // popup opened from another one must therefore stand below it in the table, or it would appear
    // behind it.
    const std::pair<Holder*, const char*> holders[] = {
        {&c->m_popupSetting, PopupSetting::kTemplate},
        {&c->m_popupSettingInGame, PopupSetting::kTemplateInGame},
        {&c->m_popupContinue, PopupContinue::kTemplate},
        {&c->m_popupFailed, PopupFailed::kTemplate},
        {&c->m_popupExit, PopupExit::kTemplate},
        {&c->m_popupReview, PopupReview::kTemplate},
        {&c->m_popupMissionGoal, PopupMissionGoal::kTemplate},
        {&c->m_popupBonusTime, PopupBonusTime::kTemplate},
        {&c->m_popupSuffling, PopupShuffling::kTemplate},
        {&c->m_popupItemHammer, "PopupItemHammer"},
        {&c->m_popupItemLine, "PopupItemLine"},
        {&c->m_popupItemBomb, "PopupItemBomb"},
        {&c->m_popupItemStar, "PopupItemStar"},
        {&c->m_popupTutorial, PopupTutorial::kTemplate},
        {&c->m_popup5Move, Popup5Move::kTemplate},
        {&c->m_popupGetFreeCoin, PopupGetFreeCoin::kTemplate},
        {&c->m_popupCheckInBonus, PopupCheckInBonus::kTemplate},
        {&c->m_popupLuckyWheel, PopupLuckyWheel::kTemplate},
        {&c->m_popupLuckyWheelContinue, PopupLuckyWheelContinue::kTemplate},  // over the continue offer
        {&c->m_popupDailyMission, PopupDailyMission::kTemplate},  // under the reward popup it opens
        {&c->m_popupBonus, PopupSpinReward::kTemplate},
        {&c->m_popupStarGiftBox, PopupStarGiftBox::kTemplate},
        {&c->m_popupBonusFor3Star, PopupBonusFor3Star::kTemplate},
        {&c->m_popupCompleteMission, PopupMissionComplete::kTemplate},
        {&c->m_popupShare, PopupShare::kTemplate},
        {&c->m_popupFreeItem, PopupFreeItem::kTemplate},
        {&c->m_popupGet3Move, PopupGet3Move::kTemplate},
        {&c->m_popupMemberShipBonus, "PopupMemberShipBonus"},
        {&c->m_popupTolvaneGame, "PopupTolvane"},
        // Opened from the settings popup, so it comes after it and shows over it.
        {&c->m_popupSupporters, Tolvane::SupporterPanel::kTemplate},
    };
    // The template name also becomes the name of the holder object. A field whose template is
    // unknown is set to null, which users of the holders test for.
    for (auto [field, templateName] : holders) {
        std::string name = templateName;
        *field = MakeHolder(e, go, name, templateName);
    }
    // Tutorial pictures by table index.
    for (const TutorialPicture& picture : TutorialPictures()) {
        // A missing template still adds an empty entry. Skipping it would move all later pictures
        // down by one, and m_tutorials would no longer match the indexes of TutorialPictures().
        const engine::Template* t = e.FindTemplate("Tutorial_" + std::to_string(picture.level));
        c->m_tutorials.push_back(t ? *t : engine::Template{});
    }
    return c;
}

// Returns null if the template cannot be instantiated. The two holders are children of the display
// itself, so they are hidden and destroyed with it, and its failed holder is separate from the
// registry's, though both use the same template.
CanvasGame* BuildGameDisplay(engine::Engine& e, engine::GameObject* canvas) {
    engine::GameObject* go = e.Instantiate(CanvasGame::kTemplate, canvas);
    if (!go) return nullptr;
    auto* display = go->GetComponent<CanvasGame>();
    display->m_popupComplete = MakeHolder(e, go, "PopupComplete", PopupComplete::kTemplate);
    display->m_popupFailed = MakeHolder(e, go, "PopupFailed", PopupFailed::kTemplate);
    return display;
}

CanvasSwitch* BuildSwitchCover(engine::Engine& e, engine::GameObject* canvas) {
    engine::GameObject* go = e.Instantiate("CanvasSwitch", canvas);
    if (!go) return nullptr;
    // Switched off before it is handed out, so the cover does not hide the scene until someone
    // activates its object through the returned component.
    go->SetActive(false);
    return go->GetComponent<CanvasSwitch>();
}

}  // namespace ui
