#pragma once
// Multicast events: any number of handlers subscribe and unsubscribe by id.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; the id unsubscribes it.
    SubscriptionId Subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    // Removes a handler (an unknown id is ignored). Safe inside Invoke.
    void Unsubscribe(SubscriptionId id) {
        for (auto& entry : handlers_)
            if (entry.id == id) entry.handler = nullptr;
        if (invoking_ == 0) Compact();
    }
    // Calls every handler subscribed before the call began, in order of subscription;
    // a handler removed during the call is not called.
    void Invoke(Args... args) {
        ++invoking_;
        size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) {
            // Copy: the handler may unsubscribe itself and leave the slot empty.
            if (Handler h = handlers_[i].handler) h(args...);
        }
        if (--invoking_ == 0) Compact();
    }
    size_t subscriberCount() const {
        size_t n = 0;
        for (auto& entry : handlers_) n += entry.handler ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& entry : handlers_) entry.handler = nullptr;
        if (invoking_ == 0) Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
    }
    std::vector<Entry> handlers_;
    SubscriptionId lastId_ = 0;
    int invoking_ = 0;
};
