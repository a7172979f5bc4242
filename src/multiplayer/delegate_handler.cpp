/*
 * Keeps each handler list as an immutable snapshot behind an atomic pointer. Add and Remove build
 * a changed copy and swap it in, while Raise walks the snapshot it loaded.
 */
#include "multiplayer/delegate_handler.h"

#include <algorithm>

namespace {
std::atomic<DelegateMulticast::HandlerId> lastId{0};
}  // namespace

void DelegateHandler::ResetStatics() {
    onInternet.Clear();
    offInternet.Clear();
}

DelegateMulticast::HandlerId DelegateMulticast::Add(Handler handler) {
    // Incremented before use, so ids start at 1 and 0 can mean "not added". Both events draw from
    // the same counter.
    const HandlerId id = ++lastId;
    std::shared_ptr<const List> current = Load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back({id, handler});
        std::shared_ptr<const List> replacement = std::move(next);
        // On failure `current` receives the list now in place and the copy is rebuilt from it, so
        // another thread's change is not lost. The handler is copied, not moved, because the loop
        // may need it again.
        if (list_.compare_exchange_weak(current, replacement)) return id;
    }
}

void DelegateMulticast::Remove(HandlerId id) {
    std::shared_ptr<const List> current = Load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
        std::shared_ptr<const List> replacement = std::move(next);
        if (list_.compare_exchange_weak(current, replacement)) return;
    }
}

void DelegateMulticast::Raise() const {
    // A copy of the list as it stands, so a handler may add or remove handlers.
    const std::shared_ptr<const List> list = Load();
    // A handler removed during this pass is still called in it.
    for (const Entry& e : *list)
        if (e.handler) e.handler();
}

size_t DelegateMulticast::size() const { return Load()->size(); }

void DelegateMulticast::Clear() { list_.store(std::make_shared<const List>()); }
