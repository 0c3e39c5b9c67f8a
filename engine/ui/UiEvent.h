#pragma once
// A list of callbacks a widget raises (a click, a changed value). Listeners added or
// removed while it is raised take effect from the next time.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener fn) {
        const ListenerId id = m_next++;
        m_listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t ListenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) const {
        const auto listeners = m_listeners;
        for (const Entry& e : listeners) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    ListenerId m_next = 1;
};

}  // namespace engine
