#pragma once
// The game scene as the program builds it, with stored progress set before it loads,
// and taps on its widgets the way a mouse click reaches them.
#include <gtest/gtest.h>

#include <string>

#include "core/BackManager.h"
#include "core/Game.h"
#include "core/HVCipher.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "ui/PopupController.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupController.h"
#include "ui/WorldMap.h"

namespace map_test {

class MapScene : public ::testing::Test {
protected:
    MapScene() { core::BackManager::m_activeList.clear(); }

    void StoreBest(int best) {
        e.store().SetString(core::Static::kBestLevel, core::HVCipher::EncryptXOR(std::to_string(best)).value());
    }
    void StoreStars(int level, int stars) { e.store().SetInt(core::Static::StarsKey(level), stars); }

    // Loads the game scene and, unless told not to, plays past the title.
    void Load(bool pastTitle = true) {
        core::RegisterGame(e);
        ASSERT_TRUE(e.LoadScene(core::kSceneGame));
        e.Step();
        e.Step();
        if (pastTitle) PastTitle();
    }
    engine::GameObject* Title() {
        ui::PopupController* c = ui::PopupController::Instance();
        if (!c || !c->m_popupMainImage || !c->m_popupMainImage->activeSelf()) return nullptr;
        engine::Transform* child = c->m_popupMainImage->transform().GetChild(0);
        return child ? &child->gameObject() : nullptr;
    }
    void PastTitle() {
        engine::GameObject* title = Title();
        ASSERT_NE(title, nullptr);
        engine::Transform* play = title->transform().Find("ButtonPlay");
        ASSERT_NE(play, nullptr);
        TapOn(&play->gameObject());
        Seconds(1.6f);
        ASSERT_EQ(Title(), nullptr);
        TakeCheckIn();
    }
    // A new player's day opens the check-in after Play: taken and closed, as a player would.
    void TakeCheckIn() {
        ui::PopupController* c = ui::PopupController::Instance();
        auto* checkIn = c ? ui::PopupController::Shown<ui::PopupCheckInBonus>(c->m_popupCheckInBonus) : nullptr;
        if (!checkIn) return;
        TapOn(checkIn->m_getButton->gameObject());
        Seconds(1.6f);
        TapOn(checkIn->m_button->gameObject());
        Seconds(0.5f);
    }
    void Seconds(float s) { e.RunSeconds(s); }

    core::ObjectManager& Root() { return *core::ObjectManager::Instance(); }
    ui::ScrollViewAdapterLevelTop& List() { return *ui::ScrollViewAdapterLevelTop::Instance(); }
    engine::GameObject* Row(int group) { return List().list()->ViewOfRow(group); }
    ui::LevelTop* Header(int group) {
        engine::GameObject* view = Row(group);
        return view ? view->GetComponent<ui::LevelTop>() : nullptr;
    }
    // The level buttons of an open header, in level order.
    std::vector<ui::LevelCell*> Cells(int group) {
        std::vector<ui::LevelCell*> cells;
        ui::LevelTop* top = Header(group);
        if (!top || !top->m_parentButtons) return cells;
        engine::Transform& parent = top->m_parentButtons->transform();
        for (int i = 0; i < parent.childCount(); ++i)
            if (auto* cell = parent.GetChild(i)->gameObject().GetComponent<ui::LevelCell>()) cells.push_back(cell);
        return cells;
    }

    // A click in the middle of the object's rectangle, handled in the next frame.
    void TapOn(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* rt = go->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        engine::Canvas::UpdateAllLayouts(e);
        const engine::Rect r = rt->ScreenBounds();
        engine::InputSystem::Of(e).Tap({r.x + r.width / 2, r.y + r.height / 2});
        e.Step();
    }

    engine::Engine e;
};

}  // namespace map_test
