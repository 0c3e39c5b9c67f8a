#include "core/BackManager.h"

#include <algorithm>

namespace core {

bool BackManager::IsRegistered() const {
    return std::any_of(m_activeList.begin(), m_activeList.end(),
                       [this](const engine::Weak<BackManager>& e) { return e.Get() == this; });
}

void BackManager::Start() {
    // A derived start step that also runs this one must not count the target twice.
    if (!IsRegistered()) m_activeList.emplace_back(this);
}

void BackManager::OnDestroy() {
    // Also drops entries of targets that died without this step (none should).
    std::erase_if(m_activeList, [this](const engine::Weak<BackManager>& e) { return !e || e.Get() == this; });
}

}  // namespace core
