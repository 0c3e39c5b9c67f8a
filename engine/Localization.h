#pragma once
// The interface language: the one the player last chose (kept in the store), else the
// system language the program hands in at start. The texts themselves are the game's.
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Localization {
public:
    static constexpr const char* kStoreKey = "CurrentLanguage";

    explicit Localization(Engine& engine) : m_engine(engine) {}
    static Localization& Of(Engine& engine);

    // Empty until set or stored.
    std::string CurrentLanguage() const;
    // Kept in the store (saved with the store's next save).
    void SetCurrentLanguage(std::string_view language);

private:
    Engine& m_engine;
};

}  // namespace engine
