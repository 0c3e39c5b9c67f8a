#include "engine/Localization.h"

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"

namespace engine {

Localization& Localization::Of(Engine& engine) { return engine.Service<Localization>(); }

std::string Localization::CurrentLanguage() const { return m_engine.store().GetString(kStoreKey, ""); }

void Localization::SetCurrentLanguage(std::string_view language) { m_engine.store().SetString(kStoreKey, language); }

}  // namespace engine
