#include "engine/LaunchLinks.h"

#include <vector>

#include "engine/Engine.h"

namespace engine {

std::uint64_t LaunchLinks::Subscribe(Handler handler) {
    const std::uint64_t id = m_next++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void LaunchLinks::Unsubscribe(std::uint64_t id) { m_handlers.erase(id); }

bool LaunchLinks::Deliver(const std::string& url) {
    if (m_handlers.empty()) return false;
    // A handler may subscribe or leave while it runs: call a copy.
    std::vector<Handler> handlers;
    for (const auto& [id, h] : m_handlers) handlers.push_back(h);
    for (const Handler& h : handlers)
        if (h) h(url);
    return true;
}

LaunchLinks& LaunchLinksOf(Engine& engine) { return engine.Service<LaunchLinks>(); }

}  // namespace engine
