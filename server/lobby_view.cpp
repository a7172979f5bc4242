/*
 * Keeps one member's bounded picture of the room list and turns room changes into updates for it.
 * Begin fills the view and returns the full list; Offer then compares each changed row with what
 * is listed and queues the difference, which TakeUpdate hands over and clears. The listed names
 * and the count of full ones among them must change together, so List and Unlist do both.
 */
#include "server/lobby_view.h"

#include <algorithm>

namespace kite::server {

wire::RoomListT LobbyView::Begin(const std::vector<const wire::RoomInfoT*>& rooms) {
  listed_.clear();
  listedFull_ = 0;
  queued_.clear();
  std::vector<const wire::RoomInfoT*> chosen;
  // Two passes over the same order: rooms with a place first, then full ones while capacity
  // remains.
  for (bool withPlace : {true, false})
    for (const wire::RoomInfoT* row : rooms)
      if (row->visible && !row->removed && HasPlace(*row) == withPlace && chosen.size() < capacity_)
        chosen.push_back(row);
  wire::RoomListT list;
  list.full = true;
  for (const wire::RoomInfoT* row : chosen) {
    List(row->name, HasPlace(*row));
    list.rooms.push_back(std::make_unique<wire::RoomInfoT>(*row));
  }
  return list;
}

void LobbyView::Offer(const wire::RoomInfoT& row) {
  auto it = listed_.find(row.name);
  if (row.removed || !row.visible) {
    if (it == listed_.end()) return;
    Unlist(it);
    return Queue(row, true);
  }
  if (it != listed_.end()) {
    // The old state leaves the count before the new one enters it, so an unchanged row nets zero.
    if (!it->second) --listedFull_;
    it->second = HasPlace(row);
    if (!it->second) ++listedFull_;
    return Queue(row, false);
  }
  if (listed_.size() >= capacity_) {
    if (!HasPlace(row) || listedFull_ == 0) return;
    auto full = std::find_if(listed_.begin(), listed_.end(), [](const auto& listed) { return !listed.second; });
    // The name is copied before Unlist erases the entry that holds it. With capacity 2 and one
    // full room listed, a joinable newcomer queues that room as removed and itself as new.
    wire::RoomInfoT gone;
    gone.name = full->first;
    Unlist(full);
    Queue(gone, true);
  }
  List(row.name, HasPlace(row));
  Queue(row, false);
}

void LobbyView::List(const std::string& name, bool hasPlace) {
  listed_[name] = hasPlace;
  if (!hasPlace) ++listedFull_;
}

void LobbyView::Unlist(std::map<std::string, bool>::iterator listed) {
  if (!listed->second) --listedFull_;
  listed_.erase(listed);
}

void LobbyView::Queue(const wire::RoomInfoT& row, bool removed) {
  auto queued = std::make_unique<wire::RoomInfoT>(row);
  queued->removed = removed;
  // Keyed by name, so a later change replaces one still waiting.
  queued_[row.name] = std::move(queued);
}

std::optional<wire::RoomListT> LobbyView::TakeUpdate() {
  if (queued_.empty()) return std::nullopt;
  wire::RoomListT list;
  list.full = false;
  for (auto& [name, row] : queued_) list.rooms.push_back(std::move(row));
  queued_.clear();
  return list;
}

}  // namespace kite::server
