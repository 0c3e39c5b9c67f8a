#pragma once
// The platform's launch-link facility: the link the program was started with
// (`quenlit --link URL`) and an event for links that arrive while it runs (tests and
// tools deliver them with Deliver). Links are outside input: whoever handles one must
// check it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;

class LaunchLinks {
public:
    using Handler = std::function<void(const std::string& url)>;

    explicit LaunchLinks(Engine&) {}

    // The link of the start; empty when the program was started without one.
    const std::string& LaunchLink() const { return m_launch; }
    void SetLaunchLink(std::string url) { m_launch = std::move(url); }

    // Handlers of later links, called in the order they subscribed.
    std::uint64_t Subscribe(Handler handler);
    void Unsubscribe(std::uint64_t id);
    // A link arriving while the program runs: every handler hears it once. Without a
    // handler the link is dropped (returns false), as a platform does with a link its
    // program does not listen for.
    bool Deliver(const std::string& url);

private:
    std::string m_launch;
    std::map<std::uint64_t, Handler> m_handlers;
    std::uint64_t m_next = 1;
};

LaunchLinks& LaunchLinksOf(Engine& engine);

}  // namespace engine
