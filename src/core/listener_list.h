#pragma once
#include <functional>
#include <utility>
#include <vector>

// A plain list of listeners, called synchronously in subscription order. Subscribe hands back an id
// for Unsubscribe, since std::function values cannot be compared.
template <class... Args> class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    int Subscribe(Listener listener) {
        listeners_.emplace_back(next_, std::move(listener));
        return next_++;
    }
    void Unsubscribe(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    // Listeners may unsubscribe (or subscribe) while being called: the walk runs over a copy.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, fn] : copy)
            if (fn) fn(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};
