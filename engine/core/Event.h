#pragma once
// A multicast notification. Subscribers are called in subscription order; a
// subscriber may unsubscribe itself (or others) while the event is being raised.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args> class Event {
  public:
    SubscriptionId Add(std::function<void(Args...)> fn) {
        subs_.push_back({next_, std::move(fn), true});
        return next_++;
    }
    void Remove(SubscriptionId id) {
        for (auto& s : subs_)
            if (s.id == id) s.alive = false;
        if (raising_ == 0) Compact();
    }
    void Invoke(Args... args) {
        ++raising_;
        const std::size_t n = subs_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!subs_[i].alive) continue;
            auto fn = subs_[i].fn; // copy: the list may grow while we call
            fn(args...);
        }
        --raising_;
        if (raising_ == 0) Compact();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& s : subs_)
            n += s.alive ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& s : subs_)
            s.alive = false;
        if (raising_ == 0) Compact();
    }

  private:
    struct Sub {
        SubscriptionId id;
        std::function<void(Args...)> fn;
        bool alive;
    };
    void Compact() {
        std::erase_if(subs_, [](const Sub& s) { return !s.alive; });
    }
    std::vector<Sub> subs_;
    SubscriptionId next_ = 1;
    int raising_ = 0;
};

} // namespace engine
