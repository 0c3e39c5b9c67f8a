/*
 * Plays the configured state, or does nothing without an animator or name.
 */
#include "core/TutorialAnim.h"

namespace core {

void TutorialAnim::Start() {
    if (m_animator && !m_animationName.empty()) m_animator->Play(m_animationName);
}

}  // namespace core
