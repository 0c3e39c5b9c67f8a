#pragma once
// Opening a web address in the system browser. Windowed runs hand the address to the
// desktop's opener (xdg-open) as one argument, never through a shell; headless runs
// open nothing. Every run keeps the list of what it was asked to open, for tests and
// logs.
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

class Engine;

class Browser {
public:
    explicit Browser(Engine& engine);

    // Refuses what is not an http(s) address with a host, or holds spaces or control
    // characters; a failed start of the opener is an error too.
    Status Open(const std::string& url);
    const std::vector<std::string>& opened() const { return m_opened; }

    // Whether `url` is "scheme://host..." with that scheme, a host and no characters
    // that a browser or opener might read as more than one address.
    static bool IsWebAddress(const std::string& url, const std::string& scheme);

    static Browser& Of(Engine& engine);

private:
    Engine& m_engine;
    std::vector<std::string> m_opened;
};

}  // namespace engine
