#pragma once
// A list of listeners that can be removed again: AddListener returns an id for RemoveListener.
// Invoke calls the listeners present when it starts, in the order they were added; one that is
// removed by an earlier listener during the same Invoke is skipped.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        int id = m_nextId++;
        m_listeners.push_back({id, std::move(fn)});
        return id;
    }
    // True when a listener with this id was there.
    bool RemoveListener(int id) {
        auto it =
            std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_listeners.end()) return false;
        m_listeners.erase(it);
        return true;
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t ListenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) {
        // Copy first: a listener may add or remove listeners (or destroy the owner's object).
        std::vector<Entry> snapshot = m_listeners;
        for (auto& e : snapshot) {
            bool stillThere = std::any_of(m_listeners.begin(), m_listeners.end(),
                                          [&](const Entry& x) { return x.id == e.id; });
            if (stillThere && e.fn) e.fn(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 1;
};

}  // namespace engine
