#include "ui/OnlinePopups.h"

#include <functional>
#include <string>

#include "core/HVAutoLoader.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/ConsentPopups.h"
#include "ui/PopupController.h"

namespace ui {

namespace {

struct Entry {
    Holder PopupController::*holder;
    const char* name;
    const char* templateName;
    void (*build)(engine::GameObject&);
};

const Entry kEntries[] = {
    {&PopupController::m_popupStipulation, "PopupStipulation", StipulationPopup::kTemplate, BuildStipulationPopup},
    {&PopupController::m_popupStipulationEU, "PopupStipulationEU", StipulationPopupEU::kTemplate,
     BuildStipulationPopupEU},
    {&PopupController::m_popupWithdrawConsent, "PopupWithdrawConsent", WithdrawConsentPopup::kTemplate,
     BuildWithdrawConsentPopup},
};

}  // namespace

void AddOnlinePopups(engine::Engine& e, PopupController& popups) {
    for (const Entry& entry : kEntries) {
        if (!e.FindTemplate(entry.templateName)) e.RegisterTemplate(engine::Template{entry.templateName, entry.build});
        Holder& holder = popups.*entry.holder;
        if (holder) continue;
        engine::GameObject* go = engine::CreateUiObject(e, entry.name, popups.gameObject());
        go->GetComponent<engine::RectTransform>()->Stretch();
        go->SetActive(false);
        go->AddComponent<core::HVAutoLoader>()->prefabForLoad = *e.FindTemplate(entry.templateName);
        holder = go;
    }
}

}  // namespace ui
