#pragma once
// The internet on/off events: two process-wide multicast events without arguments, raised
// by on() and off(). Handlers may be added and removed from any thread (the list is
// swapped as a whole with compare-and-exchange); the events are raised on the game
// thread. Raising one that has no handler does nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A multicast list of handlers without arguments, replaced as a whole on every change.
class DelegateMulticast {
public:
    using Handler = std::function<void()>;
    using HandlerId = uint64_t;

    // Adds `handler`; the id removes it.
    HandlerId Add(Handler handler);
    // Removes the handler with `id` (an unknown id is ignored).
    void Remove(HandlerId id);
    // Calls every handler in the list as it stands now, in order of adding.
    void Raise() const;
    size_t size() const;
    void Clear();

private:
    struct Entry {
        HandlerId id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> Load() const { return list_.load(); }
    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
};

class DelegateHandler {
public:
    static inline DelegateMulticast onInternet;
    static inline DelegateMulticast offInternet;
    // Back to no handlers (tests).
    static void ResetStatics();

    void on() { onInternet.Raise(); }
    void off() { offInternet.Raise(); }
};
