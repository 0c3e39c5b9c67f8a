// The consent popups: the Korean terms close once both boxes are ticked, the European
// accept button works only while its box is ticked (from the first frame on), and the
// choice, given or withdrawn, reaches the advertisement network.
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/AdNetworkStandIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/AdsManager.h"
#include "tests/services/OnlineFixture.h"
#include "ui/ConsentPopups.h"

namespace online_test {
namespace {

class ConsentTest : public OnlineScene {
protected:
    void SetUp() override {
        Load();
        services::AdsManager::Instance()->Touch();
        e.Step();
    }
    // The cast to a reference throws if another network is installed, so a wrong set-up cannot
    // pass as a refused consent.
    engine::AdNetworkStandIn& Network() { return dynamic_cast<engine::AdNetworkStandIn&>(engine::AdNetworkOf(e)); }
    engine::Toggle* Box(engine::GameObject* popup, const std::string& name) {
        engine::GameObject* go = Find(popup, name);
        return go ? go->GetComponent<engine::Toggle>() : nullptr;
    }
};

TEST_F(ConsentTest, KoreanTermsCloseOnlyOnceBothBoxesAreTicked) {
    Popups().m_popupStipulation->SetActive(true);
    e.Step();
    engine::GameObject* popup = PopupOf(Popups().m_popupStipulation);
    ASSERT_NE(popup, nullptr);
    Box(popup, "Toggle1")->SetIsOn(true);
    EXPECT_TRUE(Shown(Popups().m_popupStipulation));
    EXPECT_EQ(e.store().GetInt(ui::StipulationPopup::kAllowedKey, 0), 0);
    // The second tick closes the popup and stores 1 at once: no button is pressed and no frame is
    // stepped in between.
    Box(popup, "Toggle2")->SetIsOn(true);
    EXPECT_FALSE(Shown(Popups().m_popupStipulation));
    EXPECT_EQ(e.store().GetInt(ui::StipulationPopup::kAllowedKey, 0), 1);
}

TEST_F(ConsentTest, TheEuAcceptButtonFollowsItsBoxFromTheStartAndTheChoiceReachesTheNetwork) {
    // The stored choice and the network both start from refused, so a later yes can only come from
    // this popup.
    core::GameData::Instance()->SetIsAcceptedStipulationEU(false);
    Network().SetConsent(false);
    auto* eu = ui::PopupController::Open<ui::StipulationPopupEU>(Popups().m_popupStipulationEU);
    ASSERT_NE(eu, nullptr);
    // Reads the button, its caption and its colour as one value, because the three have to change
    // together.
    auto state = [&] {
        return std::tuple(eu->button->interactable, eu->text->text(), eu->image->color == ui::StipulationPopupEU::kOnColor);
    };
    EXPECT_EQ(state(), std::tuple(false, std::string("I ACCEPT"), false)) << "before the first frame";
    e.Step();
    eu->button->Click();  // pressed anyway: nothing is recorded
    EXPECT_TRUE(Shown(Popups().m_popupStipulationEU));
    engine::Toggle* box = Box(eu->gameObject(), "Toggle1");
    box->SetIsOn(true);
    EXPECT_EQ(state(), std::tuple(true, std::string("ACCEPTED"), true));
    box->SetIsOn(false);
    EXPECT_EQ(state(), std::tuple(false, std::string("I ACCEPT"), false));
    // The box has been ticked and unticked by now, yet the network has heard nothing: consent is
    // given by the press, not by the tick.
    EXPECT_FALSE(Network().consentGiven());
    box->SetIsOn(true);
    eu->button->Click();
    EXPECT_FALSE(Shown(Popups().m_popupStipulationEU));
    EXPECT_EQ(e.store().GetInt("StipulationAllowedEU", 0), 1);
    EXPECT_TRUE(Network().consentGiven());

    // Withdrawn from the settings: consent goes and the popup asks again.
    auto* question = ui::PopupController::Open<ui::WithdrawConsentPopup>(Popups().m_popupWithdrawConsent);
    ASSERT_NE(question, nullptr);
    e.Step();
    question->m_buttonYES->Click();
    e.Step();
    EXPECT_FALSE(Shown(Popups().m_popupWithdrawConsent));
    EXPECT_TRUE(Shown(Popups().m_popupStipulationEU));
    // The fallback is 1 here, so a missing key would fail the check; passing shows that 0 was
    // really written. The check for 1 above falls back to 0 for the same reason.
    EXPECT_EQ(e.store().GetInt("StipulationAllowedEU", 1), 0);
    // The popup that asks again has not been answered yet, so it is the yes to the withdrawal that
    // took the consent back.
    EXPECT_FALSE(Network().consentGiven());
}

}  // namespace
}  // namespace online_test
